// mv_synth: renders a score to a 16-bit WAV file, or measures a WAV file for the asset checks.
//   mv_synth render SCORE OUT.wav
//   mv_synth measure IN.wav      (prints key=value lines)
//   mv_synth gain IN.wav OUT.wav DB
#include "Instruments.h"
#include "LoudnessMeter.h"
#include "Reverb.h"
#include "Score.h"
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

namespace {

double toDb(double v) {
    return 20.0 * std::log10(std::max(v, 1e-12));
}

bool mixNotes(const Score& score, Wave& wave) {
    const size_t frames = wave.frames();
    std::vector<float> voice;
    for (size_t k = 0; k < score.notes.size(); ++k) {
        const Note& note = score.notes[k];
        if (!Instruments::render(note, score.rate, uint32_t(k * 2654435761u + 1), voice)) {
            std::fprintf(stderr, "mv_synth: unknown instrument %s\n", note.instrument.c_str());
            return false;
        }
        // Equal-power panning; a mono score ignores pan.
        const double angle = (std::clamp(note.pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
        const float gains[2] = {score.channels == 2 ? float(std::cos(angle) * std::numbers::sqrt2) : 1.0f,
                                float(std::sin(angle) * std::numbers::sqrt2)};
        const auto first = size_t(std::llround(note.start * score.rate));
        for (size_t i = 0; i < voice.size(); ++i) {
            size_t frame = first + i;
            if (score.loop)
                frame %= frames;
            else if (frame >= frames)
                break;
            for (int c = 0; c < score.channels; ++c)
                wave.samples[frame * score.channels + c] += voice[i] * gains[c];
        }
    }
    return true;
}

// Runs a stateful filter over each channel. A loop is run through twice and the second pass kept, so the
// filter's state at the start equals its state at the end and the seam stays seamless.
template <class MakeFilter> void filterChannels(const Score& score, Wave& wave, MakeFilter make) {
    const size_t frames = wave.frames();
    for (int c = 0; c < score.channels; ++c) {
        auto filter = make(c);
        if (score.loop)
            for (size_t i = 0; i < frames; ++i) filter(wave.at(i, c));
        for (size_t i = 0; i < frames; ++i) {
            float& s = wave.samples[i * score.channels + c];
            s = filter(s);
        }
    }
}

void applyLowpass(const Score& score, Wave& wave) {
    const float a = float(1.0 - std::exp(-2.0 * std::numbers::pi * score.lowpass / score.rate));
    filterChannels(score, wave,
                   [a](int) { return [a, y = 0.0f](float x) mutable { return y += a * (x - y); }; });
}

void applyReverb(const Score& score, Wave& wave) {
    const float wet = float(score.reverb);
    filterChannels(score, wave, [&](int c) {
        return [wet, reverb = Reverb(score.rate, score.roomSize, 23 * c)](float x) mutable {
            return x + wet * reverb.process(x);
        };
    });
}

void applyFades(const Score& score, Wave& wave) {
    const size_t frames = wave.frames();
    const auto in = std::min(frames, size_t(score.fadeIn * score.rate));
    const auto out = std::min(frames, size_t(score.fadeOut * score.rate));
    for (size_t i = 0; i < frames; ++i) {
        double g = 1;
        if (i < in) g *= double(i) / double(in);
        if (i >= frames - out) g *= double(frames - 1 - i) / double(out);
        for (int c = 0; c < score.channels; ++c) wave.samples[i * score.channels + c] *= float(g);
    }
}

double peak(const Wave& wave) {
    double p = 0;
    for (float s : wave.samples) p = std::max(p, double(std::fabs(s)));
    return p;
}

void normalize(const Score& score, Wave& wave) {
    double gainDb = 0;
    if (score.normalize == "lufs")
        gainDb = score.target - LoudnessMeter::integrated(wave);
    else
        gainDb = score.target - toDb(peak(wave));
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    for (float& s : wave.samples) s *= gain;
    if (peak(wave) > 0.98)
        std::fprintf(stderr, "mv_synth: warning: peak %.2f dBFS after normalising\n", toDb(peak(wave)));
}

int render(const std::string& scorePath, const std::string& outPath) {
    std::ifstream in(scorePath);
    Score score;
    if (!in) {
        std::fprintf(stderr, "mv_synth: cannot read %s\n", scorePath.c_str());
        return 1;
    }
    if (!Score::parse(in, score)) return 1;
    Wave wave;
    wave.rate = score.rate;
    wave.channels = score.channels;
    wave.samples.assign(size_t(std::llround(score.length * score.rate)) * score.channels, 0.0f);
    if (!mixNotes(score, wave)) return 1;
    if (score.lowpass > 0) applyLowpass(score, wave);
    if (score.reverb > 0) applyReverb(score, wave);
    if (!score.loop) applyFades(score, wave);
    normalize(score, wave);
    return wave.write(outPath) ? 0 : 1;
}

double rms(const Wave& wave, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first * wave.channels; i < (first + count) * wave.channels; ++i)
        sum += double(wave.samples[i]) * wave.samples[i];
    return count ? std::sqrt(sum / double(count * wave.channels)) : 0;
}

// RMS of the steps between neighbouring samples within `span` frames of both ends, not crossing the seam:
// the step a seamless loop should show at its seam.
double typicalStepNearEnds(const Wave& wave, size_t span) {
    const size_t frames = wave.frames();
    double sum = 0;
    for (int c = 0; c < wave.channels; ++c)
        for (size_t i = 1; i < span; ++i) {
            const double head = wave.at(i, c) - wave.at(i - 1, c);
            const double tail = wave.at(frames - i, c) - wave.at(frames - i - 1, c);
            sum += head * head + tail * tail;
        }
    return std::sqrt(sum / double(2 * (span - 1) * wave.channels));
}

double largestAbs(const Wave& wave, size_t frame) {
    double level = 0;
    for (int c = 0; c < wave.channels; ++c) level = std::max(level, double(std::fabs(wave.at(frame, c))));
    return level;
}

int measure(const std::string& path) {
    Wave wave;
    if (!Wave::read(path, wave)) return 1;
    const size_t frames = wave.frames();
    const size_t edge = std::min(frames / 2, size_t(0.01 * wave.rate));
    if (frames < 2 * edge + 2 || edge == 0) {
        std::fprintf(stderr, "mv_synth: %s is too short to measure\n", path.c_str());
        return 1;
    }
    double seam = 0;
    for (int c = 0; c < wave.channels; ++c)
        seam = std::max(seam, double(std::fabs(wave.at(0, c) - wave.at(frames - 1, c))));
    std::printf("rate=%d\nchannels=%d\nframes=%zu\nduration=%.6f\n", wave.rate, wave.channels, frames,
                double(frames) / wave.rate);
    std::printf("peak_dbfs=%.3f\nrms_dbfs=%.3f\nlufs=%.3f\n", toDb(peak(wave)), toDb(rms(wave, 0, frames)),
                LoudnessMeter::integrated(wave));
    std::printf("head_dbfs=%.3f\ntail_dbfs=%.3f\n", toDb(rms(wave, 0, edge)),
                toDb(rms(wave, frames - edge, edge)));
    std::printf("seam_jump=%.6f\nedge_step=%.6f\n", seam, typicalStepNearEnds(wave, edge));
    std::printf("start_level=%.6f\nend_level=%.6f\n", largestAbs(wave, 0), largestAbs(wave, frames - 1));
    return 0;
}

int gain(const std::string& inPath, const std::string& outPath, const std::string& db) {
    Wave wave;
    if (!Wave::read(inPath, wave)) return 1;
    const float factor = float(std::pow(10.0, std::stod(db) / 20.0));
    for (float& s : wave.samples) s *= factor;
    return wave.write(outPath) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "render" && argc == 4) return render(argv[2], argv[3]);
    if (command == "measure" && argc == 3) return measure(argv[2]);
    if (command == "gain" && argc == 5) return gain(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: mv_synth render SCORE OUT.wav | measure IN.wav | gain IN.wav OUT.wav DB\n");
    return 2;
}
