// Targeted touch dispatch: who is asked, in which order, who hears the rest of a touch, and what changes
// while a dispatch runs.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every call is appended to a shared journal as "<name>:<phase><touch id>".
class Recorder : public TargetedTouchDelegate {
public:
    Recorder(std::string name, std::vector<std::string>& journal, bool claims = true)
        : _name(std::move(name)), _journal(journal), _claims(claims) {}

    std::function<void(Touch*)> onBegan; // runs inside touchBegan, before the answer

    bool touchBegan(Touch* t) override {
        note("began", t);
        if (onBegan) onBegan(t);
        return _claims;
    }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override { note("ended", t); }
    void touchCancelled(Touch* t) override { note("cancelled", t); }

private:
    void note(const char* phase, Touch* t) {
        _journal.push_back(_name + ":" + phase + std::to_string(t->getID()));
    }
    std::string _name;
    std::vector<std::string>& _journal;
    bool _claims;
};

class TouchDispatchTest : public ::testing::Test {
protected:
    void began(Touch* t) { dispatcher.touchesBegan({t}); }
    void moved(Touch* t) { dispatcher.touchesMoved({t}); }
    void ended(Touch* t) { dispatcher.touchesEnded({t}); }

    RefPtr<Touch> finger(int id) { return RefPtr<Touch>(Touch::create(id, Vec2(10, 10))); }

    std::vector<std::string> journal;
    TouchDispatcher dispatcher;
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
};

TEST_F(TouchDispatchTest, AsksLowerPriorityFirstAndTiesInRegistrationOrder) {
    Recorder a("a", journal, false), b("b", journal, false), c("c", journal, false), d("d", journal, false);
    dispatcher.addTargetedDelegate(&a, 0, true);
    dispatcher.addTargetedDelegate(&b, -129, true);
    dispatcher.addTargetedDelegate(&c, 0, true);
    dispatcher.addTargetedDelegate(&d, -130, false);
    began(finger(1).get());
    EXPECT_EQ(journal, (std::vector<std::string>{"d:began1", "b:began1", "a:began1", "c:began1"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimHidesTheTouchFromLaterDelegates) {
    struct Case {
        bool firstClaims, firstSwallows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, true, {"first:began1"}},
        {true, false, {"first:began1", "second:began1"}},
        {false, true, {"first:began1", "second:began1"}}, // a swallower that does not claim hides nothing
    };
    for (const Case& c : cases) {
        journal.clear();
        TouchDispatcher local;
        Recorder first("first", journal, c.firstClaims), second("second", journal);
        local.addTargetedDelegate(&first, -10, c.firstSwallows);
        local.addTargetedDelegate(&second, 0, true);
        local.touchesBegan({finger(1).get()});
        EXPECT_EQ(journal, c.expected) << "claims " << c.firstClaims << " swallows " << c.firstSwallows;
    }
}

TEST_F(TouchDispatchTest, OnlyClaimersHearMovesAndTheEnd) {
    Recorder watcher("watcher", journal, false), eyes("eyes", journal), grid("grid", journal);
    dispatcher.addTargetedDelegate(&watcher, -200, true);
    dispatcher.addTargetedDelegate(&eyes, -130, false);
    dispatcher.addTargetedDelegate(&grid, -129, true);
    RefPtr<Touch> t = finger(3);
    began(t.get());
    moved(t.get());
    ended(t.get());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"watcher:began3", "eyes:began3", "grid:began3", "eyes:moved3",
                                        "grid:moved3", "eyes:ended3", "grid:ended3"}));
    journal.clear();
    moved(t.get()); // after the end nobody holds the touch
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchDispatchTest, SwallowingClaimerStopsOnlyItsOwnTouches) {
    // "low" claims only finger 1 and swallows; "high" claims finger 2 only because low let it pass.
    Recorder high("high", journal);
    struct Picky : Recorder {
        using Recorder::Recorder;
        bool touchBegan(Touch* t) override { return Recorder::touchBegan(t) && t->getID() == 1; }
    } low("low", journal);
    dispatcher.addTargetedDelegate(&low, -10, true);
    dispatcher.addTargetedDelegate(&high, 0, true);
    RefPtr<Touch> one = finger(1), two = finger(2);
    dispatcher.touchesBegan({one.get(), two.get()});
    dispatcher.touchesMoved({one.get(), two.get()});
    dispatcher.touchesEnded({two.get(), one.get()});
    EXPECT_EQ(journal, (std::vector<std::string>{"low:began1", "low:began2", "high:began2", "low:moved1",
                                                 "high:moved2", "high:ended2", "low:ended1"}));
}

TEST_F(TouchDispatchTest, DelegateRemovedDuringDispatchIsNotCalledAgainAndLosesItsClaims) {
    Recorder first("first", journal, true), second("second", journal), third("third", journal);
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&second, 1, false);
    dispatcher.addTargetedDelegate(&third, 2, false);
    // first removes the one after it and then itself: neither hears anything more of this touch.
    first.onBegan = [&](Touch*) {
        dispatcher.removeDelegate(&second);
        dispatcher.removeDelegate(&first);
    };
    RefPtr<Touch> t = finger(1);
    began(t.get());
    ended(t.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began1", "third:began1", "third:ended1"}));
    EXPECT_FALSE(dispatcher.isRegistered(&first));
    EXPECT_FALSE(dispatcher.isRegistered(&second));
}

TEST_F(TouchDispatchTest, AdditionsAndPriorityChangesApplyAfterTheDispatch) {
    Recorder first("first", journal, false), second("second", journal, false), late("late", journal, false);
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&second, 5, true);
    first.onBegan = [&](Touch*) {
        dispatcher.addTargetedDelegate(&late, -100, true);
        dispatcher.setPriority(-50, &second);
        first.onBegan = nullptr;
    };
    began(finger(1).get());
    began(finger(2).get());
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began1", "second:began1", "late:began2",
                                                 "second:began2", "first:began2"}));
    EXPECT_EQ(dispatcher.getPriority(&second), -50);
}

TEST_F(TouchDispatchTest, IgnoresEverythingWhileDispatchIsOff) {
    Recorder r("r", journal);
    dispatcher.addTargetedDelegate(&r, 0, true);
    dispatcher.setDispatchEvents(false);
    began(finger(1).get());
    EXPECT_TRUE(journal.empty());
    dispatcher.setDispatchEvents(true);
    began(finger(2).get());
    EXPECT_EQ(journal, (std::vector<std::string>{"r:began2"}));
}

TEST_F(TouchDispatchTest, ABeganStartsFreshEvenWhenTheLastEndWasMissed) {
    struct Refuser : Recorder {
        using Recorder::Recorder;
        bool touchBegan(Touch* t) override { return Recorder::touchBegan(t) && accept; }
        bool accept = true;
    } picky("picky", journal);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    RefPtr<Touch> t = finger(1);
    began(t.get());
    dispatcher.setDispatchEvents(false);
    ended(t.get()); // lost, as during a scene transition
    dispatcher.setDispatchEvents(true);
    picky.accept = false;
    began(t.get()); // the same object as a new finger, refused this time
    moved(t.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"picky:began1", "picky:began1"}));
}

// A layer that claims every touch and records its phases.
class ClaimingLayer : public Layer {
public:
    static ClaimingLayer* create() { return createAutoreleased<ClaimingLayer>(); }
    bool touchBegan(Touch* t) override {
        log.push_back("began" + std::to_string(t->getID()));
        return true;
    }
    void touchMoved(Touch* t) override { log.push_back("moved" + std::to_string(t->getID())); }
    void touchEnded(Touch* t) override { log.push_back("ended" + std::to_string(t->getID())); }
    std::vector<std::string> log;
};

class LayerTouchTest : public StageTest {};

TEST_F(LayerTouchTest, TouchEnabledLayerListensOnlyWhileOnTheStage) {
    ClaimingLayer* layer = ClaimingLayer::create();
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-20);
    TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_FALSE(touches->isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(touches->isRegistered(layer));
    EXPECT_EQ(touches->getPriority(layer), -20);

    app.touchDown(0, Vec2(5, 5));
    app.touchDown(1, Vec2(50, 50));
    app.touchMove(1, Vec2(60, 50));
    app.touchUp(0, Vec2(5, 5));
    EXPECT_EQ(layer->log, (std::vector<std::string>{"began0", "began1", "moved1", "ended0"}));

    RefPtr<ClaimingLayer> keep = layer;
    layer->removeFromParent();
    EXPECT_FALSE(touches->isRegistered(layer));
    app.touchUp(1, Vec2(60, 50));
    EXPECT_EQ(layer->log.size(), 4u);
}

// Records where each phase of a touch happened.
class TrackingLayer : public Layer {
public:
    static TrackingLayer* create() { return createAutoreleased<TrackingLayer>(); }
    bool touchBegan(Touch* t) override {
        points.push_back(t->getLocation());
        return true;
    }
    void touchMoved(Touch* t) override { points.push_back(t->getLocation()); }
    void touchEnded(Touch* t) override {
        points.push_back(t->getLocation());
        start = t->getStartLocation();
    }
    std::vector<Vec2> points;
    Vec2 start;
};

TEST_F(LayerTouchTest, TapAndDragDeliverEveryPhaseAtTheGivenPlaces) {
    TrackingLayer* layer = TrackingLayer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    app.tap(Vec2(3, 4));
    EXPECT_EQ(layer->points, (std::vector<Vec2>{Vec2(3, 4), Vec2(3, 4)}));
    layer->points.clear();
    const unsigned frames = director()->getTotalFrames();
    app.drag(Vec2(0, 100), Vec2(40, 0), 4, 2);
    EXPECT_EQ(layer->points, (std::vector<Vec2>{Vec2(0, 100), Vec2(10, 75), Vec2(20, 50), Vec2(30, 25),
                                                Vec2(40, 0), Vec2(40, 0)}));
    EXPECT_EQ(layer->start, Vec2(0, 100));
    EXPECT_EQ(director()->getTotalFrames(), frames + 4);
}

TEST_F(LayerTouchTest, LayerThatDiesWhileRegisteredLeavesNoDelegateBehind) {
    TouchDispatcher* touches = director()->getTouchDispatcher();
    ClaimingLayer* layer = ClaimingLayer::create();
    layer->registerWithTouchDispatcher(); // by hand, off the stage
    EXPECT_TRUE(touches->isRegistered(layer));
    app.step(); // the pool lets go of it
    EXPECT_FALSE(touches->isRegistered(layer));
    app.tap(Vec2(1, 1)); // nothing is called on the dead layer
}

TEST_F(LayerTouchTest, TogglingTouchOnARunningLayerRegistersAtOnce) {
    ClaimingLayer* layer = ClaimingLayer::create();
    scene->addChild(layer);
    TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_FALSE(touches->isRegistered(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(touches->isRegistered(layer));
    layer->setTouchPriority(-128);
    EXPECT_EQ(touches->getPriority(layer), -128);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches->isRegistered(layer));
    app.touchDown(0, Vec2(1, 1));
    app.touchUp(0, Vec2(1, 1));
    EXPECT_TRUE(layer->log.empty());
}

} // namespace
