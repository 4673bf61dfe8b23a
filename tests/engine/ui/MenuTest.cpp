// Menus and menu items: the tracking state machine under real touches, which items a touch may reach, the
// registration at the default priority, parent-fed touches, layout and run-time picture changes.
#include "tests/support/WidgetSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <functional>
#include <vector>

using namespace engine;
using ui_test::Backstop;
using ui_test::solidSprite;

namespace {

// Drives one menu holding one item with simulated touches, then reads the menu's state, the item's
// pictures and the list of fired senders. A backstop delegate registered behind the menu tells who
// got a touch: its count stays 0 when the menu claims the touch and becomes 1 when the menu lets
// it pass. The item's callback appends its sender, so the length of that list is the number of
// activations. Tests that need a different setup replace the fixture's item and menu pointers,
// which the helpers and case lambdas read afterwards.
constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255};

// The members are public because the prepare lambdas below work on a MenuTest&, and a test class
// derived from the fixture may not reach protected members through a reference to its base.
class MenuTest : public StageTest {
public:
    void SetUp() override {
        StageTest::SetUp();
        // Priority 0 comes after the menu's -128, so the backstop hears only what the menu has not
        // swallowed.
        director()->getTouchDispatcher()->addTargetedDelegate(&backstop, 0, true);
        item = makeItem();
        menu = Menu::create({item});
        // With the menu at the origin, the item's position is also its place on the stage, so a
        // touch at (200, 300) hits its centre.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    void TearDown() override {
        // The dispatcher was given the address of a fixture member, so it has to let go of it
        // before the fixture is destroyed.
        director()->getTouchDispatcher()->removeDelegate(&backstop);
        StageTest::TearDown();
    }
    // A 100 × 50 item centred at (200, 300): it covers x 150…250, y 275…325.
    MenuItemImage* makeItem() {
        MenuItemImage* made = MenuItemImage::create(solidSprite(100, 50, kRed), solidSprite(100, 50, kBlue),
                                                    [this](Ref* sender) { fired.push_back(sender); });
        made->setPosition(200, 300);
        return made;
    }
    Scene* stage() const { return scene; }
    // Press and release come without a frame between them, so whatever a tap causes must follow
    // from the two touch events alone.
    void tap(Vec2 at) {
        app.touchDown(1, at);
        app.touchUp(1, at);
    }

    Backstop backstop;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    std::vector<Ref*> fired;
};

TEST_F(MenuTest, PressSelectsMoveOffUnselectsAndReleaseOffTheItemFiresNothing) {
    app.touchDown(1, Vec2(200, 300));
    EXPECT_EQ(menu->getState(), Menu::State::Tracking);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());

    // x 260 is ten past the right edge at 250. The selection drops, yet the menu still owns the
    // touch.
    app.touchMove(1, Vec2(260, 300));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    app.touchUp(1, Vec2(260, 300));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_EQ(backstop.began, 0) << "the menu swallowed the touch it claimed";
}

TEST_F(MenuTest, ReleaseOnTheItemFiresItOnceWithItselfAsSender) {
    app.touchDown(1, Vec2(150, 275)); // the corner: edges belong to the item
    app.touchMove(1, Vec2(300, 300));
    // One point inside the right and top edges (250, 325): coming back onto the item selects it
    // again, although the finger had left it.
    app.touchMove(1, Vec2(249, 324));
    EXPECT_TRUE(item->isSelected());
    app.touchUp(1, Vec2(249, 324));
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, RefusesTouchesItMustNotTake) {
    // prepare runs on a freshly built menu just before the tap at the given point; the first case
    // needs no preparation, as x 251 is one past the item's edge.
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> prepare;
        Vec2 at;
    };
    const Case cases[] = {
        {"outside every item", [](MenuTest&) {}, Vec2(251, 300)},
        {"item invisible", [](MenuTest& t) { t.item->setVisible(false); }, Vec2(200, 300)},
        {"menu invisible", [](MenuTest& t) { t.menu->setVisible(false); }, Vec2(200, 300)},
        {"ancestor invisible",
         [](MenuTest& t) {
             Node* holder = Node::create();
             t.stage()->addChild(holder);
             // The menu is moved to another parent, not discarded, hence no cleanup. The holder is
             // hidden only after the menu is in it, so the menu's own visible flag stays set and
             // the refusal must come from looking up the tree.
             t.menu->removeFromParentAndCleanup(false);
             holder->addChild(t.menu);
             holder->setVisible(false);
         },
         Vec2(200, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hides or moves something, so the next one starts from a new item and menu. The
        // fired list needs no reset, because no case may add to it.
        menu->removeFromParent();
        item = makeItem();
        menu = Menu::create({item});
        menu->setPosition(0, 0);
        scene->addChild(menu);
        backstop.began = 0;
        c.prepare(*this);
        tap(c.at);
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        EXPECT_EQ(backstop.began, 1) << "the touch went on to the next delegate";
    }
}

// What lies under a faded or resting button (a drawing canvas, the stage) must never get its touch: the menu
// holds it, fires nothing, and only a faded item in a working menu says no (shakes, and the hook hears it).
TEST_F(MenuTest, HoldsTouchesOnItemsThatCannotActAndOnlyAFadedItemSaysNo) {
    // saysNo covers both signs of a refusal: the call to the hook and the shake of the picture.
    struct Case {
        const char* name;
        bool menuEnabled, itemEnabled;
        bool saysNo;
    };
    const Case cases[] = {
        {"item disabled", true, false, true},
        {"menu disabled (resting after a tap)", false, true, false},
        {"both disabled", false, false, false},
    };
    std::vector<MenuItem*> refused;
    // The hook belongs to the class, not to one item, and captures the local list by reference, so
    // it is cleared at the end of the test before that list goes away.
    MenuItem::setRefusalHook([&](MenuItem* who) { refused.push_back(who); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->removeFromParent();
        item = makeItem();
        menu = Menu::create({item});
        menu->setPosition(0, 0);
        scene->addChild(menu);
        backstop.began = 0;
        refused.clear();
        menu->setEnabled(c.menuEnabled);
        item->setEnabled(c.itemEnabled);

        app.touchDown(1, Vec2(200, 300));
        EXPECT_EQ(menu->getState(), Menu::State::Refusing);
        // The shake needs a frame to move the picture; its x offset is kept here and compared once
        // the touch is over.
        app.step();
        const float shaken = item->getNormalImage()->getPositionX();
        // Enabled again while the finger is down: lifting it still fires nothing.
        menu->setEnabled(true);
        item->setEnabled(true);
        // x 210 is still on the item and both switches are on again, so only the refusal decided
        // at the press can keep the release from firing.
        app.touchMove(1, Vec2(210, 300));
        app.touchUp(1, Vec2(210, 300));
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(backstop.began, 0) << "the touch stayed with the menu";
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        // Comparing whole lists also proves that the hook heard the item once, not again on the
        // move or the release.
        EXPECT_EQ(refused, c.saysNo ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
        EXPECT_EQ(shaken != 0, c.saysNo) << "the picture moved " << shaken;
        app.advance(1);
        EXPECT_EQ(item->getNormalImage()->getPosition(), Vec2(0, 0)) << "it comes back to rest";
        tap(Vec2(200, 300));
        EXPECT_EQ(fired.size(), 1u) << "a working item fires as before";
        fired.clear();
    }
    MenuItem::setRefusalHook(nullptr);
}

TEST_F(MenuTest, APressIsCancelledWhenTheMenuRestsAndTheTouchDiesWithIt) {
    app.touchDown(1, Vec2(200, 300));
    ASSERT_EQ(menu->getState(), Menu::State::Tracking);
    // The checks wait for the next move, so the test requires only that the press is gone by then,
    // not that setEnabled itself cancels it.
    menu->setEnabled(false);
    app.touchMove(1, Vec2(201, 300));
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_FALSE(item->isSelected());
    app.touchUp(1, Vec2(201, 300));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(backstop.began, 0);
}

TEST_F(MenuTest, RegistersAtTheDefaultPriorityWhileOnStage) {
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    ASSERT_TRUE(dispatcher->isRegistered(menu));
    EXPECT_EQ(dispatcher->getPriority(menu), Menu::kDefaultPriority);
    // The number is written out so that a change of the constant, which would reorder the menu
    // against other delegates, does not pass unnoticed.
    EXPECT_EQ(Menu::kDefaultPriority, -128);
    menu->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(menu));
}

TEST_F(MenuTest, WithItsTouchHandlingOffAParentFeedsItDirectly) {
    menu->removeFromParent();
    item = makeItem();
    menu = Menu::create({item});
    menu->setPosition(0, 0);
    // Switched off before the menu joins the scene, so that entering the stage does not register
    // it.
    menu->setTouchEnabled(false);
    scene->addChild(menu);
    ASSERT_FALSE(director()->getTouchDispatcher()->isRegistered(menu));

    tap(Vec2(200, 300));
    EXPECT_TRUE(fired.empty()) << "no touch reaches an unregistered menu";

    RefPtr<Touch> touch(Touch::create(7, Vec2(200, 300)));
    // A parent has to keep to the dispatcher's order: touchEnded follows only a touchBegan that
    // returned true.
    ASSERT_TRUE(menu->touchBegan(touch.get()));
    menu->touchEnded(touch.get());
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuThatFiredIt) {
    item->setCallback([this](Ref*) {
        // The line after this one still reads the captured this, so the callback's storage must
        // outlive the removal of the menu that holds the item. The null pushed there merely marks
        // that the callback ran to its end.
        menu->removeFromParent();
        fired.push_back(nullptr);
    });
    tap(Vec2(200, 300));
    app.step();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, AlignItemsHorizontallyCentresTheRowOnTheMenuOrigin) {
    MenuItemImage* narrow = MenuItemImage::create(solidSprite(60, 40, kGrey), nullptr);
    narrow->setScale(0.5f); // counts as 30 wide
    menu->addChild(narrow, 1);
    menu->alignItemsHorizontallyWithPadding(50);
    // Row width 100 + 50 + 30 = 180, from -90 to 90.
    EXPECT_EQ(item->getPosition(), Vec2(-40, 0));
    // The item's centre is -90 + 50 = -40. The narrow one starts at -90 + 100 + 50 = 60, and half
    // its scaled width puts its centre at 60 + 15 = 75.
    EXPECT_EQ(narrow->getPosition(), Vec2(75, 0));
}

TEST_F(MenuTest, PicturesChangeAtRunTimeAndTheDisabledPictureShowsWhenDisabled) {
    item->setNormalImage(solidSprite(80, 20, kGrey));
    EXPECT_EQ(item->getContentSize(), Size(80, 20));
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());

    Sprite* disabled = solidSprite(80, 20, kBlue);
    item->setDisabledImage(disabled);
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Called directly, without a touch, so the item's own check is tested and not the menu's.
    item->activate();
    EXPECT_TRUE(fired.empty()) << "a disabled item does not activate";
}

TEST_F(MenuTest, ANodeThatIsNotAnItemIsReportedAndStillAdded) {
    LogCapture log;
    menu->addChild(Node::create());
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Menu"), std::string::npos);
    // The plain node is now among the children the menu looks through for a hit, and must not stop
    // it from finding the real item.
    tap(Vec2(200, 300));
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, AnItemWhosePictureIsMissingIsEmptyButUsable) {
    LogCapture log;
    MenuItemImage* empty = MenuItemImage::create("no/such/picture.png", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(log.lines().size(), 1u);
    // The empty item joins the working one, which must still get its tap.
    menu->addChild(empty);
    tap(Vec2(200, 300));
    EXPECT_EQ(fired.size(), 1u);
}

} // namespace
