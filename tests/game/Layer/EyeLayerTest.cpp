// EyeLayer: the eye's gains and clamps, rest on lift and on the left edge, and touches left to the other
// listeners.
#include "tests/support/StageTest.h"

#include "Classes/Layer/EyeLayer.h"
#include "engine/input/TouchDispatcher.h"

using engine::Vec2;

namespace {

// Eyes resting at (100, 100) and a swallowing listener below the eye layer.
class EyeLayerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        eye = blankSprite(40, 20);
        // The eye is at its resting place before the layer receives it; the tests expect it back
        // at this point.
        eye->setPosition(100, 100);
        scene->addChild(eye);
        eyes = EyeLayer::createOne();
        ASSERT_NE(eyes, nullptr);
        eyes->setEye(eye);
        scene->addChild(eyes, 20);
        // Priority 0 comes after the eye layer, so this listener sees just what that layer lets
        // through.
        below = TouchRecorder::create(0);
        scene->addChild(below);
    }

    engine::Sprite* eye = nullptr;
    EyeLayer* eyes = nullptr;
    TouchRecorder* below = nullptr;
};

TEST_F(EyeLayerTest, TheEyeShiftsAFractionOfTheWayToTheFingerAndAtMostFive) {
    struct Case {
        Vec2 finger, eye;
    };
    // The shift is 1/64 of the horizontal and 1/96 of the vertical distance, held to 5 either way.
    // From (100, 100) the finger at (120, 196) gives 20 / 64 = 0.3125 and 96 / 96 = 1, while 900 /
    // 64 is cut to 5. A finger at x = 0 means rest, yet x = -1000 still rolls the eye.
    for (const Case c : {Case{Vec2(1000, 100), Vec2(105, 100)}, Case{Vec2(120, 196), Vec2(100.3125f, 101)},
                         Case{Vec2(-1000, -1000), Vec2(95, 95)}, Case{Vec2(0, 700), Vec2(100, 100)},
                         Case{Vec2(36, 4), Vec2(99, 99)}}) {
        SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
        eyes->rollEyes(c.finger);
        EXPECT_EQ(eye->getPosition(), c.eye);
    }
}

TEST_F(EyeLayerTest, TheEyeFollowsAMovingFingerAndRestsWhenItLifts) {
    app.touchDown(1, Vec2(500, 500));
    app.touchMove(1, Vec2(1000, 100));
    EXPECT_EQ(eye->getPosition(), Vec2(105, 100));
    app.touchMove(1, Vec2(120, 196));
    EXPECT_EQ(eye->getPosition(), Vec2(100.3125f, 101));
    app.touchMove(1, Vec2(0, 500));
    EXPECT_EQ(eye->getPosition(), Vec2(100, 100)) << "the left edge means rest";
    // Moves the eye off its rest again, since otherwise the lift would have nothing to undo.
    app.touchMove(1, Vec2(1000, 100));
    app.touchUp(1, Vec2(1000, 100));
    EXPECT_EQ(eye->getPosition(), Vec2(100, 100));
    // A second finger repeats the drag to show that a cancelled touch rests the eye just as a
    // lifted one does.
    app.touchDown(2, Vec2(500, 500));
    app.touchMove(2, Vec2(1000, 100));
    app.touchCancel(2);
    EXPECT_EQ(eye->getPosition(), Vec2(100, 100));
}

TEST_F(EyeLayerTest, OtherListenersStillReceiveEveryTouch) {
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    EXPECT_EQ(touches->getPriority(eyes), EyeLayer::kTouchPriority);
    app.touchDown(1, Vec2(500, 500));
    app.touchMove(1, Vec2(1000, 100));
    app.touchUp(1, Vec2(1000, 100));
    // A count of one for each phase shows that the eye layer neither swallows a touch nor causes
    // it to be delivered twice.
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(below->moved, 1);
    EXPECT_EQ(below->ended, 1);
    EXPECT_EQ(eye->getPosition(), Vec2(100, 100));
    // Without this reference the removal could destroy the layer before the dispatcher is asked
    // about it.
    engine::RefPtr<EyeLayer> keep(eyes);
    eyes->removeFromParent();
    EXPECT_FALSE(touches->isRegistered(eyes));
}

} // namespace
