/*
 * Judges a new try by the oldest stored wrong answer; addWrong drops older ones beyond the newest
 * kTries.
 */
#include "Classes/Layer/GateTries.h"

#include "Classes/utils/Util.h"

bool GateTries::mayTry(int32_t now) const {
    return int(_wrong.size()) < kTries || Util::getTimeDifference(_wrong.front(), now) >= kWindowMs;
}

void GateTries::addWrong(int32_t now) {
    _wrong.push_back(now);
    while (int(_wrong.size()) > kTries) _wrong.pop_front();
}
