#include "platform/common/Letterbox.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using platform::Letterbox;

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

TEST(Letterbox, FitsAndCentresTheSurface) {
    struct Case {
        Size output;
        float scale, x, y, w, h;
    } cases[] = {
        {{720, 1280}, 1, 0, 0, 720, 1280},                  // the same size
        {{360, 640}, 0.5f, 0, 0, 360, 640},                 // smaller, same shape
        {{1440, 1280}, 1, 360, 0, 720, 1280},               // wider: bars left and right
        {{720, 2000}, 1, 0, 360, 720, 1280},                // taller: bars above and below
        {{1920, 1080}, 0.84375f, 656.25f, 0, 607.5f, 1080}, // a landscape screen
    };
    for (const Case& c : cases) {
        Letterbox box(Size(720, 1280), c.output);
        EXPECT_FLOAT_EQ(box.scale(), c.scale);
        expectRect(box.area(), c.x, c.y, c.w, c.h);
    }
}

TEST(Letterbox, MapsOutputPixelsToTheSurfaceAndRefusesTheBars) {
    Letterbox box(Size(360, 640), Size(720, 640)); // bars of 180 left and right
    auto inside = box.toSurface(Vec2(270, 160));
    ASSERT_TRUE(inside.has_value());
    EXPECT_FLOAT_EQ(inside->x, 90);
    EXPECT_FLOAT_EQ(inside->y, 160);
    EXPECT_FALSE(box.toSurface(Vec2(90, 320)).has_value());
    EXPECT_FALSE(box.toSurface(Vec2(600, 320)).has_value());
    // A finger that slides into a bar stays on the surface's edge.
    Vec2 clamped = box.toSurfaceClamped(Vec2(700, -20));
    EXPECT_FLOAT_EQ(clamped.x, 360);
    EXPECT_FLOAT_EQ(clamped.y, 0);
}

TEST(Letterbox, FrameBufferCoversTheVisibleAreaAtTheViewsScale) {
    // 720 x 1280 surface, no-border design of 640 x 1137.78: the frame buffer has 1137 whole rows, so it ends
    // 0.78 design units above the surface's bottom edge.
    engine::View view;
    view.setFrameSize(720, 1280);
    view.setDesignResolutionSize(640, 1280 / 1.125f, engine::ResolutionPolicy::NoBorder);
    Letterbox box(Size(720, 1280), Size(1440, 1280));
    Rect area = box.frameBufferArea(view, 640, 1137);
    EXPECT_NEAR(area.origin.x, 360, 1e-3);
    EXPECT_NEAR(area.origin.y, 0, 1e-3);
    EXPECT_NEAR(area.size.width, 720, 1e-3);
    EXPECT_NEAR(area.size.height, 1137 * 1.125, 1e-2);
}

TEST(Letterbox, FrameBufferAtTheSurfacesPixelsCoversItExactly) {
    // Drawn at 1.125 pixels per design unit the same frame buffer is 720 x 1280 texels: the whole surface,
    // shown at the letterbox's scale with no further stretch.
    engine::View view;
    view.setFrameSize(720, 1280);
    view.setDesignResolutionSize(640, 1280 / 1.125f, engine::ResolutionPolicy::NoBorder);
    Letterbox box(Size(720, 1280), Size(1440, 1280));
    Rect area = box.frameBufferArea(view, 720, 1280, 1.125f);
    EXPECT_NEAR(area.origin.x, 360, 1e-3);
    EXPECT_NEAR(area.origin.y, 0, 1e-3);
    EXPECT_NEAR(area.size.width, 720, 1e-3);
    EXPECT_NEAR(area.size.height, 1280, 1e-2);
}

} // namespace
