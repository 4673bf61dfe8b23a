// mv_synth: renders a score to a 16-bit WAV file, or measures a WAV file for the asset checks.
//   mv_synth render SCORE OUT.wav
//   mv_synth measure IN.wav      (prints key=value lines)
//   mv_synth gain IN.wav OUT.wav DB
#include "tools/sounds/LoudnessMeter.h"
#include "tools/sounds/Renderer.h"
#include "tools/sounds/Score.h"
#include "tools/sounds/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

int render(const std::string& scorePath, const std::string& outPath) {
    std::ifstream in(scorePath);
    Score score;
    // Without this test an unreadable file would be reported as a score with no length.
    if (!in) {
        std::fprintf(stderr, "mv_synth: cannot read %s\n", scorePath.c_str());
        return 1;
    }
    Wave wave;
    // Both steps log their own errors, and the output file is not touched unless both succeed.
    if (!Score::parse(in, score) || !Renderer::render(score, wave)) return 1;
    return wave.write(outPath) ? 0 : 1;
}

// first and count are in frames, and the range must lie inside the wave. The channels are pooled
// into a single figure.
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
            // At i = 1 this takes frames 0 and 1 at the head and the last two frames at the tail.
            // A span of 10 gives 9 steps at each end.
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
    // 10 ms at each end, which is 441 frames at 44100 Hz.
    const size_t edge = std::min(frames / 2, size_t(0.01 * wave.rate));
    // Keeps the two edges apart with at least two frames between them: at 44100 Hz, 884 frames are
    // enough and 883 are not. When the cap at half the length applies, this test always rejects
    // the file.
    if (frames < 2 * edge + 2 || edge == 0) {
        std::fprintf(stderr, "mv_synth: %s is too short to measure\n", path.c_str());
        return 1;
    }
    // The jump a listener would meet when the last frame is followed by the first, taken from the
    // worst channel.
    double seam = 0;
    for (int c = 0; c < wave.channels; ++c)
        seam = std::max(seam, double(std::fabs(wave.at(0, c) - wave.at(frames - 1, c))));
    std::printf("rate=%d\nchannels=%d\nframes=%zu\nduration=%.6f\n", wave.rate, wave.channels, frames,
                double(frames) / wave.rate);
    std::printf("peak_dbfs=%.3f\nrms_dbfs=%.3f\nlufs=%.3f\n", Wave::toDb(wave.peak()),
                Wave::toDb(rms(wave, 0, frames)), LoudnessMeter::integrated(wave));
    std::printf("head_dbfs=%.3f\ntail_dbfs=%.3f\n", Wave::toDb(rms(wave, 0, edge)),
                Wave::toDb(rms(wave, frames - edge, edge)));
    // The two figures belong together: a seam jump no larger than the usual step near the ends
    // suggests a smooth loop.
    std::printf("seam_jump=%.6f\nedge_step=%.6f\n", seam, typicalStepNearEnds(wave, edge));
    std::printf("start_level=%.6f\nend_level=%.6f\n", largestAbs(wave, 0), largestAbs(wave, frames - 1));
    return 0;
}

// The input is read completely and closed before the output is opened, so both paths may name the
// same file.
int gain(const std::string& inPath, const std::string& outPath, const std::string& db) {
    Wave wave;
    if (!Wave::read(inPath, wave)) return 1;
    // Decibels of amplitude, so 6 roughly doubles the samples and -6 roughly halves them. Results
    // beyond full scale are clamped when written.
    const float factor = float(std::pow(10.0, std::stod(db) / 20.0));
    for (float& s : wave.samples) s *= factor;
    return wave.write(outPath) ? 0 : 1;
}

} // namespace

// Each command needs its exact number of arguments. Exit code 2 means wrong usage, while 1 means
// that the command itself failed.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "render" && argc == 4) return render(argv[2], argv[3]);
    if (command == "measure" && argc == 3) return measure(argv[2]);
    if (command == "gain" && argc == 5) return gain(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: mv_synth render SCORE OUT.wav | measure IN.wav | gain IN.wav OUT.wav DB\n");
    return 2;
}
