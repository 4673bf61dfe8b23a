#include "platform/common/WindowSize.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, DefaultShrinksKeepingItsShapeToFitTheScreen) {
    struct Case {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {2560, 1400, 720, 1280},                         // room enough
        {720, 1344, 720, 1280},                          // exactly enough with the title bar
        {1920, 1040, 549, 976},                          // a 1080p screen less its panel
        {1280, 1024, 540, 960},  {600, 1400, 600, 1066}, // narrow: the width decides
        {800, 40, 720, 1280},                            // nonsense bounds: the default
    };
    for (const Case& c : cases) {
        platform::WindowSize size = platform::WindowSize::fitting(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

} // namespace
