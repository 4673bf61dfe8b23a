/*
 * Reduces a whole wave to one loudness figure. Each channel runs through a shelf and then a
 * high-pass filter, and the squares are summed over the channels into hops a quarter of a block
 * long. Four neighbouring hops make one block, so blocks overlap by three quarters, and two gating
 * passes pick the blocks that enter the final mean. Means are taken on linear power, not on
 * decibels.
 */
#include "tools/sounds/LoudnessMeter.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    // Transposed direct form II with a0 taken as 1, so a1 and a2 must arrive already divided by
    // it.
    double step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages, derived for any sample rate from their analogue prototypes.
Biquad highShelf(double rate) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double rate) {
    const double k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Zero power gives minus infinity, which fails both gates.
double toLufs(double power) {
    return -0.691 + 10.0 * std::log10(power);
}

} // namespace

double LoudnessMeter::integrated(const Wave& wave) {
    const size_t frames = wave.frames();
    const size_t block = size_t(0.4 * wave.rate);
    const size_t hop = block / 4;
    // Squared K-weighted signal summed over channels, then accumulated per 100 ms hop.
    std::vector<double> hopPower(frames / hop, 0.0);
    for (int c = 0; c < wave.channels; ++c) {
        // New filters for each channel keep the history of one out of the next.
        Biquad shelf = highShelf(wave.rate), pass = highPass(wave.rate);
        for (size_t i = 0; i < hopPower.size() * hop; ++i) {
            const double y = pass.step(shelf.step(wave.at(i, c)));
            hopPower[i / hop] += y * y;
        }
    }
    std::vector<double> blocks;
    // One second at 44100 Hz gives 10 hops of 4410 frames and so 7 blocks; fewer than 4 hops give
    // none.
    for (size_t h = 0; h + 4 <= hopPower.size(); ++h)
        blocks.push_back((hopPower[h] + hopPower[h + 1] + hopPower[h + 2] + hopPower[h + 3]) / double(block));

    auto gatedMean = [&](double threshold) {
        double sum = 0;
        size_t count = 0;
        for (double p : blocks)
            if (toLufs(p) > threshold) {
                sum += p;
                ++count;
            }
        // 0 means that no block passed, since a block that passes has power above zero.
        return count ? sum / double(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    // A first mean of -20 LUFS puts the second threshold at -30.
    const double relative = gatedMean(toLufs(absolute) - 10.0);
    return relative > 0 ? toLufs(relative) : -std::numeric_limits<double>::infinity();
}
