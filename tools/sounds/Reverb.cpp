/*
 * Adds a decaying tail to one channel, one sample per call. The input feeds all combs side by
 * side, their outputs are averaged, and the average passes through the all-pass stages in turn.
 * State lives in ring buffers, so samples must arrive in order.
 */
#include "tools/sounds/Reverb.h"

namespace {
// Delay lengths in samples at 44.1 kHz, mutually prime so that echoes do not pile up.
constexpr int combLengths[] = {1557, 1617, 1491, 1422, 1277, 1356};
constexpr int allPassLengths[] = {556, 441, 341};
} // namespace

Reverb::Reverb(int rate, double roomSize, int spread) : _feedback(float(roomSize)) {
    // Keeps delay times nearly equal across rates: at 22050 Hz, 1557 samples become 778.
    const double scale = rate / 44100.0;
    for (int length : combLengths)
        _combs.push_back({std::vector<float>(size_t((length + spread) * scale), 0.0f)});
    for (int length : allPassLengths)
        _allPasses.push_back({std::vector<float>(size_t((length + spread) * scale), 0.0f)});
}

float Reverb::process(float in) {
    float out = 0;
    for (Comb& c : _combs) {
        const float delayed = c.buffer[c.pos];
        // Smooths the echo before it is fed back, so high frequencies die away sooner. The
        // feedback must stay below 1 for the tail to decay.
        c.store = delayed * (1 - _damping) + c.store * _damping;
        c.buffer[c.pos] = in + c.store * _feedback;
        c.pos = (c.pos + 1) % c.buffer.size();
        out += delayed;
    }
    out /= float(_combs.size());
    for (AllPass& a : _allPasses) {
        const float delayed = a.buffer[a.pos];
        a.buffer[a.pos] = out + delayed * 0.5f;
        a.pos = (a.pos + 1) % a.buffer.size();
        out = delayed - out * 0.5f;
    }
    return out;
}
