// Nine-slice sprites: the corners keep their pixels at any larger size, the middle stretches, and a missing
// picture leaves an empty node.
#include "tests/support/WidgetSupport.h"

#include "engine/ui/Scale9Sprite.h"

using namespace engine;
using ui_test::framePixel;

namespace {

// Each texel tells where it came from: red = column, green = row (from the top).
RefPtr<Texture2D> coordinatePicture() {
    return render_test::makeTexture(150, 150, [](int x, int row) {
        return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(row), 77, 255};
    });
}

using Scale9Test = StageTest;

TEST_F(Scale9Test, CornersKeepTheirPixelsAtALargerSize) {
    RefPtr<Texture2D> picture = coordinatePicture();
    Scale9Sprite* panel =
        Scale9Sprite::createWithTexture(picture.get(), Rect(0, 0, 150, 150), Rect(50, 50, 50, 50));
    panel->setPreferredSize(Size(600, 330));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(10, 20);
    scene->addChild(panel);
    app.step();

    struct Corner {
        const char* name;
        int srcX, srcRow;     // the corner's top-left texel
        int worldX, worldTop; // where that texel lands (world x, world y of its row)
    };
    const Corner corners[] = {
        {"top left", 0, 0, 10, 20 + 329},
        {"top right", 100, 0, 10 + 550, 20 + 329},
        {"bottom left", 0, 100, 10, 20 + 49},
        {"bottom right", 100, 100, 10 + 550, 20 + 49},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        int wrong = 0;
        for (int row = 0; row < 50; ++row)
            for (int x = 0; x < 50; ++x) {
                const Color4B want{static_cast<uint8_t>(c.srcX + x), static_cast<uint8_t>(c.srcRow + row), 77,
                                   255};
                if (!(framePixel(c.worldX + x, c.worldTop - row) == want)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    // The stretched centre shows only centre texels.
    const Color4B middle = framePixel(10 + 300, 20 + 165);
    EXPECT_GE(middle.r, 49);
    EXPECT_LE(middle.r, 100);
    EXPECT_GE(middle.g, 49);
    EXPECT_LE(middle.g, 100);
}

TEST_F(Scale9Test, ContentSizeIsThePreferredSizeAndDefaultsToThePicture) {
    RefPtr<Texture2D> picture = coordinatePicture();
    Scale9Sprite* panel = Scale9Sprite::createWithTexture(picture.get());
    EXPECT_EQ(panel->getContentSize(), Size(150, 150));
    EXPECT_EQ(panel->getCapInsets(), Rect(50, 50, 50, 50)) << "no insets: the centre third";
    panel->setPreferredSize(Size(40, 30));
    EXPECT_EQ(panel->getContentSize(), Size(40, 30));
    scene->addChild(panel);
    app.step(); // corners larger than the size shrink instead of overlapping
}

TEST_F(Scale9Test, AMissingPictureLeavesAnEmptyNode) {
    LogCapture log;
    Scale9Sprite* panel =
        Scale9Sprite::create("UI/no_such_dialog_bg.png", Rect(0, 0, 150, 150), Rect(50, 50, 50, 50));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    panel->setPreferredSize(Size(600, 330));
    scene->addChild(panel);
    app.step();
    EXPECT_EQ(panel->getTexture(), nullptr);
}

} // namespace
