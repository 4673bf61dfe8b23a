// Actions and timers on the virtual clock: frame-exact timing, exact end values, and call-backs that change
// the running actions.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Scheduler.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Puts one plain node on the running scene of StageTest; the tests run their actions and timers on
// it and step the virtual clock, where 60 frames make one second.
class ActionTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps frames one by one; returns the frame (1-based) on which `flag` first became true, 0 if never.
    int frameWhen(const bool& flag, int maxFrames) {
        // The flag is read after each step, so a call-back that fires during the very first frame
        // gives 1 and leaves 0 free to mean that it never fired.
        for (int f = 1; f <= maxFrames; ++f) {
            app.step();
            if (flag) return f;
        }
        return 0;
    }
    Node* node = nullptr;
};

TEST_F(ActionTest, DelayThenCallbackFiresOnTheExactFrame) {
    struct Case {
        float delay;
        int frame;
    };
    // Delays turn into frames at 60 per second: 0.5 s is 30, 1.2 s is 72, 0.3 s is 18. A delay of
    // zero still needs frame 1, because actions advance only when a frame is stepped.
    for (Case c : {Case{0.5f, 30}, Case{1.2f, 72}, Case{0.3f, 18}, Case{0.f, 1}}) {
        bool fired = false;
        node->runAction(
            Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] { fired = true; })}));
        EXPECT_EQ(frameWhen(fired, 200), c.frame) << "delay " << c.delay;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, SequenceOfScaleTosReachesExactValuesOnTheirFrames) {
    node->runAction(Sequence::create(
        {ScaleTo::create(0.25f, 1.3f), ScaleTo::create(0.25f, 0.7f, 0.9f), ScaleTo::create(0.5f, 1.0f)}));
    struct Expect {
        int frame;
        float sx, sy;
    };
    // The frames are running totals of the durations: 0.25 s ends at 15, another 0.25 s at 30 and
    // the last 0.5 s at 60. The loop therefore steps by the difference, 15, 15 and 30 frames.
    const Expect stops[] = {{15, 1.3f, 1.3f}, {30, 0.7f, 0.9f}, {60, 1.0f, 1.0f}};
    int frame = 0;
    for (const Expect& e : stops) {
        app.step(e.frame - frame);
        frame = e.frame;
        // Compared without a tolerance: an action that ends must set its target value itself, not
        // a value interpolated close to it.
        EXPECT_EQ(node->getScaleX(), e.sx) << "frame " << frame;
        EXPECT_EQ(node->getScaleY(), e.sy) << "frame " << frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Ten more frames show that the finished sequence no longer touches the scale.
    app.step(10);
    EXPECT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionTest, IntervalActionsInterpolateAndLandOnTheirTargets) {
    node->setPosition(100, 50);
    node->setOpacity(0);
    node->runAction(MoveTo::create(1.0f, Vec2(160, 110)));
    node->runAction(FadeTo::create(1.0f, 200));
    // Half of the second has passed: x is 100 + 60 / 2 = 130, y is 50 + 60 / 2 = 80 and the
    // opacity is half of 200. The opacity may be one off for rounding to a whole number.
    app.step(30);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 80, 1e-3);
    EXPECT_NEAR(node->getOpacity(), 100, 1);
    app.step(30);
    EXPECT_EQ(node->getPosition(), Vec2(160, 110));
    EXPECT_EQ(node->getOpacity(), 200);

    // The move is relative to where the previous one landed, so it ends at 160 - 60 = 100 and 110
    // + 10 = 120.
    node->runAction(MoveBy::create(0.5f, Vec2(-60, 10)));
    node->runAction(FadeOut::create(0.5f));
    app.step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 120));
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(FadeIn::create(0.25f));
    app.step(15);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, CallbacksReceiveTheirNodeAndData) {
    Node* seenN = nullptr;
    Node* seenND = nullptr;
    void* seenData = nullptr;
    int payload = 7;
    node->runAction(
        Sequence::create({CallFuncN::create([&](Node* n) { seenN = n; }), CallFuncND::create(
                                                                              [&](Node* n, void* d) {
                                                                                  seenND = n;
                                                                                  seenData = d;
                                                                              },
                                                                              &payload)}));
    // Both call-backs are instant, so a single frame runs the whole sequence.
    app.step();
    EXPECT_EQ(seenN, node);
    EXPECT_EQ(seenND, node);
    EXPECT_EQ(seenData, &payload);
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershootIntoTheNextCycle) {
    // 0.025 s cycles on 1/60 s frames: 40 call-backs in one second only if no cycle loses its overshoot.
    int calls = 0;
    // One second holds 1 / 0.025 = 40 cycles of 1.5 frames each. If each cycle began afresh on a
    // frame boundary it would take 2 frames, and 60 frames would give just 30 calls.
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.025f), CallFunc::create([&] { ++calls; })})));
    app.step(60);
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST(EaseBounceOutCurve, FollowsTheStandardBounce) {
    struct Point {
        float t, value;
    };
    // Besides the two ends there is one point on each of the four parabolas of the curve, which
    // meet at t = 1/2.75, 2/2.75 and 2.5/2.75. On the first, t = 0.2 gives 7.5625 * 0.04 = 0.3025.
    const Point points[] = {{0, 0},        {0.2f, 0.3025f},      {0.5f, 0.765625f},
                            {0.8f, 0.94f}, {0.95f, 0.98453125f}, {1, 1}};
    for (Point p : points) EXPECT_NEAR(EaseBounceOut::bounceTime(p.t), p.value, 1e-5) << "t " << p.t;
}

TEST_F(ActionTest, EasedMoveOvershootsNothingAndEndsOnTarget) {
    node->setPosition(0, 0);
    node->runAction(EaseBounceOut::create(MoveTo::create(0.5f, Vec2(0, 100))));
    float highest = 0;
    // The height is sampled after each of the 30 frames, since an overshoot in the middle of the
    // move would not show in the end position.
    for (int f = 0; f < 30; ++f) {
        app.step();
        highest = std::max(highest, node->getPositionY());
    }
    EXPECT_LE(highest, 100.0f);
    EXPECT_EQ(node->getPositionY(), 100.0f);
}

TEST_F(ActionTest, StoppingActionsInsideACallbackIsSafe) {
    // The call-back empties the node's action list while the manager is stepping it, which takes
    // away both its own sequence and the scale-to started after it.
    node->runAction(
        Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), ScaleTo::create(0.1f, 3)}));
    node->runAction(ScaleTo::create(0.1f, 2));
    app.step(20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // One frame of the second scale-to, a sixth of its 0.1 s, would already give 1 + 1/6, about
    // 1.17. A scale below 1.1 thus means that neither scale-to took a step.
    EXPECT_LT(node->getScale(), 1.1f) << "the scale-to stopped in the first frame";

    // A call-back that takes its own node off the stage (with clean-up) ends the sequence there.
    bool after = false;
    // The call-back drops the parent's reference, so the test holds its own to be able to ask the
    // node for its parent afterwards.
    RefPtr<Node> keep = node;
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { node->removeFromParent(); }),
                          CallFunc::create([&] { after = true; })}));
    app.step(20);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(ActionTest, ActionStartedInACallbackFirstStepsInTheNextFrame) {
    std::vector<float> scales;
    // Frame 1 runs the call-back and leaves the scale at 1. The two-frame scale-to then takes
    // frame 2 to reach 2, half way from 1 to 3, and frame 3 to reach 3.
    node->runAction(CallFunc::create([&] { node->runAction(ScaleTo::create(2.0f / 60, 3)); }));
    for (int f = 0; f < 3; ++f) {
        app.step();
        scales.push_back(node->getScale());
    }
    EXPECT_EQ(scales[0], 1.0f);
    EXPECT_NEAR(scales[1], 2.0f, 1e-4);
    EXPECT_EQ(scales[2], 3.0f);
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStopped) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(4);
    EXPECT_EQ(node->getActionByTag(4), a);
    node->stopActionByTag(4);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    // The full second the move would have lasted passes, so a move still running would show as x =
    // 10.
    app.step(60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

TEST_F(ActionTest, PausedNodeFreezesItsActionsAndTimers) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // The move covers one unit per frame. The 30 frames before the pause give 30 ticks and x = 30,
    // the paused frames add nothing, and the last 30 bring both to 60.
    app.step(30);
    node->pauseSchedulerAndActions();
    app.step(30);
    EXPECT_EQ(ticks, 30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->resumeSchedulerAndActions();
    app.step(30);
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionTest, TimersFireOnExactFramesAndRepeatAsAsked) {
    std::vector<int> once, every, limited;
    int frame = 0;
    node->scheduleOnce([&](float) { once.push_back(frame); }, "once", 0.5f);
    node->schedule([&](float) { every.push_back(frame); }, "every", 0.25f);
    // The interval is 6 frames and the delay 12, so with two repeats the calls come on frames 12,
    // 18 and 24.
    node->schedule([&](float) { limited.push_back(frame); }, "limited", 0.1f, 0.2f, 2);
    // The loop counts with the variable the call-backs captured by reference, so each one records
    // the number of the frame being stepped.
    for (frame = 1; frame <= 60; ++frame) app.step();
    EXPECT_EQ(once, std::vector<int>{30});
    EXPECT_EQ(every, (std::vector<int>{15, 30, 45, 60}));
    EXPECT_EQ(limited, (std::vector<int>{12, 18, 24}))
        << "first after the delay, then repeat + 1 times in all";
    EXPECT_FALSE(director()->getScheduler()->isScheduled("once", node));
    EXPECT_TRUE(director()->getScheduler()->isScheduled("every", node));
}

TEST_F(ActionTest, TimersMayUnscheduleThemselvesAndOthersDuringTheUpdate) {
    Node* other = Node::create();
    scene->addChild(other);
    int mine = 0, theirs = 0, added = 0;
    node->schedule(
        [&](float) {
            ++mine;
            node->unschedule("self");
            other->unscheduleAllSelectors();
            node->schedule([&](float) { ++added; }, "added");
        },
        "self");
    // Scheduled after the timer that removes it, so in the first update it is still waiting for
    // its turn when it is unscheduled and must not be called.
    other->schedule([&](float) { ++theirs; }, "other");
    app.step(3);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(theirs, 0);
    EXPECT_EQ(added, 2) << "a timer added during an update first runs in the next one";
}

TEST_F(ActionTest, TimeScaleSpeedsUpTimersAndActionsAlike) {
    director()->getScheduler()->setTimeScale(2);
    bool fired = false;
    node->scheduleOnce([&](float) { fired = true; }, "once", 0.5f);
    node->runAction(ScaleTo::create(0.5f, 2));
    // At double speed 15 frames carry 0.5 s of scheduler time, exactly the length of the timer and
    // of the action.
    app.step(15);
    EXPECT_TRUE(fired);
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionTest, OneShotTimerMayScheduleItsKeyAgainFromItsCallback) {
    std::vector<int> frames;
    int frame = 0;
    // The function captures itself by reference to schedule itself again, so it has to outlive its
    // timers. The third call schedules nothing, which is why frame 60 brings no fourth entry.
    std::function<void(float)> again = [&](float) {
        frames.push_back(frame);
        if (frames.size() < 3) node->scheduleOnce(again, "again", 0.25f);
    };
    node->scheduleOnce(again, "again", 0.25f);
    for (frame = 1; frame <= 60; ++frame) app.step();
    EXPECT_EQ(frames, (std::vector<int>{15, 30, 45}));
}

// Adds up the time passed to update, so a test can tell both whether it was called and for how
// long.
class UpdatingNode : public Node {
public:
    static UpdatingNode* create() { return createAutoreleased<UpdatingNode>(); }
    void update(float dt) override { total += dt; }
    double total = 0;
};

TEST_F(ActionTest, ScheduleUpdateCallsUpdateEveryFrameWhileRunning) {
    // The reference keeps the autoreleased node alive through the five frames in which it has no
    // parent.
    RefPtr<UpdatingNode> n = UpdatingNode::create();
    n->scheduleUpdate();
    app.step(5);
    EXPECT_EQ(n->total, 0) << "not on the stage yet";
    scene->addChild(n.get());
    // Six frames of 1/60 s add up to 0.1. The total staying there after unscheduleUpdate shows
    // that the calls have stopped.
    app.step(6);
    EXPECT_NEAR(n->total, 0.1, 1e-6);
    n->unscheduleUpdate();
    app.step(6);
    EXPECT_NEAR(n->total, 0.1, 1e-6);
}

} // namespace
