// The doodle canvas on its pixels: where each pen stamps, how strokes merge, what the eraser may cut, and
// strokes recorded so that drawing them again on a fresh canvas gives the same pixels with every pen.
#include "Classes/Depends/WriteNode.h"
#include "Classes/utils/Util.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "tests/support/DoodleCanvas.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec2;

// Used both as brush ink and as an expected pixel. A white texel takes the pen's tint unchanged,
// so a test that sets a pen colour can compare the canvas with that exact colour.
constexpr engine::Color4B kWhite{255, 255, 255, 255};

// Gives each test a 200 by 120 canvas, a one-pixel brush in a scratch folder and a fixed random
// seed. The node is a fixture member, so it is released after TearDown has reset the director,
// when gtest destroys the fixture.
class WriteNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        // The magic pen sizes its stamps from this generator, so a fixed seed makes a failure
        // repeat from run to run.
        engine::Random::seed(7);
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
        // brush or with a null node.
        ASSERT_TRUE(writeSquareBrush(dotBrush(), 1, kWhite));
        _node = WriteNode::create({200, 120});
        ASSERT_TRUE(_node);
    }
    void TearDown() override { engine::Director::reset(); }

    // A one-pixel white brush: every stamp inks exactly the pixel under its point.
    std::string dotBrush() const { return _folder / "dot.png"; }
    // The side is part of the file name, so brushes of two sizes can exist in one test without
    // overwriting each other. The check is an EXPECT because gtest's ASSERT macros can't be used
    // in a function that returns a value.
    std::string squareBrush(int side) const {
        const std::string path = _folder / ("square" + std::to_string(side) + ".png");
        EXPECT_TRUE(writeSquareBrush(path, side, kWhite));
        return path;
    }
    // Finished strokes are on the base canvas. The main and second canvases hold the stroke in
    // progress, one for each brush, and are emptied when it is merged. Most checks below depend on
    // reading the right one at the right moment.
    engine::RenderTexture* base() const { return _node->getBaseCanvas(); }
    engine::RenderTexture* main() const { return _node->getMainCanvas(); }
    engine::RenderTexture* second() const { return _node->getSecondCanvas(); }

    ScratchFolder _folder;
    engine::RefPtr<WriteNode> _node;
};

TEST_F(WriteNodeTest, CanvasesAreStackedClearNearestAndOffThePauseNotifications) {
    // The fractions check that the size is cut down, not rounded: 200.7 by 120.9 must give
    // canvases of 200 by 120 pixels, where rounding would give 201 by 121.
    engine::RefPtr<WriteNode> node = WriteNode::create({200.7f, 120.9f});
    ASSERT_TRUE(node);
    const std::vector<engine::Node*>& children = node->getChildren();
    ASSERT_EQ(children.size(), 3u);
    // Listed from back to front: base at -10, second at -9, main at -8. A pending stroke therefore
    // shows over the finished ones, with its main line above its second line, the same order the
    // merge has to keep.
    const engine::RenderTexture* expected[] = {node->getBaseCanvas(), node->getSecondCanvas(),
                                               node->getMainCanvas()};
    const int zOrders[] = {-10, -9, -8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::RenderTexture* canvas = expected[i];
        EXPECT_EQ(children[i], canvas);
        EXPECT_EQ(canvas->getZOrder(), zOrders[i]);
        EXPECT_EQ(canvas->getTexture()->getPixelsWide(), 200);
        EXPECT_EQ(canvas->getTexture()->getPixelsHigh(), 120);
        const engine::TexParams& params = canvas->getTexture()->getTexParameters();
        EXPECT_EQ(params.minFilter, engine::GL_NEAREST);
        EXPECT_EQ(params.magFilter, engine::GL_NEAREST);
        EXPECT_EQ(params.wrapS, engine::GL_CLAMP_TO_EDGE);
        EXPECT_EQ(params.wrapT, engine::GL_CLAMP_TO_EDGE);
        const engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
        EXPECT_FALSE(
            center.isObserving(const_cast<engine::RenderTexture*>(canvas), "event_come_to_background"));
        EXPECT_FALSE(
            center.isObserving(const_cast<engine::RenderTexture*>(canvas), "event_come_to_foreground"));
        EXPECT_EQ(countInkedPixels(canvas), 0);
    }
    // The node itself reports a zero size although its canvases are 200 by 120, so layout code
    // can't read the canvas size from it.
    EXPECT_EQ(node->getContentSize(), engine::Size());
}

TEST_F(WriteNodeTest, AFinishedStrokeShowsWhereItWasDrawn) {
    _node->setPenType(PenTypePlain, dotBrush(), "");
    // These are the centres of the first and the last pixel. A canvas shifted or scaled by even
    // one pixel on screen would lose a corner or move it, and the two pixel checks or the count of
    // 2 would fail.
    const Vec2 corners[] = {{0.5f, 0.5f}, {199.5f, 119.5f}};
    for (const Vec2& corner : corners) {
        _node->touchBegan(corner);
        _node->touchEnded(corner);
    }
    engine::RefPtr<engine::RenderTexture> screen = engine::RenderTexture::create(200, 120);
    screen->begin();
    _node->visit();
    screen->end();
    // No colour was set in this test, so opaque blue is the main colour a new node starts with.
    EXPECT_EQ(canvasPixel(screen.get(), 0, 0), (engine::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(canvasPixel(screen.get(), 199, 119), (engine::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(countInkedPixels(screen.get()), 2);
}

// The brush pictures expected for a pen type that is given empty paths; a null name means that the
// pen must have no brush in that role.
struct BrushCase {
    PenType type;
    const char* main;
    const char* second;
    const char* eraser;
};

TEST_F(WriteNodeTest, EachPenTypeGetsItsDefaultBrushes) {
    const BrushCase cases[] = {
        {PenTypeNone, nullptr, nullptr, nullptr},
        {PenTypePlain, "pen/pen_brush_1.png", nullptr, nullptr},
        {PenTypeHighlighter, "pen/pen_brush_1.png", "pen/pen_brush_3.png", nullptr},
        {PenTypeBicolor, "pen/pen_brush_1.png", "pen/pen_brush_4.png", nullptr},
        {PenTypeChalk, "pen/pen_brush_2.png", nullptr, nullptr},
        {PenType(5), nullptr, nullptr, nullptr},
        {PenTypeMagic, "pen/magic_pen_1.png", nullptr, nullptr},
        {PenTypeEraser, nullptr, nullptr, "pen/earser_brush.png"},
        {PenType(8), nullptr, nullptr, nullptr},
        {PenType(-1), nullptr, nullptr, nullptr},
    };
    // Textures are compared by pointer, which relies on the cache handing out one texture for one
    // path. The ASSERT inside leaves just this lambda, so the remaining brushes and cases are
    // still checked.
    auto expectBrush = [](const engine::Sprite* brush, const char* name) {
        if (!name) {
            EXPECT_EQ(brush, nullptr);
            return;
        }
        ASSERT_NE(brush, nullptr) << name;
        EXPECT_EQ(brush->getTexture(),
                  engine::TextureCache::getInstance().addImage(Util::getUIFilePath(name)));
    };
    for (const BrushCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pen type " << int(c.type));
        // The highlighter fills both the main and the second brush first. A null expected for the
        // next pen then proves that setPenType removed the old brush, not merely that none had
        // been loaded yet.
        _node->setPenType(PenTypeHighlighter, "", "");
        _node->setPenType(c.type, "", "");
        EXPECT_EQ(_node->getPenType(), c.type);
        expectBrush(_node->getMainBrush(), c.main);
        expectBrush(_node->getSecondBrush(), c.second);
        expectBrush(_node->getEraserBrush(), c.eraser);
    }
    _node->setPenType(PenTypeEraser, "", "");
    // With this blend the result is the old pixel times (1 - brush alpha), and the brush's own
    // colour adds nothing. Alpha 1 leaves 0, and alpha 0.25 leaves three quarters of what was
    // there.
    EXPECT_EQ(_node->getEraserBrush()->getBlendFunc(),
              (engine::BlendFunc{engine::GL_ZERO, engine::GL_ONE_MINUS_SRC_ALPHA}));
    _node->setPenType(PenTypeBicolor, "", "");
    EXPECT_EQ(_node->getMainBrush()->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(_node->getSecondBrush()->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

// The shipped round brushes draw a move as one swept shape (the fast way); chalk's specks and the magic
// pen's picture are stamped one by one.
TEST_F(WriteNodeTest, TheShippedRoundBrushesSweepWhileChalkAndMagicStamp) {
    const struct {
        const char* name;
        bool sweeps;
    } brushes[] = {
        {"pen/pen_brush_1.png", true},  {"pen/pen_brush_3.png", true},  {"pen/pen_brush_4.png", true},
        {"pen/earser_brush.png", true}, {"pen/pen_brush_2.png", false}, {"pen/magic_pen_1.png", false},
    };
    for (const auto& b : brushes) {
        SCOPED_TRACE(b.name);
        engine::RefPtr<engine::Sprite> brush = engine::Sprite::create(Util::getUIFilePath(b.name));
        ASSERT_TRUE(brush);
        // From x 20 to x 80 there are 60 steps of one point, hence 61 stamps with both ends
        // included. The return value tells whether the brush could draw the run as a single shape;
        // false leaves the caller to stamp it.
        EXPECT_EQ(brush->drawStampRun(*main()->getRenderer(), {20, 20}, {80, 20}, 61), b.sweeps);
    }
}

TEST_F(WriteNodeTest, GivenPathsReplaceTheDefaultsAndAMissingPictureDrawsNothing) {
    const std::string square = squareBrush(3);
    _node->setPenType(PenTypeBicolor, dotBrush(), square);
    ASSERT_TRUE(_node->getMainBrush() && _node->getSecondBrush());
    EXPECT_EQ(_node->getMainBrush()->getContentSize(), engine::Size(1, 1));
    EXPECT_EQ(_node->getSecondBrush()->getContentSize(), engine::Size(3, 3));

    LogCapture log;
    // The dot brush is still loaded here, so a null main brush afterwards shows that a failed load
    // clears the old brush and doesn't go on drawing with it. The touches that follow must then
    // pass through a whole stroke with no brush.
    _node->setPenType(PenTypePlain, _folder / "missing.png", "");
    EXPECT_EQ(_node->getMainBrush(), nullptr);
    EXPECT_FALSE(log.lines().empty());
    _node->touchBegan({50, 50});
    _node->touchMoved({80, 50}, {50, 50});
    _node->touchEnded({80, 50});
    EXPECT_EQ(countInkedPixels(base()), 0);
}

TEST_F(WriteNodeTest, WithoutAPenATouchOnlyTogglesTheStroke) {
    // PenType(5) and PenType(42) have no pen behind them. The stroke flag must still go on and off
    // as usual, so code that waits for the end of a stroke doesn't depend on the pen being a real
    // one.
    for (PenType type : {PenTypeNone, PenType(5), PenType(42)}) {
        SCOPED_TRACE(int(type));
        _node->setPenType(type, "", "");
        _node->touchBegan({50, 50});
        EXPECT_TRUE(_node->isStrokeActive());
        _node->touchMoved({90, 70}, {50, 50});
        _node->touchEnded({90, 70});
        EXPECT_FALSE(_node->isStrokeActive());
        for (const engine::RenderTexture* canvas : {base(), second(), main()})
            EXPECT_EQ(countInkedPixels(canvas), 0);
    }
}

TEST_F(WriteNodeTest, APlainPenSkipsMovesOfAPointOrLessAndStampsTheCurrentPointFirst) {
    _node->setPenType(PenTypePlain, dotBrush(), "");
    _node->touchBegan({10.5f, 10.5f});
    ASSERT_EQ(countInkedPixels(main()), 1);
    _node->touchMoved({11.3f, 10.5f}, {10.5f, 10.5f});
    EXPECT_EQ(countInkedPixels(main()), 1) << "a move of 0.8 points stamps nothing";
    // The previous point is the one passed in, not the last touch, so the test can start a segment
    // anywhere. Here the length is 1.5, which holds one whole step: 22.5 is stamped and 21.0 is
    // not.
    _node->touchMoved({22.5f, 20.5f}, {21.0f, 20.5f});
    EXPECT_EQ(inkedColumns(main(), 20), std::vector<int>{22})
        << "a move of 1.5 points stamps once, at the current point";
    // Four points long, so the stamps fall at 30.5, 29.5, 28.5 and 27.5. The start, 26.5, is left
    // out because in a continuous stroke the move before has already stamped it as its current
    // point; column 22 remains from the last move.
    _node->touchMoved({30.5f, 20.5f}, {26.5f, 20.5f});
    EXPECT_EQ(inkedColumns(main(), 20), (std::vector<int>{22, 27, 28, 29, 30}));
    EXPECT_EQ(countInkedPixels(base()), 0) << "the stroke stays pending until the finger lifts";
}

TEST_F(WriteNodeTest, AStampBetweenPixelsCoversThePixelsUnderItWithTheBrushsOwnTexels) {
    const engine::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const std::string checker = _folder / "checker.png";
    // The texels are given from the picture's top row down, while canvas rows count upwards. Red
    // and green therefore belong in row 21, blue and white in row 20, and a flipped brush would
    // swap them.
    ASSERT_TRUE(writeBrush(checker, 2, 2, {red, green, blue, kWhite}));
    _node->setPenType(PenTypePlain, checker, "");
    // White leaves the texels' own colours as they are; the blue a node starts with would tint
    // them and spoil the comparison.
    _node->setMainColor({255, 255, 255});
    // The brush spans x 9.3 .. 11.3 and y 19.7 .. 21.7: pixel centres 9.5, 10.5 across and 20.5, 21.5 up.
    _node->touchBegan({10.3f, 20.7f});
    EXPECT_EQ(canvasPixel(main(), 9, 21), red);
    EXPECT_EQ(canvasPixel(main(), 10, 21), green);
    EXPECT_EQ(canvasPixel(main(), 9, 20), blue);
    EXPECT_EQ(canvasPixel(main(), 10, 20), kWhite);
    EXPECT_EQ(countInkedPixels(main()), 4);
}

// A brush scale and the columns that must be inked on a segment from 50.5 back to 75.5, which is
// 25 points long.
struct ChalkCase {
    float brushScale;
    std::vector<int> columns;
};

TEST_F(WriteNodeTest, ChalkSpacesItsStampsByTheBrushSize) {
    std::vector<int> everyPoint;
    for (int x = 50; x < 75; ++x) everyPoint.push_back(x);
    const ChalkCase cases[] = {
        {1.0f, {50, 60, 70}},
        {0.55f, {50, 55, 60, 65, 70}},
        // Below 0.1 the step would be 0 and the walk would never end: it steps by 1.
        {0.05f, everyPoint},
        // A brush of scale 0 covers nothing, but the stroke still ends.
        {0.0f, {}},
    };
    for (const ChalkCase& c : cases) {
        SCOPED_TRACE(c.brushScale);
        _node->setPenType(PenTypeChalk, dotBrush(), "");
        _node->setBrushScale(c.brushScale);
        // The scale is taken up when a stroke starts, so a new touch has to come after
        // setBrushScale. It begins on row 100, which keeps its own stamp out of row 30, where the
        // columns are read.
        _node->touchBegan({150.5f, 100.5f});
        _node->touchMoved({50.5f, 30.5f}, {75.5f, 30.5f});
        EXPECT_EQ(inkedColumns(main(), 30), c.columns);
        _node->touchEnded({50.5f, 30.5f});
        base()->clear(0, 0, 0, 0);
    }
}

TEST_F(WriteNodeTest, InterpolateWalksFromTheStartTowardsTheEndWithoutReachingIt) {
    // Only the whole part of the length counts: 10.5 points hold the offsets 0 to 9, so ten
    // points, and the one at 10 is not among them.
    const std::vector<Vec2> ten = WriteNode::interpolate({0, 0}, {10.5f, 0}, 1);
    ASSERT_EQ(ten.size(), 10u);
    for (size_t i = 0; i < ten.size(); ++i) EXPECT_FLOAT_EQ(ten[i].x, 10.5f * (float(i) / 10.5f));
    // The segment is 30 across and 40 up, so 50 long. A step of 10 moves by (6, 8), giving (10,
    // 10), (16, 18) and so on up to (34, 42), five points with the end left out.
    const std::vector<Vec2> diagonal = WriteNode::interpolate({10, 10}, {40, 50}, 10);
    ASSERT_EQ(diagonal.size(), 5u);
    EXPECT_EQ(diagonal[0], Vec2(10, 10));
    EXPECT_FLOAT_EQ(diagonal[1].x, 16);
    EXPECT_FLOAT_EQ(diagonal[1].y, 18);
    EXPECT_TRUE(WriteNode::interpolate({0, 0}, {0.9f, 0}, 1).empty());
    EXPECT_TRUE(WriteNode::interpolate({3, 3}, {3, 3}, 1).empty());
    // A step of zero or less is walked as 1; taken as given, the walk would stand still or run
    // backwards and not end.
    EXPECT_EQ(WriteNode::interpolate({0, 0}, {5, 0}, 0).size(), 5u);
    EXPECT_EQ(WriteNode::interpolate({0, 0}, {5, 0}, -3).size(), 5u);
    LogCapture log;
    // A length that is not a number, or one far beyond what an int can count, gives no points and
    // one log line, hence two lines for the two calls.
    EXPECT_TRUE(WriteNode::interpolate({0, 0}, {std::nanf(""), 0}, 1).empty());
    EXPECT_TRUE(WriteNode::interpolate({0, 0}, {1e30f, 0}, 1).empty());
    EXPECT_EQ(log.lines().size(), 2u);
}

// A segment from far off the canvas stamps exactly where the whole walk would have stamped on it, and walks
// only what reaches the canvas.
TEST_F(WriteNodeTest, ASegmentFarOffTheCanvasStampsWhereTheWholeWalkWouldAndWalksOnlyWhatItCrosses) {
    const struct {
        const char* what;
        float brushScale;
        Vec2 current, previous;
    } cases[] = {
        {"from far left into the canvas", 1.0f, {-99999.25f, 30.5f}, {120.5f, 30.5f}},
        {"across the canvas both ways far", 1.0f, {-500000.5f, 30.5f}, {500000.5f, 30.5f}},
        {"chalk, strides of 10 from off the canvas", 1.0f, {-99995.5f, 30.5f}, {150.5f, 30.5f}},
        {"from inside out to the right", 1.0f, {80.5f, 30.5f}, {300000.5f, 30.5f}},
        {"wholly off the canvas", 1.0f, {-9000.5f, 30.5f}, {-10.5f, 30.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pen is picked from the words of the case's label, so a label that gains or loses
        // "chalk" changes the pen and the stride of 10 used below.
        const bool chalk = std::string(c.what).find("chalk") != std::string::npos;
        _node->setPenType(chalk ? PenTypeChalk : PenTypePlain, dotBrush(), "");
        _node->setBrushScale(c.brushScale);
        // A stroke has to be active for the move to draw. Starting it far outside the canvas means
        // that its first stamp inks nothing that the expected columns would lack.
        _node->touchBegan({-5000, -5000});
        _node->touchMoved(c.current, c.previous);
        std::vector<int> expected;
        // The expected columns come from the walk without a clip rectangle, cut down to the canvas
        // afterwards. This is the slow answer which the clipped drawing must match stamp for
        // stamp, including where a stride of 10 falls after entering from outside.
        for (const Vec2& p : WriteNode::interpolate(c.current, c.previous, chalk ? 10 : 1))
            if (p.x >= 0 && p.x < 200) expected.push_back(int(std::floor(p.x)));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inkedColumns(main(), 30), expected);
        _node->touchEnded(c.current);
        base()->clear(0, 0, 0, 0);

        // The rectangle is the canvas with 3 points added on every side: 200 + 6 by 120 + 6. The
        // limit below is then 206 + 5 = 211 points for the plain pen and 20 + 5 = 25 for chalk,
        // while the full walk across is about a million.
        const std::vector<Vec2> walked =
            WriteNode::interpolate(c.current, c.previous, chalk ? 10 : 1, engine::Rect(-3, -3, 206, 126));
        // The points across, and a stride or two either side.
        EXPECT_LE(walked.size(), 206u / (chalk ? 10 : 1) + 5);
    }
}

TEST_F(WriteNodeTest, TheMagicPenStampsFiftyPointsFromItsLastStampAtRandomSizes) {
    _node->setPenType(PenTypeMagic, squareBrush(20), "");
    _node->setMainColor({255, 0, 0});
    // The magic pen takes no notice of the brush scale: at 0.3 the 20-pixel brush would ink 6
    // columns, yet the first stamp must be 20 wide.
    _node->setBrushScale(0.3f);
    const float y = 60.5f;
    _node->touchBegan({20.5f, y});
    EXPECT_EQ(inkedColumns(main(), 60).size(), 20u) << "the first stamp is drawn at scale 1";
    EXPECT_EQ(canvasPixel(main(), 20, 60), kWhite) << "the magic brush keeps its own colours";
    // 30, 49.9 and 50 points from the stamp at 20.5; then measured from the new stamp, not along the path.
    const float path[] = {50.5f, 70.4f, 70.5f, 100.5f, 120.5f, 150.5f, 170.5f};
    const bool stamps[] = {false, false, true, false, true, false, true};
    float previous = 20.5f;
    int stampsSeen = 0;
    for (size_t i = 0; i < std::size(path); ++i) {
        SCOPED_TRACE(path[i]);
        // The distance that counts is to the last stamp, not the length of this move. At 70.4 it
        // is 49.9, so nothing; 0.1 further on it is 50 and stamps, in the same pixel column. After
        // that 100.5 is 30 away from 70.5 and 120.5 is 50 away.
        _node->touchMoved({path[i], y}, {previous, y});
        previous = path[i];
        EXPECT_EQ(canvasPixel(main(), int(path[i]), 60).a != 0, stamps[i]);
        // The random size is for the one stamp and must be undone after it; left on the brush, it
        // would show in whatever is drawn next.
        EXPECT_FLOAT_EQ(_node->getMainBrush()->getScale(), 1.0f);
        if (!stamps[i]) continue;
        ++stampsSeen;
        // The stamp is centred on the point: its width on the row is its scale times 20, in [0.5, 1.0).
        int width = 0;
        for (int x = int(path[i]) - 10; x <= int(path[i]) + 10; ++x)
            width += canvasPixel(main(), x, 60).a != 0;
        EXPECT_GE(width, 9);
        EXPECT_LE(width, 20);
    }
    EXPECT_EQ(stampsSeen, 3);
}

TEST_F(WriteNodeTest, MagicStampScalesComeFromLrand48InTheHalfOpenRange) {
    _node->setPenType(PenTypeMagic, squareBrush(40), "");
    for (uint64_t seed : {1u, 2u, 3u}) {
        // The number is drawn once to work out the width, then the generator is seeded again so
        // that the pen gets the same one. This holds as long as the first stamp, drawn at scale 1,
        // takes no random number. lrand48 gives 0 up to 2^31 - 1, so the scale runs from 0.5 to
        // just under 1; a draw of 2^30 gives 0.75, a width of 30.
        engine::Random::seed(seed);
        const long r = engine::Random::lrand48();
        const int expectedWidth = int(40 * (0.5f + 0.5f * float(r) * 4.656613e-10f));
        engine::Random::seed(seed);
        main()->clear(0, 0, 0, 0);
        _node->touchBegan({30.5f, 60.5f});
        // The first stamp is 40 wide on the same row, so it is wiped before the move; otherwise
        // the row would count both stamps.
        main()->clear(0, 0, 0, 0);
        _node->touchMoved({100.5f, 60.5f}, {30.5f, 60.5f});
        const int width = int(inkedColumns(main(), 60).size());
        // One pixel of slack, because a scaled edge may or may not reach a pixel's centre.
        EXPECT_NEAR(width, expectedWidth, 1) << "seed " << seed;
        EXPECT_GE(width, 19);
        EXPECT_LT(width, 41);
        _node->touchEnded({100.5f, 60.5f});
    }
}

TEST_F(WriteNodeTest, ColoursAndScaleApplyFromTheNextStroke) {
    _node->setPenType(PenTypePlain, dotBrush(), "");
    _node->setMainColor({255, 0, 0});
    _node->setMainOpacity(255);
    _node->touchBegan({10.5f, 10.5f});
    // Changed in mid-stroke on purpose: the stroke must stay red and one pixel thick to its end.
    // At scale 5 the dot would reach two pixels either way, so row 11 would be inked by the move
    // along row 10, just as (42, 42) is by the next stroke's stamp at (40.5, 40.5).
    _node->setMainColor({0, 255, 0});
    _node->setBrushScale(5);
    _node->touchMoved({20.5f, 10.5f}, {18.5f, 10.5f});
    EXPECT_EQ(canvasPixel(main(), 20, 10), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(canvasPixel(main(), 20, 11).a, 0) << "the scale is the one of the stroke's start";
    _node->touchEnded({20.5f, 10.5f});
    _node->touchBegan({40.5f, 40.5f});
    EXPECT_EQ(canvasPixel(main(), 40, 40), (engine::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(canvasPixel(main(), 42, 42), (engine::Color4B{0, 255, 0, 255}));
}

TEST_F(WriteNodeTest, TheSecondStrokeLiesUnderTheMainOneOnceMergedAndThePendingCanvasesEmpty) {
    _node->setPenType(PenTypeHighlighter, dotBrush(), squareBrush(9));
    _node->setMainColor({255, 255, 255});
    _node->setSecondColor({0, 0, 255});
    _node->setSecondOpacity(255);
    _node->touchBegan({50.5f, 50.5f});
    EXPECT_EQ(countInkedPixels(base()), 0);
    _node->touchEnded({50.5f, 50.5f});
    EXPECT_FALSE(_node->isStrokeActive());
    EXPECT_EQ(canvasPixel(base(), 50, 50), kWhite);
    EXPECT_EQ(canvasPixel(base(), 53, 50), (engine::Color4B{0, 0, 255, 255}));
    // The nine-pixel square centred on 50.5 covers 46 to 54 both ways, 81 pixels. The white dot
    // lies within it and adds none, so its colour at (50, 50) is what shows the order of the
    // merge.
    EXPECT_EQ(countInkedPixels(base()), 81);
    EXPECT_EQ(countInkedPixels(main()), 0);
    EXPECT_EQ(countInkedPixels(second()), 0);
}

TEST_F(WriteNodeTest, TheEraserCutsFinishedStrokesOnlyAndPaintsNothing) {
    _node->setPenType(PenTypePlain, squareBrush(9), "");
    _node->setMainColor({255, 255, 255});
    _node->touchBegan({40.5f, 40.5f});
    _node->touchMoved({120.5f, 40.5f}, {40.5f, 40.5f});
    _node->touchEnded({120.5f, 40.5f});
    const int finished = countInkedPixels(base());
    ASSERT_GT(finished, 0);

    // A second stroke still pending when the eraser passes over it.
    _node->touchBegan({40.5f, 80.5f});
    _node->touchMoved({120.5f, 80.5f}, {40.5f, 80.5f});
    // The pen changes while a stroke is pending, with no lift between. The ink already on the main
    // canvas has to stay there and be merged by the next lift, whichever pen is current by then.
    _node->setPenType(PenTypeEraser, "", "");
    // The pass runs down x 80.5 from 90.5 to 40.5, so it crosses the pending stroke on row 80 as
    // well as the finished one on row 40. Just the base canvas is cut.
    _node->touchMoved({80.5f, 40.5f}, {80.5f, 90.5f});
    EXPECT_EQ(canvasPixel(base(), 80, 40).a, 0) << "the finished stroke is cut while the finger moves";
    EXPECT_EQ(canvasPixel(base(), 50, 40), kWhite);
    EXPECT_NE(canvasPixel(main(), 80, 80).a, 0);
    _node->touchEnded({80.5f, 40.5f});
    EXPECT_EQ(canvasPixel(base(), 80, 80), kWhite) << "the pending stroke reaches the base canvas uncut";
    EXPECT_EQ(canvasPixel(base(), 80, 60).a, 0) << "the eraser paints nothing where there was nothing";

    _node->touchBegan({80.5f, 80.5f});
    _node->touchEnded({80.5f, 80.5f});
    EXPECT_EQ(canvasPixel(base(), 80, 80).a, 0) << "once finished, it can be erased";
}

TEST_F(WriteNodeTest, TwoFingersShareOneStrokeThatTheFirstLiftEnds) {
    _node->setPenType(PenTypePlain, dotBrush(), "");
    _node->touchBegan({10.5f, 10.5f});
    // As the replay tests below show, a touch during a stroke finishes it, so the first dot is
    // merged here. The lift at (10.5, 10.5) then ends the stroke that the second finger is
    // drawing.
    _node->touchBegan({100.5f, 100.5f});
    _node->touchMoved({110.5f, 100.5f}, {100.5f, 100.5f});
    _node->touchEnded({10.5f, 10.5f});
    EXPECT_FALSE(_node->isStrokeActive());
    EXPECT_NE(canvasPixel(base(), 10, 10).a, 0);
    // The dot at 100.5 and ten stamps from 110.5 back to 101.5 make 11 columns. The count must
    // stay 11 after the later move, which comes with no stroke active.
    EXPECT_EQ(inkedColumns(base(), 100).size(), 11u);
    _node->touchMoved({130.5f, 100.5f}, {110.5f, 100.5f});
    _node->touchEnded({130.5f, 100.5f});
    EXPECT_EQ(countInkedPixels(main()), 0) << "the other finger draws nothing until a new touch begins";
    EXPECT_EQ(inkedColumns(base(), 100).size(), 11u);
}

// A stroke drawn by hand, then its record drawn again on a fresh canvas.
class StrokeReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    }
    void TearDown() override { engine::Director::reset(); }

    // A canvas with a grey band under where the strokes go, for the eraser to cut.
    static engine::RefPtr<WriteNode> canvasWithBand() {
        engine::RefPtr<WriteNode> node = WriteNode::create({240, 200});
        node->setPenSettings({PenTypePlain, "", "", {90, 90, 90}, 255, {0, 0, 0}, 0, 3.0f});
        node->touchBegan({10, 100});
        node->touchMoved({230, 100}, {10, 100});
        node->touchEnded({230, 100});
        return node;
    }
    using Pixels = std::vector<uint32_t>;
    // Copies the base canvas, one 32-bit value for a pixel, so comparing two results compares all
    // four channels exactly, and the result stays valid after the node is gone.
    static Pixels pixelsOf(const WriteNode* node) {
        const engine::Texture2D* texture = node->getBaseCanvas()->getTexture();
        const auto* p = reinterpret_cast<const uint32_t*>(texture->getPixels());
        return Pixels(p, p + size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()));
    }
};

TEST_F(StrokeReplayTest, EveryPenDrawsItsRecordAgainPixelForPixel) {
    const char* magic = "UI/share/doodles/magic_pen/magic_pen_5.png";
    const PenSettings pens[] = {
        {PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f},
        {PenTypeHighlighter, "", "", {255, 255, 255}, 255, {240, 84, 100}, 60, 0.8f},
        {PenTypeBicolor, "", "", {86, 196, 230}, 255, {40, 90, 120}, 255, 1.3f},
        {PenTypeChalk, "", "", {255, 222, 89}, 220, {0, 0, 255}, 5, 0.55f},
        {PenTypePlain, "", "", {150, 110, 220}, 24, {0, 0, 255}, 5, 1.6f},
        {PenTypeMagic, magic, "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f},
        {PenTypeEraser, "", "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f},
    };
    const Vec2 path[] = {{20.3f, 40.7f}, {70.1f, 160.2f}, {120.6f, 60.4f}, {180.9f, 150.5f}, {225.2f, 30.8f}};
    for (const PenSettings& pen : pens) {
        SCOPED_TRACE(::testing::Message() << "pen type " << int(pen.type) << ", scale " << pen.brushScale);
        engine::RefPtr<WriteNode> live = canvasWithBand();
        std::vector<DoodleAction> recorded;
        live->setStrokeListener(
            [&](DoodleAction&& stroke, const CanvasRows&) { recorded.push_back(std::move(stroke)); });
        live->setPenSettings(pen);
        engine::Random::seed(3);
        live->touchBegan(path[0]);
        for (size_t i = 1; i < std::size(path); ++i) live->touchMoved(path[i], path[i - 1]);
        live->touchEnded(path[std::size(path) - 1]);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].pen, pen);
        // One point for the touch and one for each of the four moves; the lift at the last point
        // adds none.
        EXPECT_EQ(recorded[0].points.size(), std::size(path));
        // Stamp sizes are recorded for the magic pen alone, as it is the one that draws them at
        // random.
        EXPECT_EQ(recorded[0].stampScales.empty(), pen.type != PenTypeMagic);

        engine::RefPtr<WriteNode> again = canvasWithBand();
        const PenSettings pencil{PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f};
        // A pen unlike most of those recorded, so replay has to switch to the pen in the record
        // and afterwards put this one back.
        again->setPenSettings(pencil);
        // Other random numbers than the live stroke had: the magic sizes must come from the record.
        engine::Random::seed(99);
        again->replay(recorded[0]);
        // Guards the next check, which two canvases with nothing but the band would also pass. For
        // the eraser it means that the band was really cut.
        EXPECT_NE(pixelsOf(again.get()), pixelsOf(canvasWithBand().get())) << "the stroke drew something";
        EXPECT_EQ(pixelsOf(again.get()), pixelsOf(live.get()));
        EXPECT_EQ(again->getPenSettings(), pencil) << "the current pen is taken up again";
        EXPECT_FALSE(again->isStrokeActive());
    }
}

TEST_F(StrokeReplayTest, ATouchDuringAStrokeFinishesItSoEachStrokeIsOneRecord) {
    engine::RefPtr<WriteNode> node = WriteNode::create({100, 100});
    std::vector<DoodleAction> recorded;
    node->setStrokeListener(
        [&](DoodleAction&& stroke, const CanvasRows&) { recorded.push_back(std::move(stroke)); });
    node->setPenType(PenTypePlain, "", "");
    node->touchBegan({10, 10});
    node->touchMoved({40, 10}, {10, 10});
    node->touchBegan({50, 80});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].points, (std::vector<Vec2>{{10, 10}, {40, 10}}));
    // The first call ends the stroke begun at (50, 80) and the second finds none active. It must
    // report nothing, which is why the count stays at 2 and no empty record appears.
    node->finishStroke();
    node->finishStroke();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].points, (std::vector<Vec2>{{50, 80}}));
}

} // namespace
