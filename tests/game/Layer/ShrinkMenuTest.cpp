// The fold-out settings menu: building in both orientations, the slide with its busy state, reachability of
// the hidden items, the padding arithmetic and the sound item's picture.
#include "Classes/Layer/ShrinkMenu.h"
#include "Classes/ExtensionScene.h"
#include "Classes/Layer/ShrinkMenuCallback.h"
#include "engine/base/Values.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/GameFixture.h"

namespace {

class Recorder : public ShrinkMenuCallback {
public:
    void onMenuClick(int index, engine::Ref*) override { clicks.push_back(index); }
    // Counted when the slide starts: a test finds the count at 1 while the menu is still busy.
    void onOpening() override { ++openings; }
    void onClosing() override { ++closings; }
    std::vector<int> clicks;
    int openings = 0, closings = 0;
};

// Picture names without their extension, in the order of the items. Item 0 is the sound item,
// whose picture follows the sound state and not this name.
const char* const kNames[] = {"set_btn_sound_on", "set_btn_home", "set_btn_reset"};

class ShrinkMenuTest : public GameFixture {
protected:
    // Top-left corner at (100, 900), closed at once, as the scene base sets it up.
    ShrinkMenu* build(int orientation, float padding = 10) {
        auto* scene = engine::autoreleased(engine::adopt(new ExtensionScene()));
        scene->initScene();
        show(scene);
        ShrinkMenu* menu = ShrinkMenu::create(orientation);
        // The listener is set before the menu is closed for the first time, so a report of that
        // closing would show up in `closings`.
        menu->setMenuCallback(&listener);
        menu->setPadding(padding);
        // With the anchor point ignored, the position would not be that of the upper left corner,
        // and the menu would not hang from (100, 900).
        menu->ignoreAnchorPointForPosition(false);
        menu->setAnchorPoint(engine::Vec2(0, 1));
        // The 3 is the number of picture names that follow and has to match them.
        menu->createMenu(3, kNames[0], kNames[1], kNames[2]);
        menu->setPosition(100, 900);
        menu->doClose();
        scene->addChildToUILayer(menu);
        app->step();
        return menu;
    }

    static engine::Node* item(ShrinkMenu* menu, int i) {
        return static_cast<engine::Node*>(menu->getItems()->objectAtIndex(i));
    }
    // Half the content size is the middle in the node's own space, whatever its anchor point.
    // Converted to world space, it can be tapped directly.
    static engine::Vec2 centre(engine::Node* node) {
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    Recorder listener;
};

class BothOrientations : public ShrinkMenuTest, public testing::WithParamInterface<int> {};

TEST_P(BothOrientations, StartsClosedShowingOnlyTheToggle) {
    ShrinkMenu* menu = build(GetParam());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(menu->isBusy());
    EXPECT_EQ(listener.closings, 0);
    // While closed, the menu takes up no more room than its toggle, although the items already
    // exist.
    EXPECT_EQ(menu->getContentSize(), menu->getToggle()->getContentSize());
}

TEST_P(BothOrientations, AToggleTapDuringTheSlideIsIgnoredAndOneAfterItReverses) {
    ShrinkMenu* menu = build(GetParam());
    // Taken once and used for all three taps, as the toggle stays in place while the items slide.
    const engine::Vec2 toggle = centre(menu->getToggle());
    tap(toggle);
    EXPECT_TRUE(menu->isBusy());
    EXPECT_EQ(listener.openings, 1);
    // If this tap counted, the menu would turn back and the checks after it would find it closed,
    // or a closing reported.
    tap(toggle);
    app->advance(0.25);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_FALSE(menu->isBusy());
    EXPECT_EQ(listener.closings, 0);
    tap(toggle);
    app->advance(0.3);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(listener.closings, 1);
}

TEST_P(BothOrientations, HiddenItemsAreUnreachableAndOpenItemsReportTheirPlace) {
    ShrinkMenu* menu = build(GetParam());
    const engine::Vec2 toggle = centre(menu->getToggle());
    // Over the closed strip but off the toggle: the closed items lie there, clipped away.
    const engine::Vec2 overClosed =
        GetParam() == ShrinkMenu::kRight ? toggle - engine::Vec2(70, 0) : toggle + engine::Vec2(0, 75);
    // Besides the clicks, it checks that the menu neither moves nor opens, which would show that a
    // point had hit the toggle by mistake.
    auto tapsReachNothing = [&](const std::vector<engine::Vec2>& points) {
        for (engine::Vec2 p : points) tap(p);
        EXPECT_TRUE(listener.clicks.empty());
        EXPECT_FALSE(menu->isBusy());
        EXPECT_FALSE(menu->isOpen());
    };
    tapsReachNothing({overClosed});

    std::vector<engine::Vec2> openCentres;
    tap(toggle);
    app->advance(0.3);
    // The items move with the slide, so their places can be measured only while the menu is open.
    // The menu is then closed and the same points are tapped again.
    for (int i = 0; i < 3; ++i) openCentres.push_back(centre(item(menu, i)));
    tap(toggle);
    app->advance(0.3);
    openCentres.push_back(overClosed);
    tapsReachNothing(openCentres);
    // The last point belongs to no item; without it, the indexes 0 to 2 match the items again.
    openCentres.pop_back();

    tap(toggle);
    app->advance(0.3);
    // Tapped from last to first, so the reported numbers must be the places of the items and not a
    // count of the taps.
    for (int i = 2; i >= 0; --i) tap(openCentres[i]);
    EXPECT_EQ(listener.clicks, (std::vector<int>{2, 1, 0}));
}

TEST_P(BothOrientations, ClosedNodesLieOutsideTheWindow) {
    ShrinkMenu* menu = build(GetParam());
    engine::Node* toggle = menu->getToggle();
    for (int i = 0; i < 3; ++i) {
        // All three closed items end at the same line, the toggle's position, so they lie on top
        // of each other. The window begins at the middle of the toggle, which leaves them wholly
        // outside it.
        const engine::Rect box = item(menu, i)->boundingBox();
        if (GetParam() == ShrinkMenu::kRight)
            EXPECT_FLOAT_EQ(box.getMaxX(), toggle->getPositionX()) << i;
        else
            EXPECT_FLOAT_EQ(box.getMinY(), toggle->getPositionY()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, BothOrientations,
                         testing::Values(ShrinkMenu::kRight, ShrinkMenu::kDown),
                         [](const testing::TestParamInfo<int>& info) {
                             // These become part of the test names, where GoogleTest takes only
                             // letters, digits and underscores.
                             return info.param == ShrinkMenu::kRight ? "Right" : "Down";
                         });

struct PaddingCase {
    int orientation;
    float padding;
};

class Padding : public ShrinkMenuTest, public testing::WithParamInterface<PaddingCase> {};

TEST_P(Padding, PaddingLiesBeforeEveryItemAndOnceAfterTheLast) {
    const PaddingCase& c = GetParam();
    ShrinkMenu* menu = build(c.orientation, c.padding);
    const engine::Size t = menu->getToggle()->getContentSize();
    const engine::Size s = item(menu, 0)->getContentSize(); // all three pictures are one size
    menu->doOpenWithDuration();
    app->advance(0.3);
    // Item i has i + 1 paddings and i whole items before it, and its position is its middle. With
    // padding 10, item 1 lies at -20 - 1.5 heights when the menu folds down; to the right it is 20
    // + 1.5 widths, plus the width of the toggle.
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 p = item(menu, i)->getPosition();
        if (c.orientation == ShrinkMenu::kDown)
            EXPECT_FLOAT_EQ(p.y, -(i + 1) * c.padding - i * s.height - s.height / 2) << i;
        else
            EXPECT_FLOAT_EQ(p.x, (i + 1) * c.padding + i * s.width + s.width / 2 + t.width) << i;
    }
    // Three items have four paddings: one before each and one after the last.
    const float strip =
        c.orientation == ShrinkMenu::kDown ? 3 * s.height + 4 * c.padding : 3 * s.width + 4 * c.padding;
    // The window also covers half of the toggle, as it starts at the toggle's middle.
    const engine::Size window = menu->getClipper()->getContentSize();
    if (c.orientation == ShrinkMenu::kDown)
        EXPECT_EQ(window, engine::Size(t.width, t.height / 2 + strip));
    else
        EXPECT_EQ(window, engine::Size(t.width / 2 + strip, t.height));
}

// Padding 0 is the edge case: the items touch, and the strip is exactly three widths long.
INSTANTIATE_TEST_SUITE_P(Cases, Padding,
                         testing::Values(PaddingCase{ShrinkMenu::kDown, 10},
                                         PaddingCase{ShrinkMenu::kDown, 20},
                                         PaddingCase{ShrinkMenu::kRight, 10},
                                         PaddingCase{ShrinkMenu::kRight, 0}));

struct SoundCase {
    bool on;
    const char* picture;
};

class SoundItem : public ShrinkMenuTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(SoundItem, ShowsTheSoundStateAtCreation) {
    // Must come before build, since the picture is chosen when the items are created.
    soundOn = GetParam().on;
    ShrinkMenu* menu = build(ShrinkMenu::kDown);
    auto* sound = static_cast<engine::MenuItemImage*>(item(menu, 0));
    EXPECT_EQ(static_cast<engine::Sprite*>(sound->getNormalImage())->getTexture(),
              uiTexture(GetParam().picture));
    // The sound item carries the text "music" as its user object. Item 1 has none, so the text can
    // tell the sound item from it.
    auto* text = dynamic_cast<engine::String*>(sound->getUserObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "music");
    EXPECT_EQ(item(menu, 1)->getUserObject(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(States, SoundItem,
                         testing::Values(SoundCase{true, "set_btn_sound_on.png"},
                                         SoundCase{false, "set_btn_sound_off.png"}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             return info.param.on ? "On" : "Off";
                         });

TEST_F(ShrinkMenuTest, TheToggleDrawsAboveTheStripAndIsAskedFirst) {
    ShrinkMenu* menu = build(ShrinkMenu::kDown);
    tap(centre(menu->getToggle()));
    app->advance(0.3);
    // The toggle has a menu of its own, apart from the items' menu, so the two can have different
    // touch priorities.
    auto* toggleMenu = dynamic_cast<engine::Menu*>(menu->getToggle()->getParent());
    ASSERT_NE(toggleMenu, nullptr);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    EXPECT_EQ(touches->getPriority(toggleMenu), ShrinkMenu::kToggleMenuPriority);
    EXPECT_EQ(touches->getPriority(menu->getItemsMenu()), ShrinkMenu::kItemsMenuPriority);
    // The last child is drawn after its siblings and so lies on top of the strip.
    EXPECT_EQ(menu->getChildren().back(), toggleMenu);
}

TEST_F(ShrinkMenuTest, WithoutAListenerTheMenuStillSlidesAndTakesTaps) {
    ShrinkMenu* menu = build(ShrinkMenu::kDown);
    // Taken away after build had set it, so the opening, the item click and the closing that
    // follow each have to cope with a null listener.
    menu->setMenuCallback(nullptr);
    const engine::Vec2 toggle = centre(menu->getToggle());
    tap(toggle);
    app->advance(0.3);
    ASSERT_TRUE(menu->isOpen());
    tap(centre(item(menu, 1)));
    tap(toggle);
    app->advance(0.3);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(listener.clicks.empty());
    EXPECT_EQ(listener.openings + listener.closings, 0) << "the listener taken away hears nothing more";
}

TEST_F(ShrinkMenuTest, NoItemsBuildsNothing) {
    // Made without build, as that asks for three items. With a count of 0 there is no toggle, and
    // closing or opening must still do nothing rather than reach for it.
    ShrinkMenu* menu = ShrinkMenu::create(ShrinkMenu::kDown);
    menu->createMenu(0);
    EXPECT_EQ(menu->getChildrenCount(), 0u);
    EXPECT_EQ(menu->getToggle(), nullptr);
    menu->doClose();
    menu->doOpenWithDuration();
    EXPECT_FALSE(menu->isBusy());
}

} // namespace
