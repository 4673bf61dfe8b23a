// Placement relative to the centred design area and to the edges of the visible area.
#include "Classes/KSVisibleRect.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Sets up the visible area for a surface as the start-up does.
void fitSurface(float width, float height) {
    engine::Director::reset();
    engine::View* view = engine::Director::getInstance()->getView();
    view->setFrameSize(width, height);
    KSVisibleRect::setupVisibleRect(view->getFrameSize(), engine::Size(640, 960));
    engine::Size real = KSVisibleRect::getRealDesignSize();
    view->setDesignResolutionSize(real.width, real.height, engine::ResolutionPolicy::NoBorder);
}

struct PlacementCase {
    float surfaceWidth, surfaceHeight;
    int borderX, borderY;
    engine::Vec2 expected;
};

TEST(KSVisibleRectPlacement, EachBorderFlagMeasuresFromItsEdge) {
    const PlacementCase cases[] = {
        // 720 x 1280: visible 640 x 1137.78, design offset (0, 88.89)
        {720, 1280, BORDER_RIGHT, BORDER_TOP, {540, 1037.78f}},
        {720, 1280, BORDER_NONE, BORDER_NONE, {100, 188.89f}},
        {720, 1280, BORDER_LEFT, BORDER_BOTTOM, {100, 100}},
        {720, 1280, BORDER_RAW_X, BORDER_RAW_Y, {100, 100}},
        // 1536 x 2048: visible 720 x 960, design offset (40, 0)
        {1536, 2048, BORDER_NONE, BORDER_NONE, {140, 100}},
        {1536, 2048, BORDER_RIGHT, BORDER_BOTTOM, {620, 100}},
        {1536, 2048, BORDER_NONE, BORDER_TOP, {140, 860}},
        {1536, 2048, BORDER_RAW_X, BORDER_NONE, {100, 100}},
        // The first set bit decides: left before right before raw, top before bottom before raw.
        {1536, 2048, BORDER_LEFT | BORDER_RIGHT, BORDER_TOP | BORDER_BOTTOM, {100, 860}},
        {1536, 2048, BORDER_RIGHT | BORDER_RAW_X, BORDER_BOTTOM | BORDER_RAW_Y, {620, 100}},
        // Flags of the other axis are no border on this one.
        {1536, 2048, BORDER_TOP, BORDER_LEFT, {140, 100}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surfaceWidth << "x" << c.surfaceHeight << " flags " << c.borderX
                                        << "/" << c.borderY);
        fitSurface(c.surfaceWidth, c.surfaceHeight);
        engine::RefPtr<engine::Node> node = engine::Node::create();
        KSVisibleRect::setPosition(node.get(), 100, 100, BorderType(c.borderX), BorderType(c.borderY));
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 0.01);
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 0.01);
    }
    engine::Director::reset();
}

TEST(KSVisibleRectSetup, StoresScaleSizesAndOffset) {
    fitSurface(720, 1280);
    EXPECT_FLOAT_EQ(KSVisibleRect::getRealDesignScale(), 1.125f);
    EXPECT_EQ(KSVisibleRect::getFrameSize(), engine::Size(720, 1280));
    EXPECT_EQ(KSVisibleRect::getDesignSize(), engine::Size(640, 960));
    EXPECT_FLOAT_EQ(KSVisibleRect::getRealDesignSize().width, 640);
    EXPECT_NEAR(KSVisibleRect::getRealDesignSize().height, 1137.78, 0.01);
    EXPECT_NEAR(KSVisibleRect::getDesignOffset().y, 88.89, 0.01);
    engine::Director::reset();
}

TEST(KSVisibleRectSetup, EmptySizesAndNodesAreIgnoredWithOneLine) {
    fitSurface(720, 1280);
    LogCapture log;
    KSVisibleRect::setupVisibleRect(engine::Size(0, 0), engine::Size(640, 960));
    KSVisibleRect::setPosition(nullptr, 1, 2);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(KSVisibleRect::getFrameSize(), engine::Size(720, 1280)); // the last good set-up stays
    engine::Director::reset();
}

} // namespace
