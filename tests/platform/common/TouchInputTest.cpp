/*
 * Feeds pixels of a 360 x 640 surface into TouchInput and checks what a targeted touch delegate
 * receives, so the path through the director's view and its touch dispatcher is tested too. The
 * fixture starts each test with a fresh director and a registered recorder. Positions go in as
 * pixels with y down and come out in design units with y up.
 */
#include "platform/common/TouchInput.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the dispatcher delivers.
class Recorder : public engine::TargetedTouchDelegate {
public:
    struct Event {
        std::string phase;
        int id;
        engine::Vec2 at;
    };
    std::vector<Event> events;

    // add returns nothing; the comma makes the result true, which claims the touch so that its
    // later phases are delivered here.
    bool touchBegan(engine::Touch* t) override { return add("began", t), true; }
    void touchMoved(engine::Touch* t) override { add("moved", t); }
    void touchEnded(engine::Touch* t) override { add("ended", t); }
    void touchCancelled(engine::Touch* t) override { add("cancelled", t); }

private:
    void add(const char* phase, engine::Touch* t) { events.push_back({phase, t->getID(), t->getLocation()}); }
};

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::View* view = engine::Director::getInstance()->getView();
        view->setFrameSize(360, 640);
        // 360 / 640 is 0.5625 pixels per design unit, and 640 / 0.5625 = 1137.78, so both axes
        // share one scale and NoBorder crops nothing.
        view->setDesignResolutionSize(640, 1137.7778f, engine::ResolutionPolicy::NoBorder);
        engine::Director::getInstance()->setView(view);
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, false);
    }
    void TearDown() override {
        // Must come before the reset, while the director that holds the registration is still the
        // current one.
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&recorder);
        engine::Director::reset();
    }
    void expectEvent(size_t i, const char* phase, int id, float x, float y) {
        // Guards the index below. A failed ASSERT leaves only this helper, and the test itself
        // goes on.
        ASSERT_LT(i, recorder.events.size());
        const auto& e = recorder.events[i];
        EXPECT_EQ(e.phase, phase) << i;
        EXPECT_EQ(e.id, id) << i;
        EXPECT_NEAR(e.at.x, x, 0.05) << i;
        EXPECT_NEAR(e.at.y, y, 0.05) << i;
    }
    Recorder recorder;
    platform::TouchInput input;
};

TEST_F(TouchInputTest, SurfacePixelsBecomeWorldCoordinatesWithYUp) {
    input.down(-1, {270, 100});
    input.move(-1, {180, 320});
    input.up(-1, {0, 640});
    ASSERT_EQ(recorder.events.size(), 3u);
    // 270 / 0.5625 = 480, and (640 - 100) / 0.5625 = 960 measured from the bottom edge.
    expectEvent(0, "began", 0, 480, 960);
    expectEvent(1, "moved", 0, 320, 568.89f);
    expectEvent(2, "ended", 0, 0, 0);
}

TEST_F(TouchInputTest, SeveralFingersGetTheLowestFreeIds) {
    input.down(100, {0, 0});
    input.down(200, {10, 0});
    // Finger 200 keeps id 1 although the lower id is now free; ids do not move while a finger is
    // down.
    input.up(100, {0, 0});
    input.down(300, {20, 0}); // takes id 0 again
    input.move(200, {30, 0});
    input.move(999, {30, 0}); // never went down: ignored
    input.up(999, {30, 0});
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& e : recorder.events) seen.emplace_back(e.phase, e.id);
    std::vector<std::pair<std::string, int>> want = {
        {"began", 0}, {"began", 1}, {"ended", 0}, {"began", 0}, {"moved", 1}};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(input.isDown(200));
    EXPECT_FALSE(input.isDown(100));
}

TEST_F(TouchInputTest, CancelAllEndsEveryFingerOnce) {
    input.down(1, {0, 0});
    input.down(2, {0, 0});
    input.cancelAll();
    input.cancelAll();
    input.up(1, {0, 0});
    // Two began and two cancelled: the second cancelAll and the late up find no finger and deliver
    // nothing.
    ASSERT_EQ(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events[2].phase, "cancelled");
    EXPECT_EQ(recorder.events[3].phase, "cancelled");
    EXPECT_FALSE(input.isDown(1));
}

} // namespace
