// Resolution policies: scale, visible area, its origin, and where a frame pixel lands in the world.
#include "engine/base/View.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One frame and design size with the results expected of them. The scale is frame pixels per
// design unit; the visible size and origin are in design units.
struct PolicyCase {
    const char* name;
    Size frame, design;
    ResolutionPolicy policy;
    float scale;
    Size visible;
    Vec2 origin;
};

TEST(ViewPolicies, ScaleVisibleSizeAndOrigin) {
    // NoBorder takes the larger of the two frame-to-design ratios and ShowAll the smaller. For a
    // 720x1280 frame over 640x960 these are 1.3333 and 1.125. NoBorder then shows 720 / 1.3333 =
    // 540 units of width and crops (640 - 540) / 2 = 50 on each side, which is the origin. ShowAll
    // crops nothing, so its origin is zero.
    const PolicyCase cases[] = {
        {"phone, game's real design size",
         {720, 1280},
         {640, 1280 / 1.125f},
         ResolutionPolicy::NoBorder,
         1.125f,
         {640, 1137.7778f},
         {0, 0}},
        {"phone, show all of 640x960",
         {720, 1280},
         {640, 960},
         ResolutionPolicy::ShowAll,
         1.125f,
         {640, 960},
         {0, 0}},
        {"phone, no border over 640x960",
         {720, 1280},
         {640, 960},
         ResolutionPolicy::NoBorder,
         1.3333334f,
         {540, 960},
         {50, 0}},
        {"tablet, game's real design size",
         {1536, 2048},
         {720, 960},
         ResolutionPolicy::NoBorder,
         2.1333334f,
         {720, 960},
         {0, 0}},
        {"tablet, show all of 640x960",
         {1536, 2048},
         {640, 960},
         ResolutionPolicy::ShowAll,
         2.1333334f,
         {640, 960},
         {0, 0}},
        {"tablet, no border over 640x960",
         {1536, 2048},
         {640, 960},
         ResolutionPolicy::NoBorder,
         2.4f,
         {640, 853.3333f},
         {0, 53.33333f}},
    };
    for (const PolicyCase& c : cases) {
        View view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scale, 1e-4) << c.name;
        // Compared exactly, because both policies use one scale for both axes.
        EXPECT_EQ(view.getScaleX(), view.getScaleY()) << c.name;
        EXPECT_NEAR(view.getVisibleSize().width, c.visible.width, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleSize().height, c.visible.height, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleOrigin().x, c.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleOrigin().y, c.origin.y, 1e-3) << c.name;
    }
}

TEST(ViewPolicies, DesignSizeIsTheFrameSizeUntilOneIsSet) {
    View view;
    view.setFrameSize(800, 600);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(800, 600));
    EXPECT_EQ(view.getVisibleSize(), Size(800, 600));
    view.setDesignResolutionSize(400, 300, ResolutionPolicy::ShowAll);
    // The frame changes after the design size was set, so the scale has to be worked out again:
    // 1600 / 400 = 4, where it was 2 before.
    view.setFrameSize(1600, 1200);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(400, 300)) << "a set design size stays";
    EXPECT_EQ(view.getScaleX(), 4.0f);
}

// The pixel is counted from the top left of the frame with y down, the world point from the bottom
// left of the design area with y up.
struct PixelCase {
    const char* name;
    Size frame, design;
    ResolutionPolicy policy;
    Vec2 pixel, world;
};

TEST(ViewPolicies, FramePixelsMapToTheWorldWithYUp) {
    // The centre case shows the flip: x is 360 / 1.125 = 320 and y is (1280 - 640) / 1.125 =
    // 568.89. With ShowAll on the tablet the picture is 640 * 2.1333 = 1365.33 pixels wide, which
    // leaves a band of 85.33 on each side, so world x = 0 lies at that pixel. With NoBorder the
    // frame's corner lands on the visible origin, 53.33 units up.
    const PixelCase cases[] = {
        {"bottom-left pixel",
         {720, 1280},
         {640, 1280 / 1.125f},
         ResolutionPolicy::NoBorder,
         {0, 1280},
         {0, 0}},
        {"top-right pixel",
         {720, 1280},
         {640, 1280 / 1.125f},
         ResolutionPolicy::NoBorder,
         {720, 0},
         {640, 1137.7778f}},
        {"centre",
         {720, 1280},
         {640, 1280 / 1.125f},
         ResolutionPolicy::NoBorder,
         {360, 640},
         {320, 568.8889f}},
        {"show-all band edge", {1536, 2048}, {640, 960}, ResolutionPolicy::ShowAll, {85.3333f, 2048}, {0, 0}},
        {"cropped no-border corner",
         {1536, 2048},
         {640, 960},
         ResolutionPolicy::NoBorder,
         {0, 2048},
         {0, 53.3333f}},
    };
    for (const PixelCase& c : cases) {
        View view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        Vec2 world = view.frameToWorld(c.pixel);
        // The tolerance is wider than in the scale checks.
        EXPECT_NEAR(world.x, c.world.x, 1e-2) << c.name;
        EXPECT_NEAR(world.y, c.world.y, 1e-2) << c.name;
    }
}

} // namespace
