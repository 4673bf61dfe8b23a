// Scroll views: animated offset changes land on the exact frame, drags move the content only along the
// direction, inertia after a drag, the spring back into range, clipping to the view, and parent-fed touches.
#include "tests/support/WidgetSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Moves a 200 × 100 view over a 1000 × 100 strip by offset calls and simulated drags, steps
// frames, and compares the container's offset with worked values. The offset's x is 0 with the
// strip's left end in view and -800 with its right end, so a finger going left makes it more
// negative. The move that passes the threshold starts a drag without shifting the content, so
// expected offsets count from the next move. Counter is the view's delegate and tallies its
// notifications, which shows when scrolling has really stopped.
class Counter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0, zooms = 0;
};

class ScrollViewTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // A 200 × 100 window at (100, 100) onto a 1000 × 100 strip.
        view = ScrollView::create(Size(200, 100));
        view->setContentSize(Size(1000, 100));
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setPosition(100, 100);
        view->setDelegate(&counter);
        scene->addChild(view);
    }
    // Sends one move per frame, evenly spaced. The last move already reaches the end point, so the
    // release adds no travel and follows moves that are still fresh, which is what gives the
    // content its inertia.
    void drag(Vec2 from, Vec2 to, int steps) {
        app.touchDown(1, from);
        for (int i = 1; i <= steps; ++i) {
            app.touchMove(1, from + (to - from) * (static_cast<float>(i) / steps));
            app.step();
        }
        app.touchUp(1, to);
    }
    Counter counter;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, TheViewSizeIsTheNodeSizeAndTheContentSizeTheContainers) {
    EXPECT_EQ(view->getViewSize(), Size(200, 100));
    EXPECT_EQ(view->getContentSize(), Size(1000, 100));
    // Called through Node the same name gives the view's size, so code holding a Node* sees the
    // window and not the strip.
    EXPECT_EQ(static_cast<Node*>(view)->getContentSize(), Size(200, 100));
    // View size less content size: 200 - 1000 = -800 across and 100 - 100 = 0 up.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-800, 0));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnAnimatedOffsetChangeReachesItsTargetOnTheExactFrame) {
    // Frames are seconds × 60: 0.5 gives 30 and 0.25 gives 15.
    struct Case {
        float seconds;
        int frames;
    };
    for (const Case c : {Case{0.5f, 30}, Case{ScrollView::kAnimationDuration, 9}, Case{0.25f, 15}}) {
        SCOPED_TRACE(c.seconds);
        // Back to the start without animation, since the previous case left the content at the
        // target.
        view->setContentOffset(Vec2(0, 0));
        const Vec2 target(-333.5f, 0);
        if (c.seconds == ScrollView::kAnimationDuration)
            view->setContentOffset(target, true);
        else
            view->setContentOffsetInDuration(target, c.seconds);
        // One frame short of the end the offset must still lie strictly between start and target,
        // so arriving early fails as well as arriving late.
        app.step(c.frames - 1);
        const float before = view->getContentOffset().x;
        EXPECT_LT(before, 0);
        EXPECT_GT(before, target.x);
        app.step();
        EXPECT_EQ(view->getContentOffset(), target);
        const int scrolls = counter.scrolls;
        app.step(3);
        EXPECT_EQ(view->getContentOffset(), target);
        EXPECT_EQ(counter.scrolls, scrolls) << "no more notifications after the move";
    }
}

TEST_F(ScrollViewTest, ANonAnimatedOffsetIsClampedUnlessBounceable) {
    // Outside the range on both axes, yet kept as given: a view bounces until told otherwise.
    view->setContentOffset(Vec2(50, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(50, 30));
    view->setBounceable(false);
    view->setContentOffset(Vec2(50, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(-5000, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(-800, 0));
    EXPECT_GT(counter.scrolls, 0);
}

TEST_F(ScrollViewTest, ADragMovesTheContentAlongTheDirectionOnly) {
    app.touchDown(1, Vec2(250, 150));
    app.touchMove(1, Vec2(245, 150)); // under the threshold: nothing moves yet
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    app.touchMove(1, Vec2(240, 150)); // passes the threshold; that travel is not applied
    EXPECT_TRUE(view->isTouchMoved());
    // From 240 to 200 is 40 to the left; the 20 upwards are dropped because the direction is
    // horizontal.
    app.touchMove(1, Vec2(200, 170));
    EXPECT_EQ(view->getContentOffset(), Vec2(-40, 0));
    EXPECT_TRUE(view->isDragging());
    view->setTouchMoved(false); // what a subclass does to stop the inertia
    app.touchUp(1, Vec2(200, 170));
    app.step(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-40, 0));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, AFlingCarriesOnAndSlowsDown) {
    // Seven moves of 20 points each, the first of which only starts the drag.
    drag(Vec2(290, 150), Vec2(150, 150), 7);
    const float released = view->getContentOffset().x;
    app.step();
    const float next = view->getContentOffset().x;
    EXPECT_LT(next, released) << "the content keeps moving after the finger lifts";
    app.step(300);
    const float rest = view->getContentOffset().x;
    EXPECT_LT(rest, next);
    EXPECT_GE(rest, -800);
    // The comparison is exact, so the inertia has to end at some point instead of shrinking for
    // ever.
    app.step(10);
    EXPECT_EQ(view->getContentOffset().x, rest) << "and comes to rest";
}

// The coast follows the finger's speed over its last moves, not the size of the last event: a window may send
// several moves a frame, a phone one.
TEST_F(ScrollViewTest, ACoastGoesAsFarAsTheFingersSpeedCarriesIt) {
    // A frame is a sixtieth of a second, so 120 points in 6 frames are 1200 points a second, and
    // in 12 frames 600. Splitting the same travel into 4 moves a frame must not change the speed,
    // and resting for 10 frames must bring it to zero.
    struct Case {
        const char* name;
        int frames, movesPerFrame, restFrames;
        float coast; // travel after the finger lifts: speed x kGlideSeconds
    };
    const Case cases[] = {{"120 points in 6 frames", 6, 1, 0, 1200 * ScrollView::kGlideSeconds},
                          {"the same in 12 frames", 12, 1, 0, 600 * ScrollView::kGlideSeconds},
                          {"6 frames, 4 moves each", 6, 4, 0, 1200 * ScrollView::kGlideSeconds},
                          {"the finger rested first", 6, 1, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -200 the drag ends at -320, which leaves 480 points before the end at -800,
        // so the range does not cut the coast short.
        view->setContentOffset(Vec2(-200, 0));
        const Vec2 from(250, 150);
        app.touchDown(1, from);
        // A move of exactly the threshold starts the drag, so all of the 120 points that follow
        // are applied.
        app.touchMove(1, from - Vec2(ScrollView::kMoveThreshold, 0));
        const int moves = c.frames * c.movesPerFrame;
        for (int i = 1; i <= moves; ++i) {
            app.touchMove(1, from - Vec2(ScrollView::kMoveThreshold + 120.0f * float(i) / float(moves), 0));
            // Frames pass only after a full group of moves, so several moves can fall within the
            // same frame.
            if (i % c.movesPerFrame == 0) app.step();
        }
        app.step(c.restFrames);
        const float released = view->getContentOffset().x;
        ASSERT_EQ(released, -320);
        app.touchUp(1, from - Vec2(127, 0));
        app.step(200);
        EXPECT_NEAR(released - view->getContentOffset().x, c.coast, 1);
    }
}

TEST_F(ScrollViewTest, ADragPastTheEndSpringsBackIntoRange) {
    drag(Vec2(120, 150), Vec2(290, 150), 5);
    EXPECT_GT(view->getContentOffset().x, 0) << "bounceable: the content follows past its end";
    // Two seconds of frames, enough for the spring to finish; it must land on the end exactly, not
    // merely near it.
    app.step(120);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreRefused) {
    // The view begins at x 100, so 99 is just outside and 100 is the first point that counts as
    // inside.
    RefPtr<Touch> outside(Touch::create(3, Vec2(99, 150)));
    RefPtr<Touch> inside(Touch::create(4, Vec2(100, 150)));
    EXPECT_FALSE(view->touchBegan(outside.get()));
    EXPECT_TRUE(view->touchBegan(inside.get()));
    view->touchCancelled(inside.get());
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, AParentCanFeedTheTouchesWhenTheViewDoesNotRegister) {
    view->removeFromParent();
    view = ScrollView::create(Size(200, 100));
    view->setContentSize(Size(1000, 100));
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setTouchEnabled(false);
    view->setPosition(100, 100);
    scene->addChild(view);
    EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(view));
    RefPtr<Touch> touch(Touch::create(1, Vec2(250, 150)));
    ASSERT_TRUE(view->touchBegan(touch.get()));
    // The same touch object is moved along, as a parent would pass it on: 250 to 240 starts the
    // drag, and 240 to 190 shifts the content by 50.
    touch->setLocation(Vec2(240, 150));
    view->touchMoved(touch.get());
    touch->setLocation(Vec2(190, 150));
    view->touchMoved(touch.get());
    EXPECT_EQ(view->getContentOffset(), Vec2(-50, 0));
    view->touchEnded(touch.get());
}

TEST_F(ScrollViewTest, ContentIsClippedToTheViewUnlessClippingIsOff) {
    Node* strip = LayerColor::create(Color4B{255, 0, 0, 255}, 1000, 100);
    // Added to the container, not to the view, so the strip scrolls and is clipped with the
    // content.
    view->getContainer()->addChild(strip);
    app.step();
    EXPECT_EQ(ui_test::framePixel(150, 150), (Color4B{255, 0, 0, 255}));
    // x 300 is the first column past the view (100 + 200), where the strip continues but must not
    // show.
    EXPECT_EQ(ui_test::framePixel(300, 150), (Color4B{0, 0, 0, 255}));
    view->setClippingToBounds(false);
    app.step();
    EXPECT_EQ(ui_test::framePixel(300, 150), (Color4B{255, 0, 0, 255}));
}

TEST_F(ScrollViewTest, ZoomingKeepsTheMiddleOfTheViewAndTellsTheDelegate) {
    view->setContentOffset(Vec2(-100, 0));
    view->setZoomScale(2);
    EXPECT_EQ(view->getZoomScale(), 2);
    EXPECT_EQ(counter.zooms, 1);
    // The container point under the view's middle (200, 50) stays there.
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, -50));
}

} // namespace
