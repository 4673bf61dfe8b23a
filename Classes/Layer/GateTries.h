// The wrong answers given at the grown-ups' gate: after kTries of them within kWindowMs the gate rests until
// the first of those is a window old, so that guessing takes far longer than a child's patience.
#pragma once

#include <cstdint>
#include <deque>

class GateTries {
public:
    static constexpr int kTries = 3;
    static constexpr int32_t kWindowMs = 60000;

    // `now` in milliseconds of Util::getCurrentTime (wrapping 32-bit readings).
    bool mayTry(int32_t now) const;
    void addWrong(int32_t now);
    void forget() { _wrong.clear(); }

private:
    // The last kTries wrong answers at most, oldest first.
    std::deque<int32_t> _wrong;
};
