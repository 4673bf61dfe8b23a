// Clipping nodes and draw nodes: children show exactly inside a rectangular stencil and the pixels outside
// stay as they were; inverted stencils; alpha thresholds with a picture stencil; draw-node shapes.
#include "tests/support/WidgetSupport.h"

#include "engine/scene/Layer.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"

using namespace engine;
using ui_test::framePixel;

namespace {

// Each test hangs its nodes under the stage's scene, draws a frame with app.step() and reads
// single pixels back. Backdrop and content are opaque pure colours, so a pixel must equal one or
// the other exactly and any blending at a clip edge fails the test. Changes to a node show only
// after the next app.step().
constexpr Color4B kBackdrop{0, 0, 255, 255}, kContent{255, 0, 0, 255};

class ClippingTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Order -1 keeps the backdrop behind whatever a test adds later at the default order.
        scene->addChild(LayerColor::create(kBackdrop, 640, 960), -1);
    }
    // A clipping node over the whole window whose only child is a red window-sized layer.
    ClippingNode* clipWith(Node* stencil) {
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create(kContent, 640, 960));
        scene->addChild(clip);
        return clip;
    }
    // The polygon gets border width 0, so nothing reaches past the given corners. Its white fill
    // serves only as coverage: pixels inside must come out red, never white.
    static DrawNode* rectangle(float x0, float y0, float x1, float y1) {
        DrawNode* stencil = DrawNode::create();
        stencil->drawPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, Color4F{1, 1, 1, 1}, 0, Color4F{});
        return stencil;
    }
};

// The flag records the position relative to the stencil, not the expected colour, so the inverted
// test can use the same table with the two colours swapped.
struct Probe {
    int x, y;
    bool inside;
};
// Around the stencil rectangle (100, 200)…(300, 400): pixel columns 100…299 and rows 200…399 are inside.
const Probe kEdges[] = {{100, 200, true},  {299, 399, true},  {99, 200, false},  {100, 199, false},
                        {300, 399, false}, {299, 400, false}, {200, 300, true},  {10, 10, false},
                        {299, 200, true},  {100, 399, true},  {630, 950, false}, {300, 200, false}};

TEST_F(ClippingTest, ARectangleStencilShowsChildrenExactlyInsideAndLeavesTheRestUntouched) {
    clipWith(rectangle(100, 200, 300, 400));
    app.step();
    for (const Probe& p : kEdges) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(framePixel(p.x, p.y), p.inside ? kContent : kBackdrop);
    }
}

TEST_F(ClippingTest, AnInvertedStencilShowsChildrenOnlyOutside) {
    clipWith(rectangle(100, 200, 300, 400))->setInverted(true);
    app.step();
    for (const Probe& p : kEdges) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(framePixel(p.x, p.y), p.inside ? kBackdrop : kContent);
    }
}

TEST_F(ClippingTest, TheStencilFollowsTheClippingNodesTransform) {
    ClippingNode* clip = clipWith(rectangle(0, 0, 50, 50));
    // Moving the node by (200, 100) takes the 50 × 50 stencil to columns 200…249 and rows 100…149,
    // so x 250 and x 199 are the first pixels outside on either side.
    clip->setPosition(200, 100);
    app.step();
    EXPECT_EQ(framePixel(200, 100), kContent);
    EXPECT_EQ(framePixel(249, 149), kContent);
    EXPECT_EQ(framePixel(250, 149), kBackdrop);
    EXPECT_EQ(framePixel(199, 100), kBackdrop);
}

TEST_F(ClippingTest, TheAlphaThresholdDecidesWhichStencilPixelsCount) {
    // Left half faint (alpha 60), right half opaque; the picture covers x 100…199, y 100…149.
    auto picture = render_test::makeTexture(100, 50, [](int x, int) {
        return x < 50 ? Color4B{60, 60, 60, 60} : Color4B{255, 255, 255, 255};
    });
    Sprite* stencil = Sprite::createWithTexture(picture.get());
    // With the anchor at the corner, texture column c lands on window column 100 + c: x 120 reads
    // column 20 in the faint half, x 170 column 70 in the opaque half.
    stencil->setAnchorPoint(Vec2(0, 0));
    stencil->setPosition(100, 100);
    ClippingNode* clip = clipWith(stencil);

    app.step();
    EXPECT_EQ(framePixel(120, 120), kContent) << "threshold 1: any coverage counts";
    // The faint half has alpha 60 / 255, about 0.24, so it drops out at 0.5 while the opaque half
    // stays.
    clip->setAlphaThreshold(0.5f);
    app.step();
    EXPECT_EQ(framePixel(120, 120), kBackdrop);
    EXPECT_EQ(framePixel(170, 120), kContent);
}

TEST_F(ClippingTest, WithoutAStencilNothingShowsUnlessInverted) {
    // A null stencil covers no pixel, so everything counts as outside: hidden normally, shown once
    // inverted.
    ClippingNode* clip = clipWith(nullptr);
    app.step();
    EXPECT_EQ(framePixel(320, 480), kBackdrop);
    clip->setInverted(true);
    app.step();
    EXPECT_EQ(framePixel(320, 480), kContent);
}

TEST_F(ClippingTest, DrawNodeShapesFillWhereTheyShould) {
    DrawNode* shapes = DrawNode::create();
    // The left edge is at x 10 and the border is 4 wide, so x 8 is border and x 2 lies beyond it.
    shapes->drawPolygon({{10, 10}, {60, 10}, {60, 60}, {10, 60}}, Color4F{0, 1, 0, 1}, 4,
                        Color4F{1, 1, 0, 1});
    shapes->drawDot(Vec2(200, 200), 20, Color4F{1, 1, 1, 1});
    // The 5 is a radius: y 302 is within 5 of the axis and y 310 is not, and x 402 is covered
    // because the end cap reaches past x 400.
    shapes->drawSegment(Vec2(300, 300), Vec2(400, 300), 5, Color4F{1, 0, 1, 1});
    scene->addChild(shapes);
    app.step();
    EXPECT_EQ(framePixel(35, 35), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(framePixel(8, 35), (Color4B{255, 255, 0, 255})) << "the border reaches borderWidth outside";
    EXPECT_EQ(framePixel(2, 35), kBackdrop);
    EXPECT_EQ(framePixel(200, 200), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(framePixel(200, 225), kBackdrop);
    EXPECT_EQ(framePixel(350, 302), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(framePixel(402, 300), (Color4B{255, 0, 255, 255})) << "round end";
    EXPECT_EQ(framePixel(350, 310), kBackdrop);

    // The node stays in the scene, so the backdrop can return only if the shapes themselves are
    // gone.
    shapes->clear();
    app.step();
    EXPECT_EQ(framePixel(35, 35), kBackdrop);
}

} // namespace
