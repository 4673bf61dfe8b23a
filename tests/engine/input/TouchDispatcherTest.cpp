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
    // The answer to a began is fixed by claims, so a recorder built with false still journals each
    // began it is asked about but is due nothing further of that touch. The journal is held by
    // reference and must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& journal, bool claims = true)
        : _name(std::move(name)), _journal(journal), _claims(claims) {}

    std::function<void(Touch*)> onBegan; // runs inside touchBegan, before the answer

    bool touchBegan(Touch* t) override {
        // Noted before the hook runs, so the journal keeps the order of the calls even when the
        // hook removes delegates. _claims is read after the hook, so a hook may unregister this
        // recorder but must not destroy it.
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

// Drives a dispatcher of its own by direct calls, with no stage, layers or frames, so what reaches
// the journal comes from the dispatcher's rules alone.
class TouchDispatchTest : public ::testing::Test {
protected:
    void began(Touch* t) { dispatcher.touchesBegan({t}); }
    void moved(Touch* t) { dispatcher.touchesMoved({t}); }
    void ended(Touch* t) { dispatcher.touchesEnded({t}); }

    // Hold the result in a RefPtr when a touch goes through several phases, since the same object
    // has to be passed each time. Used inline, the temporary lasts to the end of the full
    // expression, which covers the one dispatch call.
    RefPtr<Touch> finger(int id) { return RefPtr<Touch>(Touch::create(id, Vec2(10, 10))); }

    std::vector<std::string> journal;
    TouchDispatcher dispatcher;
    // No frame runs in this fixture to empty the pool, so it is drained here, while the dispatcher
    // and the journal still exist.
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
};

TEST_F(TouchDispatchTest, AsksLowerPriorityFirstAndTiesInRegistrationOrder) {
    // All four refuse the touch, so nobody can swallow it and the journal shows the complete
    // order: -130, -129, then the two at 0, a before c because a was added first.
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
        // A new dispatcher for each case, so the recorders of the case before are not asked again.
        TouchDispatcher local;
        Recorder first("first", journal, c.firstClaims), second("second", journal);
        local.addTargetedDelegate(&first, -10, c.firstSwallows);
        local.addTargetedDelegate(&second, 0, true);
        local.touchesBegan({finger(1).get()});
        EXPECT_EQ(journal, c.expected) << "claims " << c.firstClaims << " swallows " << c.firstSwallows;
    }
}

TEST_F(TouchDispatchTest, OnlyClaimersHearMovesAndTheEnd) {
    // The watcher is registered as a swallower but refuses, so the touch passes on. The eyes claim
    // without swallowing, so the grid is asked too, and one touch ends up with two holders that
    // are called in priority order.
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
        // The base call comes first so that the refused finger 2 is journaled as well; with the
        // operands swapped, "low:began2" would be missing.
        bool touchBegan(Touch* t) override { return Recorder::touchBegan(t) && t->getID() == 1; }
    } low("low", journal);
    dispatcher.addTargetedDelegate(&low, -10, true);
    // Despite its name this one is asked last: 0 comes after -10.
    dispatcher.addTargetedDelegate(&high, 0, true);
    RefPtr<Touch> one = finger(1), two = finger(2);
    dispatcher.touchesBegan({one.get(), two.get()});
    dispatcher.touchesMoved({one.get(), two.get()});
    // Given in reverse on purpose: the ends are delivered in the order of the list, so
    // "high:ended2" comes before "low:ended1".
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
        // At priority 1 the second would be asked next in this very dispatch. The third, at 2,
        // must still get its turn although two entries before it are gone.
        dispatcher.removeDelegate(&second);
        // The recorder still returns true after this. That answer must not become a claim, or
        // "first:ended1" would show up in the journal.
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
    // Both changes would alter the order of the running dispatch if they took effect at once.
    // Touch 1 still goes first, second without late; touch 2 goes by the new priorities: late at
    // -100, second at -50, first at 0.
    first.onBegan = [&](Touch*) {
        dispatcher.addTargetedDelegate(&late, -100, true);
        dispatcher.setPriority(-50, &second);
        // Keeps touch 2 from adding late a second time. It has to stay the last statement, because
        // the assignment destroys the closure that is running, along with its captures.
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
    // A touch that begins while dispatch is off is dropped, not queued: switching dispatch on
    // again brings only finger 2.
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
        // Lets one delegate claim the first began and refuse the second, which the fixed answer of
        // a plain Recorder cannot do.
        bool accept = true;
    } picky("picky", journal);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    RefPtr<Touch> t = finger(1);
    began(t.get());
    dispatcher.setDispatchEvents(false); // as during a scene transition: the held touch is taken away
    ended(t.get());                      // lost
    dispatcher.setDispatchEvents(true);
    picky.accept = false;
    began(t.get()); // the same object as a new finger, refused this time
    // Had the claim from the first began outlived the switch-off, this would add "picky:moved1".
    moved(t.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"picky:began1", "picky:cancelled1", "picky:began1"}));
}

TEST_F(TouchDispatchTest, AModalDelegateCancelsOnlyTheTouchesHeldByDelegatesAskedAfterIt) {
    // None of the four swallows, so all of them hold the touch when the modal delegate arrives.
    Recorder eyes("eyes", journal), older("older", journal), menu("menu", journal), scene("scene", journal);
    dispatcher.addTargetedDelegate(&eyes, -130, false);
    dispatcher.addTargetedDelegate(&older, -129, false);
    dispatcher.addTargetedDelegate(&menu, -128, false);
    dispatcher.addTargetedDelegate(&scene, -20, false);
    RefPtr<Touch> held = finger(1);
    began(held.get());
    Recorder modal("modal", journal);
    journal.clear();
    // It shares -129 with older, and ties go by registration, so older counts as asked before it
    // and keeps its touch. Menu at -128 and scene at -20 come after it and are cancelled during
    // this call, without waiting for another event.
    dispatcher.addModalDelegate(&modal, -129);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu:cancelled1", "scene:cancelled1"}));
    journal.clear();
    moved(held.get());
    ended(held.get());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"eyes:moved1", "older:moved1", "eyes:ended1", "older:ended1"}));
    journal.clear();
    began(finger(2).get()); // a new touch stops at the modal delegate
    EXPECT_EQ(journal, (std::vector<std::string>{"eyes:began2", "older:began2", "modal:began2"}));
}

TEST_F(TouchDispatchTest, EachTouchIsCancelledOnceWhicheverWayItIsTakenAway) {
    Recorder holder("holder", journal);
    dispatcher.addTargetedDelegate(&holder, 0, true);
    RefPtr<Touch> one = finger(1), two = finger(2);
    dispatcher.touchesBegan({one.get(), two.get()});
    dispatcher.touchesCancelled({one.get()}); // by the platform
    dispatcher.removeDelegate(&holder);       // the other one by the removal
    // Neither touch has a holder by now: finger 1 lost it to the platform's cancel, finger 2 to
    // the removal, so these ends reach nobody.
    dispatcher.touchesEnded({one.get(), two.get()});
    EXPECT_EQ(journal, (std::vector<std::string>{"holder:began1", "holder:began2", "holder:cancelled1",
                                                 "holder:cancelled2"}));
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

// Here touches enter through the app and pass the director's own dispatcher, so registration
// follows the layer's place on the stage.
class LayerTouchTest : public StageTest {};

TEST_F(LayerTouchTest, TouchEnabledLayerListensOnlyWhileOnTheStage) {
    ClaimingLayer* layer = ClaimingLayer::create();
    // Enabled while off the stage, the layer only remembers the wish and its priority. Both reach
    // the dispatcher when addChild puts it on the running scene.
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

    // The log is read after the layer has left its parent, so the test needs a reference of its
    // own.
    RefPtr<ClaimingLayer> keep = layer;
    layer->removeFromParent();
    EXPECT_FALSE(touches->isRegistered(layer));
    // Finger 1 was still down at the removal. Its lift must not arrive, so the log stays at
    // began0, began1, moved1 and ended0.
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
    // Four steps from (0, 100) to (40, 0) move by (10, -25) each, one frame per step. The lift
    // repeats the last place, which gives six points: one began, four moves and one end.
    app.drag(Vec2(0, 100), Vec2(40, 0), 4, 2);
    EXPECT_EQ(layer->points, (std::vector<Vec2>{Vec2(0, 100), Vec2(10, 75), Vec2(20, 50), Vec2(30, 25),
                                                Vec2(40, 0), Vec2(40, 0)}));
    EXPECT_EQ(layer->start, Vec2(0, 100));
    EXPECT_EQ(director()->getTotalFrames(), frames + 4);
}

TEST_F(LayerTouchTest, LayerThatDiesWhileRegisteredLeavesNoDelegateBehind) {
    TouchDispatcher* touches = director()->getTouchDispatcher();
    ClaimingLayer* layer = ClaimingLayer::create();
    // Without entering the stage there is no exit to undo this registration, so it has to go when
    // the layer is destroyed.
    layer->registerWithTouchDispatcher(); // by hand, off the stage
    EXPECT_TRUE(touches->isRegistered(layer));
    app.step(); // the pool lets go of it
    // The pointer dangles from here on and serves only as the address to look up.
    EXPECT_FALSE(touches->isRegistered(layer));
    app.tap(Vec2(1, 1)); // nothing is called on the dead layer
}

TEST_F(LayerTouchTest, AnUnreachableLayerIsNotAskedAndTheLayerBelowTakesTheTouch) {
    struct Case {
        const char* name;
        std::function<void(Layer* parent, ClaimingLayer* top)> hide;
    };
    const Case cases[] = {
        {"hidden", [](Layer*, ClaimingLayer* top) { top->setVisible(false); }},
        {"ancestor hidden", [](Layer* parent, ClaimingLayer*) { parent->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New layers in each round start with empty logs.
        Layer* parent = Layer::create();
        ClaimingLayer* top = ClaimingLayer::create();
        top->setTouchEnabled(true);
        top->setTouchPriority(-10);
        ClaimingLayer* below = ClaimingLayer::create();
        below->setTouchEnabled(true);
        parent->addChild(top);
        scene->addChild(parent);
        scene->addChild(below);
        c.hide(parent, top);
        app.tap(Vec2(5, 5));
        EXPECT_TRUE(top->log.empty());
        EXPECT_EQ(below->log, (std::vector<std::string>{"began0", "ended0"}));
        // Layers left on the scene would still listen in the next round, and the old one below
        // could take the tap meant for the new one.
        parent->removeFromParent();
        below->removeFromParent();
    }
}

TEST_F(LayerTouchTest, TogglingTouchOnARunningLayerRegistersAtOnce) {
    ClaimingLayer* layer = ClaimingLayer::create();
    scene->addChild(layer);
    TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_FALSE(touches->isRegistered(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(touches->isRegistered(layer));
    // The layer is already registered, so the new priority has to reach the dispatcher right away,
    // not at the next registration.
    layer->setTouchPriority(-128);
    EXPECT_EQ(touches->getPriority(layer), -128);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches->isRegistered(layer));
    app.touchDown(0, Vec2(1, 1));
    app.touchUp(0, Vec2(1, 1));
    EXPECT_TRUE(layer->log.empty());
}

// Claims every touch and writes each phase as "<phase><finger>".
class JournalLayer : public Layer {
public:
    static JournalLayer* create() {
        auto* layer = createAutoreleased<JournalLayer>();
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(Touch* t) override { return note("began", t); }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override { note("ended", t); }
    void touchCancelled(Touch* t) override { note("cancelled", t); }
    std::vector<std::string> log;

private:
    // Returns true so that touchBegan can journal and claim in one expression; the other phases
    // ignore the result.
    bool note(const char* phase, Touch* t) {
        log.push_back(phase + std::to_string(t->getID()));
        return true;
    }
};

// A layer that covers everything asked after it, as a dialog does.
class ModalLayer : public Layer {
public:
    static ModalLayer* create() {
        auto* layer = createAutoreleased<ModalLayer>();
        layer->setTouchPriority(-200);
        layer->setTouchEnabled(true);
        return layer;
    }
    // This override makes the layer modal: entering the stage registers it through
    // addModalDelegate, which cancels touches held by delegates asked after it. At -200 that takes
    // in the journal layer, which keeps its default priority.
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addModalDelegate(this, getTouchPriority());
    }
    bool touchBegan(Touch*) override { return true; }
};

TEST_F(LayerTouchTest, ATouchTakenAwayFromItsHolderIsCancelledOnceAndNeverEnded) {
    struct Case {
        const char* how;
        std::function<void(Scene*, Layer* parent, JournalLayer* holder)> takeAway;
        // Hiding a layer tells the dispatcher nothing by itself, so those two cases are false:
        // their cancel may wait for a later event or frame, and only the final journal is checked.
        bool atOnce; // cancelled before any further event or frame
    };
    const Case cases[] = {
        {"removed", [](Scene*, Layer*, JournalLayer* h) { h->removeFromParent(); }, true},
        {"touch disabled", [](Scene*, Layer*, JournalLayer* h) { h->setTouchEnabled(false); }, true},
        {"hidden", [](Scene*, Layer*, JournalLayer* h) { h->setVisible(false); }, false},
        {"ancestor hidden", [](Scene*, Layer* p, JournalLayer*) { p->setVisible(false); }, false},
        {"ancestor left the stage", [](Scene* s, Layer* p, JournalLayer*) { s->removeChild(p); }, true},
        {"modal layer above", [](Scene* s, Layer*, JournalLayer*) { s->addChild(ModalLayer::create()); },
         true},
        {"hidden by a timer",
         [this](Scene*, Layer*, JournalLayer* h) {
             // The timer fires halfway through the 0.1 s, so frames follow the hiding and bring
             // the cancel before the check, unlike the plain hidden case.
             h->scheduleOnce([h](float) { h->setVisible(false); }, "hide", 0.05f);
             app.advance(0.1);
         },
         true},
        {"scene replaced",
         [this](Scene*, Layer*, JournalLayer*) {
             director()->replaceScene(Scene::create());
             // A replacement takes effect at the next frame, so without this step the old scene
             // would still be running at the check.
             app.step();
         },
         true},
    };
    for (const Case& c : cases) {
        for (int fingers : {1, 2}) {
            SCOPED_TRACE(std::string(c.how) + ", fingers " + std::to_string(fingers));
            // Each round needs an engine with no touches or scenes from the last one. The reset
            // also drops the fixture's scene and the frame size, so the size is set again and a
            // stage of its own is built.
            Director::reset();
            app.setFrameSize();
            Scene* stage = Scene::create();
            director()->runWithScene(stage);
            app.step();
            Layer* parent = Layer::create();
            stage->addChild(parent);
            // The holder's log is read after it has been removed or its scene replaced, so the
            // reference here keeps it alive.
            RefPtr<JournalLayer> holder(JournalLayer::create());
            parent->addChild(holder.get());

            std::vector<std::string> held, cancelled;
            for (int f = 0; f < fingers; ++f) {
                app.touchDown(f, Vec2(10 + 50 * f, 10));
                app.touchMove(f, Vec2(20 + 50 * f, 10));
                held.push_back("began" + std::to_string(f));
                held.push_back("moved" + std::to_string(f));
                cancelled.push_back("cancelled" + std::to_string(f));
            }
            c.takeAway(stage, parent, holder.get());
            if (c.atOnce) {
                // One finger gives began, moved and cancelled, so 3 entries; two fingers give 6.
                EXPECT_EQ(holder->log.size(), held.size() + cancelled.size());
            }
            // The fingers go on moving and lift as real ones would. None of this may reach the
            // holder as a move or an end; for a hidden layer it is at the latest here or in the
            // step below that the cancel arrives.
            for (int f = 0; f < fingers; ++f) {
                app.touchMove(f, Vec2(30 + 50 * f, 10));
                app.touchUp(f, Vec2(30 + 50 * f, 10));
            }
            app.step();
            std::vector<std::string> expected = held;
            // The cancels come in one block after both fingers' entries, in finger order: began0,
            // moved0, began1, moved1, cancelled0, cancelled1.
            expected.insert(expected.end(), cancelled.begin(), cancelled.end());
            EXPECT_EQ(holder->log, expected);
        }
    }
}

TEST_F(LayerTouchTest, AnInstantSwitchGivesTheNewSceneNoEarlierTouchAndAMomentToSettle) {
    scene->addChild(JournalLayer::create());
    app.touchDown(0, Vec2(10, 10));
    Scene* next = Scene::create();
    RefPtr<JournalLayer> fresh(JournalLayer::create());
    next->addChild(fresh.get());
    director()->replaceScene(next);
    app.step();
    // The finger went down on the old scene, so its move and lift belong to nobody in the new one.
    app.touchMove(0, Vec2(20, 10));
    app.touchUp(0, Vec2(20, 10));
    app.tap(Vec2(10, 10)); // a quick second tap meant for the old scene
    EXPECT_TRUE(fresh->log.empty());
    // Once the double-tap time has run out, a tap on the same spot is an ordinary one and is
    // heard.
    app.advance(TouchDispatcher::kDoubleTapSeconds);
    app.tap(Vec2(10, 10));
    EXPECT_EQ(fresh->log, (std::vector<std::string>{"began0", "ended0"}));
}

// Only what continues the gesture that switched scenes is kept from the new scene: the second tap of a double
// tap on the switching tap. Any other touch reaches it from its first frame.
TEST_F(LayerTouchTest, AfterASwitchOnlyTheSecondTapOfADoubleTapIsKeptFromTheNewScene) {
    struct Case {
        const char* what;
        // Frames from the switching tap to the second one; the first is the frame of the switch.
        int frames;
        Vec2 second;
        bool heard;
    };
    const float slop = TouchDispatcher::kDoubleTapDistance;
    // Frames last 1/60 s. The product is rounded because a float just below a whole number would
    // lose a frame if cut off, and the two time cases sit exactly on either side of this limit.
    const int doubleTapFrames = int(std::lround(TouchDispatcher::kDoubleTapSeconds * 60));
    // The cases straddle both limits: one unit inside and outside the distance, and the last frame
    // inside the time and the one after it. A tap is kept away only when it is near and early at
    // once.
    const Case cases[] = {
        {"a second tap on the spot at once", 1, Vec2(100, 100), false},
        {"a second tap just within the slop", 2, Vec2(100 + slop - 1, 100), false},
        {"a second tap at the end of the double-tap time", doubleTapFrames, Vec2(100, 100), false},
        {"a tap elsewhere at once", 1, Vec2(100 + slop + 1, 100), true},
        {"a tap on the spot after the double-tap time", doubleTapFrames + 1, Vec2(100, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one engine, so from the second round on this tap lands on the previous
        // round's scene. That does not disturb the checks, as each round reads the log of its own
        // fresh layer.
        app.tap(Vec2(100, 100)); // the tap that switches
        Scene* next = Scene::create();
        RefPtr<JournalLayer> fresh(JournalLayer::create());
        next->addChild(fresh.get());
        director()->replaceScene(next);
        // The first of these frames makes the switch, so even with 1 the second tap finds the new
        // scene running.
        app.step(c.frames);
        app.tap(c.second);
        const std::vector<std::string> tapped{"began0", "ended0"};
        EXPECT_EQ(fresh->log, c.heard ? tapped : std::vector<std::string>());
        app.tap(c.second);
        // This matters for the cases where the second tap was kept away: one tap is held back, not
        // a series. Where the second was heard, the log is filled already.
        EXPECT_FALSE(fresh->log.empty()) << "a third tap is a tap of its own";
    }
}

TEST_F(LayerTouchTest, AFingerDownAtASwitchReachesNobodyAndItsLiftIsTheTapASecondOneWouldFollow) {
    app.touchDown(0, Vec2(10, 10));
    Scene* next = Scene::create();
    RefPtr<JournalLayer> fresh(JournalLayer::create());
    next->addChild(fresh.get());
    director()->pushScene(next);
    app.step();
    // Finger 1 comes down far from the carried finger, so it is heard in the very frame of the
    // switch while finger 0 is still held.
    app.tap(Vec2(400, 400), 1);
    EXPECT_EQ(fresh->log, (std::vector<std::string>{"began1", "ended1"})) << "another finger reaches it";
    // Time passes with the finger still down, so that the tap below is judged by the lift and not
    // by the switch long before it.
    app.advance(1);
    app.touchMove(0, Vec2(30, 10));
    app.touchUp(0, Vec2(30, 10));
    app.step();
    // One frame after the lift and 10 units from it, this counts as the second tap of a double tap
    // and is kept away.
    app.tap(Vec2(40, 10));
    EXPECT_EQ(fresh->log.size(), 2u) << "the carried finger and a double tap on its lift reach nobody";
    app.step();
    // The one tap has been held back, so this one is heard and adds its began and ended: 2 + 2 =
    // 4.
    app.tap(Vec2(40, 10));
    EXPECT_EQ(fresh->log.size(), 4u);
}

} // namespace
