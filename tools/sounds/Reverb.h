// A small Schroeder/Moorer reverb (parallel damped combs into series all-passes) for one channel.
#pragma once

#include <cstddef>
#include <vector>

class Reverb {
public:
    // spread shifts the delay lengths so that two channels decorrelate.
    Reverb(int rate, double roomSize, int spread);
    float process(float in);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    std::vector<Comb> _combs;
    std::vector<AllPass> _allPasses;
    float _feedback;
    float _damping = 0.35f;
};
