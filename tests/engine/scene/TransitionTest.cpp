// Scene transitions: the order in which the two scenes enter and leave the stage, both on stage while the
// transition runs, where each scene is halfway, touches ignored meanwhile, and the incoming scene running
// afterwards.
#include "tests/support/WidgetSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFromSide.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using ui_test::Backstop;

namespace {

// Writes its life-cycle calls to a journal as "<name>:<call>".
class JournalScene : public Scene {
public:
    // The journal is borrowed, not owned, so it has to outlive every call made on the scene, its
    // cleanup included. In the tests below it is declared before the RefPtrs that hold the scenes,
    // and so is destroyed after them.
    static JournalScene* create(std::string name, std::vector<std::string>* journal) {
        auto* scene = createAutoreleased<JournalScene>();
        scene->_name = std::move(name);
        scene->_journal = journal;
        return scene;
    }
    // Each override notes the call before passing it to Scene, so the journal shows the order in
    // which the scenes are called, whatever the base class then sets off.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    // Needs the journal that create() sets; there is no null check.
    void note(const char* call) { _journal->push_back(_name + ":" + call); }
    std::string _name;
    std::vector<std::string>* _journal = nullptr;
};

// One transition to try: the name labels failures, and create takes the duration in seconds and
// the incoming scene.
struct Kind {
    const char* name;
    std::function<Scene*(float, Scene*)> create;
    float inHalfway, outHalfway; // x of each scene halfway through, on a 640-wide window
};

// In a slide both scenes travel, so halfway across 640 each is 320 from where it belongs: from the
// left, the new scene is at -320 and the old one at 320. In a move the new scene covers the old
// one, which stays at 0.
const Kind kKinds[] = {
    {"slide in from the left",
     [](float d, Scene* s) { return TransitionFromSide::slideIn(d, s, TransitionSide::Left); }, -320, 320},
    {"slide in from the right",
     [](float d, Scene* s) { return TransitionFromSide::slideIn(d, s, TransitionSide::Right); }, 320, -320},
    {"move in from the left",
     [](float d, Scene* s) { return TransitionFromSide::moveIn(d, s, TransitionSide::Left); }, -320, 0},
    {"move in from the right",
     [](float d, Scene* s) { return TransitionFromSide::moveIn(d, s, TransitionSide::Right); }, 320, 0},
};

TEST(TransitionTest, EachKindEntersTheNewSceneFirstAndLetsTheOldOneGoAtTheEnd) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // The director is shared by the whole process, so each kind starts from a new one and
        // inherits no scene or touch state from the kind before.
        Director::reset();
        platform::HeadlessApp app(640, 960, 1);
        app.setFrameSize();
        Director* director = Director::getInstance();
        std::vector<std::string> journal;
        JournalScene* from = JournalScene::create("A", &journal);
        director->runWithScene(from);
        app.step();
        Backstop backstop;
        director->getTouchDispatcher()->addTargetedDelegate(&backstop, 0, true);
        // Drops what A noted when it first came on stage, so the lists below hold the transition's
        // calls only.
        journal.clear();

        JournalScene* to = JournalScene::create("B", &journal);
        // Keeps both scenes alive after the director has let go of them; without this, asking the
        // old scene whether it is running at the end could read a freed object.
        RefPtr<Scene> keepFrom(from), keepTo(to);
        director->replaceScene(kind.create(0.5f, to));
        // The switch frame: A is told it is leaving but does not exit yet, so both scenes run, and
        // the director's running scene is the transition that holds them.
        app.step();
        EXPECT_EQ(journal, (std::vector<std::string>{"A:leaving", "B:enter"}));
        EXPECT_TRUE(from->isRunning());
        EXPECT_TRUE(to->isRunning());
        EXPECT_TRUE(director->getRunningScene()->isTransition());
        app.touchDown(1, Vec2(320, 480));
        app.touchUp(1, Vec2(320, 480));
        EXPECT_EQ(backstop.began, 0) << "touches are ignored during a transition";

        app.step(15); // 15 of the 30 frames; the switch frame did not move anything yet
        EXPECT_NEAR(to->getPositionX(), kind.inHalfway, 0.01);
        EXPECT_NEAR(from->getPositionX(), kind.outHalfway, 0.01);

        // The remaining 15 frames finish the run. A exits before B hears that it has entered, A is
        // cleaned up last, and B itself takes the transition's place as the running scene.
        app.step(15);
        EXPECT_EQ(journal,
                  (std::vector<std::string>{"A:leaving", "B:enter", "A:exit", "B:entered", "A:cleanup"}));
        EXPECT_EQ(director->getRunningScene(), to);
        EXPECT_FALSE(from->isRunning());
        EXPECT_EQ(to->getPosition(), Vec2(0, 0));
        // The same touch as during the transition. The count was 0 then, so 1 means that exactly
        // this touch came through.
        app.touchDown(1, Vec2(320, 480));
        app.touchUp(1, Vec2(320, 480));
        EXPECT_EQ(backstop.began, 1) << "touches flow again";
        // The backstop lives on the stack of this loop pass, so the dispatcher must drop it before
        // the pass ends.
        director->getTouchDispatcher()->removeDelegate(&backstop);
        app.step();
        Director::reset();
    }
}

TEST(TransitionTest, BothScenesAreDrawnDuringTheTransition) {
    Director::reset();
    platform::HeadlessApp app(640, 960, 1);
    app.setFrameSize();
    Director* director = Director::getInstance();
    Scene* from = Scene::create();
    from->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 640, 960));
    director->runWithScene(from);
    app.step();
    Scene* to = Scene::create();
    to->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 640, 960));
    director->replaceScene(TransitionFromSide::slideIn(0.5f, to, TransitionSide::Right));
    // One switch frame plus 15 of 30 moving frames leaves the slide halfway: the old scene covers
    // x from -320 to 320 and the new one 320 to 960, so x = 100 shows red and x = 500 green.
    app.step(16);
    EXPECT_EQ(ui_test::framePixel(100, 480), (Color4B{255, 0, 0, 255})) << "the old scene on the left";
    EXPECT_EQ(ui_test::framePixel(500, 480), (Color4B{0, 255, 0, 255}))
        << "the new one coming in from the right";
    Director::reset();
}

} // namespace

TEST(TransitionTest, ASceneThatReplacesARunningTransitionTakesTheStageAndBothOthersLeaveIt) {
    for (bool byTransition : {false, true}) {
        SCOPED_TRACE(byTransition ? "replaced by another transition" : "replaced by a plain scene");
        Director::reset();
        platform::HeadlessApp app(640, 960, 1);
        app.setFrameSize();
        Director* director = Director::getInstance();
        std::vector<std::string> journal;
        JournalScene* a = JournalScene::create("A", &journal);
        director->runWithScene(a);
        app.step();
        JournalScene* b = JournalScene::create("B", &journal);
        JournalScene* c = JournalScene::create("C", &journal);
        RefPtr<Scene> keepA(a), keepB(b), keepC(c);
        director->replaceScene(TransitionFromSide::slideIn(0.5f, b, TransitionSide::Right));
        // The switch frame and 9 of the 30 moving frames, so the replacement arrives while A and B
        // are both on stage.
        app.step(10);
        // The cast gives both arms of the conditional the common type Scene*.
        director->replaceScene(
            byTransition ? static_cast<Scene*>(TransitionFromSide::slideIn(0.25f, c, TransitionSide::Left))
                         : c);
        // Well past the 15 frames that 0.25 s takes, so the second transition has also finished
        // when the checks run.
        app.step(60);

        EXPECT_EQ(director->getRunningScene(), c);
        EXPECT_TRUE(c->isRunning());
        EXPECT_FALSE(a->isRunning());
        EXPECT_FALSE(b->isRunning()) << "the interrupted transition's incoming scene left the stage";
        // Compares whole entries, so "C:entered" does not count as "C:enter". Expecting exactly 1
        // catches a call made twice as well as one left out.
        auto count = [&](const std::string& entry) {
            return std::count(journal.begin(), journal.end(), entry);
        };
        EXPECT_EQ(count("B:exit"), 1);
        EXPECT_EQ(count("C:enter"), 1);
        EXPECT_EQ(count("C:entered"), 1);
        // A transition turns touches off while it runs; one that is interrupted must not leave
        // them off for the scene that follows.
        EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
        Director::reset();
    }
}
