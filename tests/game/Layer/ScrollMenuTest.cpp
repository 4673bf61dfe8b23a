// ScrollMenu: the tap test along its direction, scrolling switched off, and the report for a direction it
// does not support.
#include "tests/support/StageTest.h"

#include "Classes/Global.h"
#include "Classes/Layer/ScrollMenu.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

// The share scene's pens strip: a 640 x 141 tap-only scroll menu at the origin with one 90 x 100 item whose
// lower-left corner is at (100, 20).
class PensStripTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // resourceType is a global that one test changes, so its value is kept here and put back
        // in TearDown for the tests that follow.
        savedResourceType = resourceType;
        strip = ScrollMenu::create(Size(640, 141));
        ASSERT_NE(strip, nullptr);
        auto* menu = engine::Menu::create();
        auto* item =
            engine::MenuItemImage::create(blankSprite(90, 100), nullptr, [this](engine::Ref*) { ++taps; });
        // With the anchor in the corner the item covers x 100 to 190 and y 20 to 120, so the
        // touches at (140, 60) land on it.
        item->setAnchorPoint(Vec2(0, 0));
        item->setPosition(100, 20);
        menu->addChild(item);
        strip->setMenu(menu);
        strip->setScrollOnePage(false);
        // The content is exactly as wide as the view, which leaves no way to scroll until a test
        // widens it.
        strip->setContentSize(Size(640, 88));
        strip->setDirection(ScrollView::Direction::Horizontal);
        strip->setScrollEnable(false);
        scene->addChild(strip);
    }
    void TearDown() override {
        resourceType = savedResourceType;
        StageTest::TearDown();
    }
    // Moves the finger in one jump and lifts it where the move ended, so the distance from touch
    // down to lift is exactly the given vector.
    void slide(Vec2 from, Vec2 by) {
        app.touchDown(1, from);
        app.touchMove(1, from + by);
        app.step();
        app.touchUp(1, from + by);
        app.step();
    }

    int savedResourceType = 0;
    ScrollMenu* strip = nullptr;
    int taps = 0;
};

TEST_F(PensStripTest, ATouchThatSlidesNoFurtherThanATapActivatesTheItem) {
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        int resources;
        Vec2 slide;
        bool taps;
    };
    // The limit is inclusive and depends on resourceType: 10 passes and 11 fails at 0, 20 passes
    // and 21 fails at 1. Only travel along the direction counts, so 40 across it is still a tap.
    // Each slide ends on the item, the longest at x 161 or y 100, so a refused tap is due to the
    // distance and not to leaving the item.
    for (const Case c : {
             Case{"10 along", ScrollView::Direction::Horizontal, 0, Vec2(10, 0), true},
             Case{"11 along", ScrollView::Direction::Horizontal, 0, Vec2(11, 0), false},
             Case{"10 back", ScrollView::Direction::Horizontal, 0, Vec2(-10, 0), true},
             Case{"11 back", ScrollView::Direction::Horizontal, 0, Vec2(-11, 0), false},
             Case{"across the axis", ScrollView::Direction::Horizontal, 0, Vec2(0, 40), true},
             Case{"vertical 10", ScrollView::Direction::Vertical, 0, Vec2(0, 10), true},
             Case{"vertical 11", ScrollView::Direction::Vertical, 0, Vec2(0, -11), false},
             Case{"high resolution 20", ScrollView::Direction::Horizontal, 1, Vec2(20, 0), true},
             Case{"high resolution 21", ScrollView::Direction::Horizontal, 1, Vec2(21, 0), false},
         }) {
        SCOPED_TRACE(c.name);
        // All cases share one strip and one counter, so the count starts again for each.
        taps = 0;
        strip->setDirection(c.direction);
        resourceType = c.resources;
        slide(Vec2(140, 60), c.slide);
        EXPECT_EQ(taps, c.taps ? 1 : 0);
    }
}

TEST_F(PensStripTest, ADragScrollsOnlyWhileScrollingIsOn) {
    // Twice the view's width gives the strip 640 points to scroll; at the width from SetUp an
    // unmoved offset would prove nothing about the switch.
    strip->setContentSize(Size(1280, 88));
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        strip->setScrollEnable(enabled);
        strip->setContentOffset(Vec2(0, 0));
        // The finger goes left, so with scrolling on the offset falls from 0 to -100. The start
        // threshold is handed over apart from the 100 and does not show up in the offset.
        press(Vec2(400, 60), Vec2(-1, 0), ScrollView::kMoveThreshold, 100, 10);
        EXPECT_EQ(strip->getContentOffset().x, enabled ? -100 : 0);
        app.touchUp(1, fingerAt);
        // Gives any movement after the lift time to end before the next round sets the offset back
        // to 0.
        app.step(120);
    }
    EXPECT_EQ(taps, 0);
}

TEST_F(PensStripTest, AnotherDirectionIsReportedAndTheTapIgnored) {
    strip->setDirection(ScrollView::Direction::Both);
    LogCapture log;
    // A slide of zero length would be a tap in either supported direction, so only the direction
    // can be the reason that the item is not activated.
    slide(Vec2(140, 60), Vec2(0, 0));
    EXPECT_EQ(taps, 0);
    const auto& lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Assert failed: ScrollMenu supports only the horizontal and the vertical direction"),
              lines.end());
    // Function and line number are compared as exact text, so if the report changes in either,
    // this string has to follow.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Classes/Layer/ScrollMenu function:touchEnded line:122"),
              lines.end());
}

TEST_F(PensStripTest, AHiddenPanelTakesNoTouches) {
    auto* panel = engine::Node::create();
    scene->addChild(panel);
    // Holds a reference while the strip changes parents; without it removeFromParent could drop
    // the last one and destroy the strip before addChild.
    engine::RefPtr<ScrollMenu> keep(strip);
    strip->removeFromParent();
    panel->addChild(strip);
    auto* below = TouchRecorder::create(0);
    scene->addChild(below);
    // The parent is hidden and not the strip itself, so the strip has to heed the visibility of
    // its ancestors. The touch then falls through to the recorder below.
    panel->setVisible(false);
    app.tap(Vec2(140, 60));
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(taps, 0);
    panel->setVisible(true);
    app.tap(Vec2(140, 60));
    EXPECT_EQ(below->began, 1) << "the strip swallows what it takes";
    EXPECT_EQ(taps, 1);
}

} // namespace
