// The check of several-finger random play on the real game: every control of every scene answers its tap
// without changing the game, a control left pressed or busy is named, and an item that fires beneath a
// dialog is noted while the dialog's own buttons are not.
#include "src/ControlProbe.h"

#include "src/Monkey.h"
#include "src/StageControls.h"
#include "tests/support/DressFixture.h"

#include "Classes/SelectScene.h"
#include "Classes/ShareScene.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/ui/MenuItem.h"

#include <functional>
#include <memory>

namespace {

// Public, so that the cases' set-ups can drive it.
class ControlProbeTest : public DressFixture {
public:
    using DressFixture::centreOf;
    using DressFixture::open;
    using DressFixture::tapCategory;
    using GameFixture::app;
    using GameFixture::show;
    using GameFixture::tap;

    // Read afresh from the director on each call, so it follows the scene changes that the cases
    // make.
    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }

    // Each line is a control's name, a colon and what went wrong; an empty list means that every
    // control answered.
    std::vector<std::string> unanswered() { return probe.findUnanswered(*app, scene()); }

    // The control of the running scene with this name; fails the test when there is none.
    const StageControls::Control* control(const std::string& name) {
        // The list is kept in a member because the returned pointer points into it. The next call
        // replaces the list, so a pointer from an earlier call must not be used after it.
        found = StageControls::find(scene());
        for (const StageControls::Control& c : found)
            if (c.name == name) return &c;
        // ADD_FAILURE records the failure but does not leave the function, so a null pointer is
        // returned after it.
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    // A finger that went down on the control and whose end never comes.
    void leavePressed(engine::Layer* layer, const StageControls::Control* c) {
        // control() has already recorded the failure when it found nothing.
        if (!c) return;
        // The control must have a point, as it is read without a check. The touch goes straight to
        // the layer as a raw pointer, and the list keeps it alive after this call, since the layer
        // may go on tracking it.
        stale.push_back(engine::Touch::create(8, *c->point));
        layer->touchBegan(stale.back().get());
    }

    // Shared with the probe, so that a test can read the uses the probe records. It must stay
    // declared above the probe, which is initialised from it.
    std::shared_ptr<MonkeyCoverage> coverage = std::make_shared<MonkeyCoverage>();
    ControlProbe probe{coverage};
    std::vector<StageControls::Control> found;
    std::vector<engine::RefPtr<engine::Touch>> stale;
};

// The set-up starts from a freshly launched game on the title and leads it to the scene to be
// checked; the title case has nothing to do.
struct SceneCase {
    const char* name;
    std::function<void(ControlProbeTest&)> setUp;
    // A lower bound on the controls a tap can reach. Without it, a search that found nothing would
    // pass, as an empty scene has no unanswered control either.
    size_t fewestControls;
};

TEST_F(ControlProbeTest, EveryControlOfEachSceneAnswersWithoutChangingTheGame) {
    const SceneCase cases[] = {
        {"title", [](ControlProbeTest&) {}, 3},
        {"selection", [](ControlProbeTest& t) { t.show(SelectScene::scene()); }, 4},
        {"dressing, tops open",
         [](ControlProbeTest& t) {
             DressScene* dress = t.open(1);
             t.tapCategory(dress, 2);
         },
         10},
        {"photo, pens out",
         [](ControlProbeTest& t) {
             ShareScene* share = ShareScene::scene(1);
             t.show(share);
             // The pens come out on a tap on the second button. The advance after it lets that tap
             // take effect before anything else is aimed or checked.
             t.tap(t.centreOf(share->getButtonMenu()->getChildren()[1]));
             t.app->advance(1);
         },
         10},
        {"pen picker",
         [](ControlProbeTest& t) {
             ShareScene* share = ShareScene::scene(1);
             t.show(share);
             t.tap(t.centreOf(share->getButtonMenu()->getChildren()[1]));
             t.app->advance(1);
             t.tap(t.centreOf(share->getPensMenu()->getChildren()[2]));
             t.app->advance(1);
         },
         20},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        launch(720, 1280);
        c.setUp(*this);
        engine::Scene* before = scene();
        const std::vector<StageControls::Control> all = StageControls::find(before);
        // Controls without a point are left out, as there is no place to tap them.
        const size_t reachable =
            std::count_if(all.begin(), all.end(),
                          [](const StageControls::Control& control) { return control.point.has_value(); });
        EXPECT_GE(reachable, c.fewestControls);
        // The set-up may have tapped buttons that ask for sounds; clearing here leaves only the
        // requests made by the check itself.
        engine::AudioEngine::getInstance().clearRequests();
        EXPECT_EQ(unanswered(), std::vector<std::string>());
        // Anything a check set off by mistake gets time to show before the scene and the sounds
        // are compared.
        app->advance(1);
        EXPECT_EQ(scene(), before) << "a check changed the scene";
        EXPECT_TRUE(engine::AudioEngine::getInstance().requests().empty()) << "a check ran a button's action";
        EXPECT_EQ(coverage->controlsUsed(), 0) << "a check counted as a use";
        EXPECT_EQ(unanswered(), std::vector<std::string>()) << "the first check left something pressed";
    }
}

// The name to report comes from the function because it need not be the control that was pressed:
// on the title, item 0 is pressed and item 1 is the one looked for.
struct StuckCase {
    const char* name;
    // Leaves one control of the running game pressed or busy; returns the name the check must report.
    std::function<std::string(ControlProbeTest&)> breakOne;
};

TEST_F(ControlProbeTest, NamesAControlLeftPressedOrBusy) {
    const StuckCase cases[] = {
        {"title menu tracking a lost finger",
         [](ControlProbeTest& t) {
             const StageControls::Control* play = t.control("HomeScene: Menu item 0");
             // The touch must go to the layer that tracks it, which for a menu item is its parent.
             // The cast is unchecked and relies on the item being a direct child of that layer.
             t.leavePressed(static_cast<engine::Layer*>(play->node->getParent()), play);
             return std::string("HomeScene: Menu item 1");
         }},
        {"icon bar touching a lost finger",
         [](ControlProbeTest& t) {
             DressScene* dress = t.open(1);
             t.tapCategory(dress, 2);
             // Here the icon bar itself gets the touch, not the menu that holds the item, so it is
             // the bar that stays busy.
             t.leavePressed(dress->getIconBar(), t.control("DressScene: GridView Menu item 0"));
             return std::string("DressScene: GridView Menu item 0");
         }},
        {"dialog owning a lost finger",
         [](ControlProbeTest& t) {
             t.app->key(engine::Key::Back);
             t.app->advance(1);
             const StageControls::Control* no = t.control("HomeScene: Dialog Menu item 1");
             // modalAround returns a const node, while touchBegan changes the layer, hence the two
             // casts. The dialog gets the touch, not the menu inside it.
             t.leavePressed(
                 static_cast<engine::Layer*>(const_cast<engine::Node*>(StageControls::modalAround(no->node))),
                 no);
             return std::string("HomeScene: Dialog Menu item 1");
         }},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        launch(720, 1280);
        const std::string stuck = c.breakOne(*this);
        const std::vector<std::string> report = unanswered();
        // Other controls may be named too, since one stuck layer can block several. The colon
        // closes the name, so that item 1 is not taken for item 10.
        EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const std::string& line) {
            return line.starts_with(stuck + ":");
        })) << testing::PrintToString(report);
    }
}

// Three situations in turn: an item fired with no dialog open, the dialog's own button, and an
// item of the title fired while the dialog covers it.
TEST_F(ControlProbeTest, NotesAnItemFiredBeneathADialogButNotTheDialogsOwn) {
    probe.watch(scene());
    auto* play = static_cast<engine::MenuItem*>(control("HomeScene: Menu item 0")->node);
    // activate() fires the item without a touch, so the result does not depend on what a tap could
    // reach.
    play->activate();
    app->step();
    EXPECT_TRUE(probe.takeFiredBeneathModal().empty()) << "no dialog was open";
    // An item that really fires counts as a use, unlike the taps of findUnanswered().
    EXPECT_EQ(coverage->uses("HomeScene: Menu item 0"), 1);

    // The play button has fired, so the game is launched again to have the title for the next
    // part.
    launch(720, 1280);
    app->key(engine::Key::Back);
    app->advance(1);
    // Watching begins once the dialog is open, so that its buttons are in the scene by then.
    probe.watch(scene());
    auto* no = static_cast<engine::MenuItem*>(control("HomeScene: Dialog Menu item 1")->node);
    const std::vector<StageControls::Control> all = StageControls::find(scene());
    // all_of is also true for an empty list, but control() has just found a button of the dialog,
    // so there is something to test.
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const StageControls::Control& c) {
        return StageControls::modalAround(c.node);
    })) << "beneath the dialog nothing is reachable";
    no->activate();
    EXPECT_TRUE(probe.takeFiredBeneathModal().empty()) << "the dialog's own button";

    launch(720, 1280);
    probe.watch(scene());
    // The item is looked up before the dialog opens, because the search no longer lists it
    // afterwards. Watching starts before that too, so the item is already watched when it fires.
    auto* more = static_cast<engine::MenuItem*>(control("HomeScene: Menu item 2")->node);
    app->key(engine::Key::Back);
    app->advance(1);
    more->activate();
    EXPECT_EQ(probe.takeFiredBeneathModal(), std::vector<std::string>{"HomeScene: Menu item 2"});
    // Taking the list empties it.
    EXPECT_TRUE(probe.takeFiredBeneathModal().empty()) << "each is reported once";
}

// A dialog that no longer takes a tap is a fault that ends the run: the child could only kill the game.
TEST_F(ControlProbeTest, PlayEndsOnADialogThatStaysOpen) {
    app->key(engine::Key::Back);
    app->advance(1);
    const StageControls::Control* no = control("HomeScene: Dialog Menu item 1");
    // The same stuck dialog as in the last case of the test above, this time met by the monkey.
    leavePressed(static_cast<engine::Layer*>(const_cast<engine::Node*>(StageControls::modalAround(no->node))),
                 no);
    Monkey monkey(*app, 3, false);
    EXPECT_FALSE(monkey.checkControls());
    // The whole list is compared, so a second fault would fail the test as well.
    EXPECT_EQ(monkey.faults(), std::vector<std::string>{
                                   "HomeScene: Dialog Menu item 1: the dialog stays open after a tap on it"});
    // After the fault the monkey refuses to play on, and the refused event is not counted.
    EXPECT_FALSE(monkey.sendEvent());
    EXPECT_EQ(monkey.eventsSent(), 0);
    // The run stopped because of the fault; the game itself has not quit.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

} // namespace
