/*
 * Reads a score line by line, with the first word of each line choosing which setting the rest
 * fills in. Values go straight into the caller's score, so settings not mentioned keep what they
 * had, a repeated key overrides the earlier one, and notes accumulate. A failed parse leaves the
 * score partly filled.
 */
#include "tools/sounds/Score.h"

#include <cstdio>
#include <sstream>

namespace {

bool parseLine(const std::string& key, std::istringstream& in, Score& score) {
    if (key == "rate") return bool(in >> score.rate);
    // The renderer's mixing step holds just two channel gains.
    if (key == "channels") return bool(in >> score.channels) && (score.channels == 1 || score.channels == 2);
    if (key == "length") return bool(in >> score.length) && score.length > 0;
    if (key == "loop") {
        int v = 0;
        in >> v;
        score.loop = v != 0;
        return bool(in);
    }
    if (key == "reverb") return bool(in >> score.reverb >> score.roomSize);
    if (key == "lowpass") return bool(in >> score.lowpass);
    // The target number is required even with "none".
    if (key == "normalize")
        return bool(in >> score.normalize >> score.target) &&
               (score.normalize == "peak" || score.normalize == "lufs" || score.normalize == "none");
    if (key == "fade") return bool(in >> score.fadeIn >> score.fadeOut);
    if (key == "note") {
        Note n;
        in >> n.instrument >> n.start >> n.duration >> n.freq >> n.velocity >> n.pan;
        if (!in) return false;
        // The last field is optional. A failed read can store 0 in it, so the default is put back.
        if (!(in >> n.param)) n.param = 1;
        score.notes.push_back(n);
        return true;
    }
    return false;
}

} // namespace

bool Score::parse(std::istream& in, Score& out) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A line holding only a comment becomes empty and is skipped below, yet still counts
        // towards the line number.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string key;
        if (!(fields >> key)) continue;
        if (!parseLine(key, fields, out)) {
            std::fprintf(stderr, "score: line %d not understood: %s\n", number, line.c_str());
            return false;
        }
    }
    if (out.length <= 0) {
        std::fprintf(stderr, "score: no length given\n");
        return false;
    }
    return true;
}
