// Canvases of random ink for the doodle history and canvas change tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// A canvas with `inked` of its pixels set to colours from the seed, the rest transparent.
inline std::vector<uint32_t> scribbled(int width, int height, unsigned seed, double inked) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    for (uint32_t& p : pixels)
        if (chance(random) < inked) p = random() | 0xff000000u;
    return pixels;
}
