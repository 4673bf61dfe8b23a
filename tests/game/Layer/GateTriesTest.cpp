// The gate's wrong answers: three within a minute rest it until the first of them is a minute old, also where
// the 32-bit millisecond clock wraps.
#include "Classes/Layer/GateTries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TriesCase {
    const char* name;
    std::vector<int32_t> wrong;
    int32_t now;
    bool mayTry;
};

class Tries : public testing::TestWithParam<TriesCase> {};

TEST_P(Tries, ThreeWrongAnswersWithinAMinuteRestTheGate) {
    const TriesCase& c = GetParam();
    GateTries tries;
    for (int32_t at : c.wrong) tries.addWrong(at);
    EXPECT_EQ(tries.mayTry(c.now), c.mayTry);
    tries.forget();
    EXPECT_TRUE(tries.mayTry(c.now));
}

constexpr int32_t kLate = 2147483000; // 647 ms before the clock wraps

INSTANTIATE_TEST_SUITE_P(
    Answers, Tries,
    testing::Values(
        TriesCase{"None", {}, 0, true}, TriesCase{"TwoWrong", {1000, 2000}, 2500, true},
        TriesCase{"ThreeWithinAMinute", {1000, 2000, 3000}, 60999, false},
        TriesCase{"TheFirstIsAMinuteOld", {1000, 2000, 3000}, 61000, true},
        // Only the last three count: the fourth pushes the first out.
        TriesCase{"FourSpreadOut", {0, 50000, 55000, 58000}, 70000, false},
        TriesCase{"FourLaterStill", {0, 50000, 55000, 58000}, 110000, true},
        TriesCase{"AcrossTheWrap", {kLate, kLate + 100, int32_t(-2147483000)}, int32_t(-2147482000), false},
        TriesCase{"AMinuteAcrossTheWrap", {kLate, kLate + 100, kLate + 200}, int32_t(kLate + 60000u), true}),
    [](const testing::TestParamInfo<TriesCase>& info) { return info.param.name; });

} // namespace
