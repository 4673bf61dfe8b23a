// PCM audio held as interleaved floats in [-1, 1], with 16-bit WAV file reading and writing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

struct Wave {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    float at(size_t frame, int channel) const { return samples[frame * channels + channel]; }
    // Largest magnitude of any sample.
    double peak() const;
    static double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

    // Both return false (after logging one line) on failure.
    static bool read(const std::string& path, Wave& out);
    bool write(const std::string& path) const;
};
