// Pixel values of the pixman compositor: blend operators, tint and opacity, filtering footprints, exact
// copies, polygons, clip rectangles and stencil groups. Exact where the arithmetic is exact, ±1 where it
// rounds twice.
#include "tests/support/LogCapture.h"
#include "tests/support/Pixels.h"

#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using render_test::makeTexture;
using render_test::pixelAt;
using render_test::solidTexture;
using render_test::str;

namespace {

// Side of the square target in pixels. World y runs upwards while texture rows run downwards, so
// the unit cell at world y is row kSize - 1 - y. The tests below rely on this when they turn a
// world position into a row.
constexpr int kSize = 16;

// The linear part is the identity, so one node unit stays one world unit, and whole x and y keep a
// picture on the pixel grid.
AffineTransform translate(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

// Clamping comes before the conversion, because a sum such as 80 + 200 = 280 would otherwise wrap
// in a byte instead of saturating at 255. lround then takes 99.6 to 100.
uint8_t clampByte(double v) {
    return uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
}

// A textured quad with vertex colour `tint` under blend (srcFactor, ONE_MINUS_SRC_ALPHA or ONE), computed in
// floating point: the texel is multiplied by the premultiplied vertex colour, then blended.
Color4B quadReference(Color4B texel, Color4B tint, Color4B dst, double dstKeepsUnlessSrcAlpha) {
    // The last parameter works as a flag: nonzero keeps the backdrop by one minus the source
    // alpha, zero keeps it whole, as additive blending does.
    double ta = tint.a / 255.0;
    // Colours take both the tint's colour and its alpha, because the result has to be
    // premultiplied; alpha takes the tint's alpha alone. A texel red of 200 under tint {166, 166,
    // 166, 128} gives 200 · 166/255 · 128/255 = 65.4.
    double s[4] = {texel.r * tint.r / 255.0 * ta, texel.g * tint.g / 255.0 * ta,
                   texel.b * tint.b / 255.0 * ta, texel.a * ta};
    // s[3] is on the 0 to 255 scale, so it is divided again. A source alpha of 128 keeps 127/255
    // of the backdrop, about 0.498.
    double keep = dstKeepsUnlessSrcAlpha ? 1.0 - s[3] / 255.0 : 1.0;
    return {clampByte(s[0] + dst.r * keep), clampByte(s[1] + dst.g * keep), clampByte(s[2] + dst.b * keep),
            clampByte(s[3] + dst.a * keep)};
}

// Gives each test its own transparent target and a renderer that draws into it. A test that draws
// several cases must refill the target between them, since draws accumulate.
class CompositorTest : public ::testing::Test {
protected:
    CompositorTest() : target(solidTexture(kSize, kSize, {0, 0, 0, 0})), renderer(target.get()) {}
    // Draws a 1×1 texel at world (3, 4): column 3, row kSize - 5.
    void drawTexel(Color4B texel, Color4B tint, BlendFunc blend) {
        auto tex = solidTexture(1, 1, texel);
        renderer.drawTexture(tex.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), translate(3, 4), tint, blend);
    }
    // Reads back the one pixel that drawTexel covers: world y 4..5 is row 16 - 5 = 11. The two
    // must change together.
    Color4B drawnTexel() const { return pixelAt(*target, 3, kSize - 5); }

    // Declared before the renderer because members are built in this order, and the renderer's
    // constructor takes target.get(). In the other order it would be handed an unset pointer.
    RefPtr<Texture2D> target;
    Renderer renderer;
};

// dst fills the whole target before the draw, so it is both the backdrop of the drawn pixel and
// the value its neighbours must keep.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B texel, dst, expected;
};

// Draws one texel with a white, opaque tint, which leaves the texel as it is, so the blend pair
// alone decides the result.
TEST_F(CompositorTest, BlendFunctionsMapToOperatorsOnAKnownPixel) {
    const Color4B blue{0, 0, 200, 255};
    // Texels count as premultiplied even under GL_SRC_ALPHA: a second multiplication would turn
    // red 100 into 50. Erase uses the texel's alpha alone: 200 · 127/255 = 99.6 gives 100, and the
    // 9s leave no trace. In the last case 80 + 200 stops at 255 while alpha adds up to 100 + 128 =
    // 228.
    const BlendCase cases[] = {
        // 100 + 0, 50 + 0, 0 + 200·127/255, 128 + 255·127/255
        {"premultiplied over",
         {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
         {100, 50, 0, 128},
         blue,
         {100, 50, 100, 255}},
        {"straight over treated as over",
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
         {100, 50, 0, 128},
         blue,
         {100, 50, 100, 255}},
        {"over onto transparent",
         {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
         {100, 50, 0, 128},
         {0, 0, 0, 0},
         {100, 50, 0, 128}},
        {"erase opaque", BlendFunc::ERASE, {0, 0, 0, 255}, blue, {0, 0, 0, 0}},
        {"erase half", BlendFunc::ERASE, {9, 9, 9, 128}, blue, {0, 0, 100, 127}},
        {"additive saturates", BlendFunc::ADDITIVE, {100, 50, 0, 128}, blue, {100, 50, 200, 255}},
        {"one one", {GL_ONE, GL_ONE}, {100, 50, 80, 128}, {10, 20, 200, 100}, {110, 70, 255, 228}},
    };
    for (const BlendCase& c : cases) {
        render_test::fillTarget(*target, c.dst);
        drawTexel(c.texel, {255, 255, 255, 255}, c.blend);
        EXPECT_TRUE(render_test::near(drawnTexel(), c.expected, 1))
            << c.name << ": got " << str(drawnTexel()) << ", expected " << str(c.expected);
        // Column 4 touches the texel's right edge, so a footprint that is too wide or a filter
        // that spreads outwards shows here.
        EXPECT_EQ(str(pixelAt(*target, 4, kSize - 5)), str(c.dst)) << c.name << ": a neighbour changed";
    }
}

TEST_F(CompositorTest, UnsupportedBlendDrawsAsOverAndLogsOncePerPair) {
    LogCapture log;
    // The same pair is drawn twice: a message per draw would give two lines, and a draw that was
    // dropped instead of falling back to over would miss the accumulated colour below.
    drawTexel({100, 50, 0, 128}, {255, 255, 255, 255}, {GL_DST_ALPHA, GL_ZERO});
    drawTexel({100, 50, 0, 128}, {255, 255, 255, 255}, {GL_DST_ALPHA, GL_ZERO});
    // Source over twice: 100 + 100·127/255, 50 + 50·127/255, 128 + 128·127/255.
    EXPECT_TRUE(render_test::near(drawnTexel(), {150, 75, 0, 192}, 1)) << str(drawnTexel());
    // An assertion rather than an expectation, because the next line indexes lines()[0] and must
    // not run on an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not supported"), std::string::npos) << log.lines()[0];
}

struct TintCase {
    Color4B tint, texel, dst;
};

// Compares tinted draws with quadReference. For the second case red is 100 · 166/255 · 128/255 =
// 32.7, source alpha is 64.3, and the backdrop keeps 0.748 of its blue: 8.2 + 190.7 rounds to 199.
TEST_F(CompositorTest, TintAndOpacityMultiplyLikeAVertexColour) {
    const TintCase cases[] = {
        {{166, 166, 166, 128}, {200, 100, 50, 255}, {0, 0, 0, 0}},
        {{166, 166, 166, 128}, {100, 50, 25, 128}, {0, 0, 255, 255}},
        {{166, 166, 166, 255}, {200, 100, 50, 255}, {40, 80, 120, 255}},
        {{166, 166, 166, 255}, {100, 50, 25, 128}, {0, 0, 255, 255}},
        {{255, 255, 255, 128}, {100, 50, 25, 128}, {0, 0, 255, 255}},
        {{255, 0, 128, 200}, {120, 200, 60, 200}, {50, 50, 50, 128}},
    };
    for (const TintCase& c : cases) {
        render_test::fillTarget(*target, c.dst);
        drawTexel(c.texel, c.tint, BlendFunc::ALPHA_PREMULTIPLIED);
        Color4B expected = quadReference(c.texel, c.tint, c.dst, true);
        EXPECT_TRUE(render_test::near(drawnTexel(), expected, 1))
            << "tint " << str(c.tint) << " texel " << str(c.texel) << " over " << str(c.dst) << ": got "
            << str(drawnTexel()) << ", expected " << str(expected);
    }
}

TEST_F(CompositorTest, TintedAdditiveAndErase) {
    Color4B tint{166, 166, 166, 128}, texel{100, 50, 25, 128}, dst{10, 20, 30, 255};
    render_test::fillTarget(*target, dst);
    drawTexel(texel, tint, {GL_ONE, GL_ONE});
    // false keeps the backdrop whole, so red becomes 32.7 + 10, about 43, and alpha saturates at
    // 255.
    Color4B added = quadReference(texel, tint, dst, false);
    EXPECT_TRUE(render_test::near(drawnTexel(), added, 1)) << str(drawnTexel()) << " vs " << str(added);

    // The additive draw has changed the pixel, so the backdrop is restored before erase is
    // measured.
    render_test::fillTarget(*target, dst);
    drawTexel(texel, tint, BlendFunc::ERASE);
    // Erase depends on the product of the two alphas and not on the tint's colour: 1 - 128 · 128 /
    // 255² is about 0.748, which takes alpha 255 to 191 and red 10 to 7 or 8.
    double keep = 1.0 - texel.a * tint.a / (255.0 * 255.0);
    Color4B erased{clampByte(dst.r * keep), clampByte(dst.g * keep), clampByte(dst.b * keep),
                   clampByte(dst.a * keep)};
    EXPECT_TRUE(render_test::near(drawnTexel(), erased, 1)) << str(drawnTexel()) << " vs " << str(erased);
}

// Texels with every channel different, so a wrong row, column or channel shows.
Color4B pattern(int x, int row) {
    // Alpha steps through 255, 225, 195, 165 and 135 along the diagonals. It is never zero, which
    // the remainders on the next line need, since they divide by it.
    uint8_t a = uint8_t(255 - 30 * ((x + row) % 5));
    // Taking each colour modulo alpha keeps it below alpha, as a premultiplied texel requires.
    // Texel (1, 0) has alpha 225 and colours 37, 5, 19; at (6, 4) red is 266 % 255 = 11.
    return {uint8_t((x * 37 + row * 11) % a), uint8_t((x * 5 + row * 53) % a), uint8_t((x + row) * 19 % a),
            a};
}

struct CopyCase {
    const char* name;
    AffineTransform nodeToWorld;
    bool flipX, flipY;
};

// With the smoothing filter on, a placement on whole pixels samples at texel centres, so no
// neighbour may mix in. That is why the comparison allows no tolerance.
TEST_F(CompositorTest, WholePixelPlacementsAreExactCopies) {
    auto tex = makeTexture(7, 5, pattern);
    tex->setAntiAliasTexParameters();
    // concat applies its argument first. The second case is a node doubled inside a parent of half
    // size at (2, 3), so the scales cancel and the move stays (2, 3), the same place as the plain
    // translation.
    const CopyCase cases[] = {
        {"translation", translate(2, 3), false, false},
        {"translation through a scaled parent",
         AffineTransform{0.5f, 0, 0, 0.5f, 2, 3}.concat({2, 0, 0, 2, 0, 0}), false, false},
        {"flip x", translate(2, 3), true, false},
        {"flip y", translate(2, 3), false, true},
    };
    for (const CopyCase& c : cases) {
        render_test::fillTarget(*target, {0, 0, 0, 0});
        renderer.drawTexture(tex.get(), Rect(0, 0, 7, 5), Rect(0, 0, 7, 5), c.nodeToWorld,
                             {255, 255, 255, 255}, BlendFunc::ALPHA_PREMULTIPLIED, c.flipX, c.flipY);
        // World (2, 3) is the lower-left corner: the picture's top row lands on row kSize - 3 - 5.
        std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
        // A flip mirrors the texels inside an unchanged footprint: with flipX the left column
        // shows texel column 6, and with flipY the top row shows texel row 4.
        for (int row = 0; row < 5; ++row)
            for (int x = 0; x < 7; ++x)
                expected[size_t(kSize - 8 + row) * kSize + size_t(2 + x)] =
                    pattern(c.flipX ? 6 - x : x, c.flipY ? 4 - row : row);
        render_test::expectPixels(*target, expected, 0, std::string("copy_") + c.name);
    }
}

// Bilinear sample of a texture with clamped edges at continuous texel coordinates (u, v).
Color4B bilinearClamped(const Texture2D& t, double u, double v) {
    // Clamping the indices repeats the border texels, so samples less than half a texel from an
    // edge keep the edge colour instead of fading out.
    auto at = [&](int x, int y) {
        return pixelAt(t, std::clamp(x, 0, t.getPixelsWide() - 1), std::clamp(y, 0, t.getPixelsHigh() - 1));
    };
    // Texel centres lie at half units, so the shift by 0.5 puts them on whole numbers.
    double fu = u - 0.5, fv = v - 0.5;
    // floor and not a plain cast, which rounds towards zero. For u = 0.25, fu is -0.25: floor
    // gives x0 = -1 and weight 0.75, with both neighbours clamped to texel 0, whereas a cast would
    // give a weight of -0.25.
    int x0 = int(std::floor(fu)), y0 = int(std::floor(fv));
    double wx = fu - x0, wy = fv - y0;
    // Mixes one channel, picked by the function passed in, from the four surrounding texels. The
    // four weights add up to 1, so a flat colour comes out unchanged.
    auto mix = [&](auto channel) {
        return clampByte((1 - wx) * (1 - wy) * channel(at(x0, y0)) + wx * (1 - wy) * channel(at(x0 + 1, y0)) +
                         (1 - wx) * wy * channel(at(x0, y0 + 1)) + wx * wy * channel(at(x0 + 1, y0 + 1)));
    };
    return {mix([](Color4B c) { return c.r; }), mix([](Color4B c) { return c.g; }),
            mix([](Color4B c) { return c.b; }), mix([](Color4B c) { return c.a; })};
}

TEST_F(CompositorTest, DoubledSpriteCoversItsFootprintWithBilinearTexels) {
    auto tex = makeTexture(4, 4, [](int x, int row) {
        return Color4B{uint8_t(60 * x), uint8_t(80 * row), uint8_t(255 - 50 * x), 255};
    });
    // Node space 4×4 scaled by 2 and placed at world (4, 4): target columns 4..11, rows 4..11.
    renderer.drawTexture(tex.get(), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), AffineTransform{2, 0, 0, 2, 4, 4},
                         {255, 255, 255, 255}, BlendFunc::ALPHA_PREMULTIPLIED);
    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    // Pixel centres are mapped back to texel coordinates by undoing the move and the scale. Column
    // 5 gives u = (1 + 0.5) / 2 = 0.75, a quarter of the way from texel 0 to texel 1, so red is
    // 0.25 · 60 = 15.
    for (int row = 4; row < 12; ++row)
        for (int x = 4; x < 12; ++x)
            expected[size_t(row) * kSize + size_t(x)] =
                bilinearClamped(*tex, (x - 4 + 0.5) / 2, (row - 4 + 0.5) / 2);
    // pixman interpolates with 7-bit weights: up to 2 levels from the exact value.
    render_test::expectPixels(*target, expected, 2, "doubled_sprite");
}

TEST_F(CompositorTest, NearestFilterRepeatsTexelsWhenScaled) {
    auto tex = makeTexture(2, 2, pattern);
    tex->setAliasTexParameters();
    renderer.drawTexture(tex.get(), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), AffineTransform{3, 0, 0, 3, 1, 1},
                         {255, 255, 255, 255}, BlendFunc::ALPHA_PREMULTIPLIED);
    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    // The picture covers world 1..7 both ways, so its top row is 16 - 7 = 9. Integer division by 3
    // makes each texel a solid 3 × 3 block, and any mixed value fails at tolerance 0.
    for (int row = 0; row < 6; ++row)
        for (int x = 0; x < 6; ++x)
            expected[size_t(kSize - 7 + row) * kSize + size_t(1 + x)] = pattern(x / 3, row / 3);
    render_test::expectPixels(*target, expected, 0, "nearest_scaled");
}

TEST_F(CompositorTest, FilteringNeverReadsOutsideTheSourceRectangle) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The source rectangle takes the two green columns, with red directly to their left and blue
    // to their right. A filter clamped to the texture instead of the rectangle would pull those
    // colours in at the edges.
    auto tex = makeTexture(4, 3, [&](int x, int) { return x == 0 ? red : x == 3 ? blue : green; });
    renderer.drawTexture(tex.get(), Rect(1, 1, 2, 1), Rect(0, 0, 2, 1),
                         AffineTransform{3.3f, 0, 0, 5.1f, 1.4f, 2.2f}, {255, 255, 255, 255},
                         BlendFunc::ALPHA_PREMULTIPLIED);
    // Counts fully opaque pixels. The picture spans x 1.4..8.0 and y 2.2..7.3, so it holds the
    // centres 1.5 to 7.5 and 2.5 to 6.5, and each of those pixels must be drawn at full alpha.
    int covered = 0;
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x) {
            Color4B c = pixelAt(*target, x, row);
            EXPECT_EQ(c.r, 0) << "red bled into (" << x << ", row " << row << ")";
            EXPECT_EQ(c.b, 0) << "blue bled into (" << x << ", row " << row << ")";
            covered += c.a == 255;
        }
    // 6.6 × 5.1 units cover the pixels whose centres they contain: 7 columns × 5 rows.
    EXPECT_EQ(covered, 35);
}

TEST_F(CompositorTest, OpaquePicturesStillBlendWhereTheyDoNotCoverOrAreFaded) {
    auto red = solidTexture(6, 6, {255, 0, 0, 255});
    // The test is about pictures known to be opaque; without this check it could pass on the
    // ordinary blending path and prove nothing about them.
    ASSERT_TRUE(red->isOpaque());
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    render_test::fillTarget(*target, {0, 0, 255, 255});
    // Rotated about its centre at world (8, 8): soft edges must keep the backdrop opaque beneath them.
    renderer.drawTexture(red.get(), Rect(0, 0, 6, 6), Rect(-3, -3, 6, 6), AffineTransform{c, -s, s, c, 8, 8},
                         {255, 255, 255, 255}, BlendFunc::ALPHA_PREMULTIPLIED);
    // An edge pixel that was copied instead of blended would carry its partial alpha into the
    // target and fall below 255.
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x) ASSERT_EQ(pixelAt(*target, x, row).a, 255) << x << ", row " << row;
    EXPECT_EQ(str(pixelAt(*target, 8, 8)), str(Color4B{255, 0, 0, 255}));
    EXPECT_EQ(str(pixelAt(*target, 0, 0)), str(Color4B{0, 0, 255, 255}));

    // This pixel lies outside the rotated square, whose corners reach about 4.2 units from (8, 8),
    // so the backdrop is still pure blue. The tint's alpha makes an opaque texel translucent: red
    // 128 over blue 255 · 127/255 = 127.
    drawTexel({255, 0, 0, 255}, {255, 255, 255, 128}, BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(render_test::near(drawnTexel(), {128, 0, 127, 255}, 1)) << str(drawnTexel());
}

TEST_F(CompositorTest, FillRectOnWholePixelsIsExactAndPremultiplies) {
    renderer.fillRect(Rect(0, 0, 3, 2), translate(5, 6), {255, 0, 100, 128});
    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    // fillRect takes a straight colour and stores it premultiplied: 100 · 128/255 = 50.2 becomes
    // 50. World y 6..8 is rows 8 and 9.
    for (int row = kSize - 8; row < kSize - 6; ++row)
        for (int x = 5; x < 8; ++x) expected[size_t(row) * kSize + size_t(x)] = {128, 0, 50, 128};
    render_test::expectPixels(*target, expected, 0, "fill_rect");
}

TEST_F(CompositorTest, PolygonsFillByTheEvenOddRule) {
    // A triangle with legs of 8 covers 32 pixels' worth of alpha.
    renderer.fillPolygon({{0, 0}, {8, 0}, {0, 8}}, translate(2, 2), {1, 1, 1, 1});
    double coverage = 0;
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x) coverage += pixelAt(*target, x, row).a / 255.0;
    // Along the slanted side 8 pixels are half covered and 28 lie wholly inside, so 28 + 8 · 0.5 =
    // 32. The tolerance leaves room for rounding in the edge pixels.
    EXPECT_NEAR(coverage, 32.0, 0.5);
    EXPECT_EQ(pixelAt(*target, 3, kSize - 4).a, 255);
    EXPECT_EQ(pixelAt(*target, 9, kSize - 9).a, 0);

    // A pentagram: its tips are inside, its centre pentagon is crossed twice and stays empty.
    render_test::fillTarget(*target, {0, 0, 0, 0});
    std::vector<Vec2> star;
    for (int i = 0; i < 5; ++i) {
        // Starts at the top and steps by two fifths of a turn, so each side skips a tip and the
        // sides cross. Steps of one fifth would trace a plain pentagon with a filled centre.
        double angle = M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({float(8.5 + 7.5 * std::cos(angle)), float(8.5 + 7.5 * std::sin(angle))});
    }
    renderer.fillPolygon(star, AffineTransform::identity(), {0, 0, 1, 1});
    EXPECT_EQ(pixelAt(*target, 8, 7).a, 0) << "centre";    // world (8..9, 8..9)
    EXPECT_EQ(pixelAt(*target, 8, 3).a, 255) << "top tip"; // world (8..9, 12..13)
}

TEST_F(CompositorTest, ClipRectanglesIntersectAndPop) {
    renderer.pushClipRect(Rect(2, 2, 8, 8));
    // Intersected with the outer clip this leaves x 6..10 and y 2..4. The inner rectangle reaches
    // beyond the outer one to the right and below, so replacing the clip instead of intersecting
    // it would show.
    renderer.pushClipRect(Rect(6, 0, 8, 4));
    renderer.fillRect(Rect(0, 0, kSize, kSize), AffineTransform::identity(), {255, 0, 0, 255});
    renderer.popClip();
    auto dot = solidTexture(1, 1, {0, 255, 0, 255});
    renderer.drawTexture(dot.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), translate(1, 1), {255, 255, 255, 255},
                         BlendFunc::ALPHA_PREMULTIPLIED);
    // World (3, 3) is inside the outer clip but outside the inner one: it appears only if popClip
    // brought the outer rectangle back. The dot at (1, 1) before it must stay hidden.
    renderer.drawTexture(dot.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), translate(3, 3), {255, 255, 255, 255},
                         BlendFunc::ALPHA_PREMULTIPLIED);
    renderer.popClip();
    renderer.drawTexture(dot.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), translate(0, 0), {255, 255, 255, 255},
                         BlendFunc::ALPHA_PREMULTIPLIED);

    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    auto set = [&](int x, int y, Color4B c) { expected[size_t(kSize - 1 - y) * kSize + size_t(x)] = c; };
    for (int y = 2; y < 4; ++y)
        for (int x = 6; x < 10; ++x) set(x, y, {255, 0, 0, 255}); // world x 6..10, y 2..4
    set(3, 3, {0, 255, 0, 255});                                  // inside the outer clip only
    set(0, 0, {0, 255, 0, 255});                                  // after both pops
    render_test::expectPixels(*target, expected, 0, "clip");
}

struct GroupCase {
    float threshold;
    bool inverted;
    bool dense, faint, outside; // whether each stencil zone shows the content
};

TEST_F(CompositorTest, GroupsCompositeThroughAThresholdedMask) {
    // The stencil alphas are 200/255 = 0.78, 60/255 = 0.24 and 0 where nothing was drawn. A
    // threshold of 0.5 parts dense from faint, and 0.1 admits both. At 1.0 both are admitted as
    // well, so that value does not mean full alpha only.
    const GroupCase cases[] = {
        {0.5f, false, true, false, false},
        {0.5f, true, false, true, true},
        {0.1f, false, true, true, false},
        {1.0f, false, true, true, false},
    };
    for (const GroupCase& c : cases) {
        render_test::fillTarget(*target, {0, 0, 40, 255});
        renderer.beginGroup();
        renderer.fillRect(Rect(0, 0, 4, kSize), AffineTransform::identity(), {255, 255, 255, 200}); // dense
        renderer.fillRect(Rect(4, 0, 4, kSize), AffineTransform::identity(), {255, 255, 255, 60});  // faint
        // Order matters: the stencil group is closed as the mask first, then the content group is
        // closed through it. The mask is not passed along, so the renderer holds it between the
        // two calls.
        renderer.endGroupAsMask();
        renderer.beginGroup();
        renderer.fillRect(Rect(0, 0, kSize, kSize), AffineTransform::identity(), {255, 0, 0, 255});
        renderer.endGroupMasked(c.threshold, c.inverted);

        std::string label = "threshold " + std::to_string(c.threshold) + (c.inverted ? " inverted" : "");
        // Row 5 stands for the whole column because stencil and content span the full height.
        // Columns 1, 5 and 12 fall in the dense, faint and undrawn zones.
        auto shows = [&](int x) { return pixelAt(*target, x, 5).r == 255; };
        EXPECT_EQ(shows(1), c.dense) << label;
        EXPECT_EQ(shows(5), c.faint) << label;
        EXPECT_EQ(shows(12), c.outside) << label;
        EXPECT_EQ(str(pixelAt(*target, 1, 5)),
                  str(c.dense ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 40, 255}))
            << label << ": neither the stencil nor a partial blend may show";
    }
}

// Stencils with a full-target mask and content in one box, as a clipping node draws them.
void drawMasked(Renderer& r, const Rect& stencil, const Rect& content, Color4B colour) {
    r.beginGroup();
    r.fillRect(stencil, AffineTransform::identity(), {255, 255, 255, 255});
    r.endGroupAsMask();
    r.beginGroup();
    r.fillRect(content, AffineTransform::identity(), colour);
    r.endGroupMasked(0.5f, false);
}

TEST_F(CompositorTest, ReusedGroupBuffersStartTransparent) {
    // Leaves a full mask and a red left half in the group buffers. Without clearing, the old mask
    // would open the left half to the second draw. fillTarget below resets the target, not those
    // buffers.
    drawMasked(renderer, Rect(0, 0, kSize, kSize), Rect(0, 0, 8, kSize), {255, 0, 0, 255});
    render_test::fillTarget(*target, {0, 0, 0, 0});
    drawMasked(renderer, Rect(8, 0, 8, kSize), Rect(0, 0, kSize, 4), {0, 255, 0, 255});
    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    // The second stencil covers x 8..16 and its content y 0..4, so the bottom four rows of the
    // right half are all that may show.
    for (int row = kSize - 4; row < kSize; ++row)
        for (int x = 8; x < kSize; ++x) expected[size_t(row) * kSize + size_t(x)] = {0, 255, 0, 255};
    render_test::expectPixels(*target, expected, 0, "reused_groups");
}

TEST_F(CompositorTest, NestedGroupsIntersectTheirMasks) {
    renderer.beginGroup(); // outer stencil: the left half
    renderer.fillPolygon({{0, 0}, {8, 0}, {8, kSize}, {0, kSize}}, AffineTransform::identity(), {1, 1, 1, 1});
    renderer.endGroupAsMask();
    renderer.beginGroup();
    // A whole mask and content pair runs while the outer mask is waiting, so the inner one must
    // not overwrite it. The result is the overlap of x 0..8 and y 8..16, the top left quarter.
    drawMasked(renderer, Rect(0, 8, kSize, 8), Rect(0, 0, kSize, kSize),
               {0, 0, 255, 255}); // inner: the top half
    renderer.endGroupMasked(0.5f, false);
    std::vector<Color4B> expected(kSize * kSize, Color4B{0, 0, 0, 0});
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) expected[size_t(row) * kSize + size_t(x)] = {0, 0, 255, 255};
    render_test::expectPixels(*target, expected, 0, "nested_groups");
}

// A recorded frame gives each group a buffer of only what it draws; whatever the stencil, the picture must
// be the one drawn at once with buffers the size of the target. Run twice, so the second frame reuses the
// first's buffers in other shapes.
TEST(RecordedGroups, ComposeAsGroupsDrawnAtOnce) {
    struct SceneCase {
        const char* name;
        std::function<void(Renderer&)> draw;
    };
    const AffineTransform id = AffineTransform::identity();
    // Builds a scene from two boxes. The returned function copies what it captures, because the
    // parameters are gone by the time it runs.
    auto masked = [id](Rect stencil, Rect content, bool inverted) {
        return [=](Renderer& r) {
            r.beginGroup();
            r.fillRect(stencil, id, {255, 255, 255, 255});
            r.endGroupAsMask();
            r.beginGroup();
            r.fillRect(content, id, {200, 30, 0, 255});
            r.fillPolygon({{2, 2}, {14, 3}, {7, 13}}, id, {0.f, 0.5f, 0.5f, 0.5f});
            // When inverted, a pixel the stencil never touched counts as empty and shows the
            // content, even where it lies outside a stencil buffer cut to a small box.
            r.endGroupMasked(0.5f, inverted);
        };
    };
    const SceneCase cases[] = {
        {"content beyond the stencil", masked(Rect(4, 6, 3, 5), Rect(1, 1, 12, 12), false)},
        {"inverted small stencil", masked(Rect(10, 2, 3, 3), Rect(0, 0, kSize, 9), true)},
        {"stencil beyond the content", masked(Rect(0, 0, kSize, kSize), Rect(9, 9, 2, 6), false)},
        {"nested, clipped",
         [id](Renderer& r) {
             r.pushClipRect(Rect(1, 2, 13, 12));
             r.beginGroup();
             r.fillRect(Rect(3, 0, 6, kSize), id, {255, 255, 255, 255});
             r.endGroupAsMask();
             r.beginGroup();
             // Inner mask y 5..9, outer mask x 3..9 and clip x 1..14, y 2..14 leave blue in x
             // 3..9, y 5..9.
             drawMasked(r, Rect(0, 5, kSize, 4), Rect(0, 0, 12, kSize), {0, 0, 255, 255});
             r.endGroupMasked(0.5f, false);
             r.popClip();
         }},
    };
    auto once = solidTexture(kSize, kSize, {0, 0, 0, 0});
    auto recorded = solidTexture(kSize, kSize, {0, 0, 0, 0});
    // Both renderers outlive the rounds, which is what lets the second round meet buffers left by
    // the first.
    Renderer direct(once.get()), framed(recorded.get());
    for (int round = 0; round < 2; ++round) {
        for (const SceneCase& c : cases) {
            for (Texture2D* t : {once.get(), recorded.get()}) render_test::fillTarget(*t, {10, 20, 30, 255});
            c.draw(direct);
            framed.beginFrame();
            c.draw(framed);
            framed.endFrame(true);
            // Pixels are compared after endFrame, when the recorded draws are due on the target,
            // and must match exactly: both paths do the same arithmetic.
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    ASSERT_EQ(str(pixelAt(*recorded, x, y)), str(pixelAt(*once, x, y)))
                        << c.name << ", round " << round << ", pixel " << x << "," << y;
        }
    }
}

// At content scale 2 every world unit is two target pixels: whatever lands on whole units at scale 1 lands
// on the same place twice as large, each pixel of the small target becoming a 2 × 2 block of the large one.
TEST(ContentScale, DrawsEveryKindOfDrawTwiceAsLargeInPlace) {
    // boundsExact switches off the drawn bounds check alone; pixels and the recorded frame's
    // damage are compared for each case. A polygon with corners at x 2 and 12 touches 11 columns,
    // but 21 and not 22 at double scale.
    struct ScaleCase {
        const char* name;
        std::function<void(Renderer&)> draw;
        // A polygon's drawn bounds are the pixels of its corners, one past a corner on a whole unit.
        bool boundsExact = true;
    };
    const AffineTransform id = AffineTransform::identity();
    auto picture = makeTexture(3, 2, [](int x, int row) {
        return Color4B{uint8_t(80 * x), uint8_t(120 * row), 90, 255};
    });
    // Nearest filtering keeps each texel a solid 2 × 2 block at scale 2; smoothing would mix
    // neighbours and break the block comparison.
    picture->setAliasTexParameters();
    const ScaleCase cases[] = {
        {"fill",
         [id](Renderer& r) {
             r.fillRect(Rect(3, 2, 5, 7), id, {200, 30, 0, 255});
         }},
        {"translucent fill over a fill",
         [id](Renderer& r) {
             r.fillRect(Rect(1, 1, 9, 9), id, {0, 0, 250, 255});
             r.fillRect(Rect(4, 5, 10, 3), id, {250, 250, 0, 100});
         }},
        {"picture through a moved parent",
         [&](Renderer& r) {
             r.drawTexture(picture.get(), Rect(0, 0, 3, 2), Rect(0, 0, 3, 2),
                           translate(2, 3).concat(translate(4, 5)), {255, 255, 255, 255},
                           BlendFunc::ALPHA_PREMULTIPLIED);
         }},
        {"polygon on whole units",
         [id](Renderer& r) {
             r.fillPolygon({{2, 2}, {12, 2}, {12, 6}, {2, 6}}, id, {0.f, 0.5f, 0.5f, 0.5f});
         },
         false},
        {"clip",
         [id](Renderer& r) {
             r.pushClipRect(Rect(5, 4, 6, 3));
             r.fillRect(Rect(0, 0, kSize, kSize), id, {255, 0, 255, 255});
             r.popClip();
         }},
        {"masked group",
         [id](Renderer& r) {
             r.beginGroup();
             r.fillRect(Rect(4, 6, 3, 5), id, {255, 255, 255, 255});
             r.endGroupAsMask();
             r.beginGroup();
             r.fillRect(Rect(1, 1, 12, 12), id, {200, 30, 0, 255});
             r.endGroupMasked(0.5f, false);
         }},
    };
    auto small = solidTexture(kSize, kSize, {0, 0, 0, 0});
    auto large = solidTexture(2 * kSize, 2 * kSize, {0, 0, 0, 0});
    for (const ScaleCase& c : cases) {
        for (bool recorded : {false, true}) {
            render_test::fillTarget(*small, {0, 0, 0, 0});
            render_test::fillTarget(*large, {0, 0, 0, 0});
            // New renderers for each run, so the drawn bounds read at the end belong to this case
            // alone. The scale is set before the frame begins.
            Renderer one(small.get()), two(large.get());
            two.setContentScale(2);
            PixelRect damage1, damage2; // target pixels, as a backend presents them
            if (recorded) {
                one.beginFrame();
                two.beginFrame();
            }
            c.draw(one);
            c.draw(two);
            if (recorded) {
                damage1 = one.endFrame(false);
                damage2 = two.endFrame(false);
                EXPECT_EQ(damage2,
                          (PixelRect{2 * damage1.x, 2 * damage1.y, 2 * damage1.width, 2 * damage1.height}))
                    << c.name;
            }
            // Walks the large target, and integer halving finds the source pixel: columns 6 and 7
            // both compare with column 3.
            for (int row = 0; row < 2 * kSize; ++row)
                for (int x = 0; x < 2 * kSize; ++x)
                    ASSERT_EQ(str(pixelAt(*large, x, row)), str(pixelAt(*small, x / 2, row / 2)))
                        << c.name << (recorded ? ", recorded" : "") << ", pixel " << x << "," << row;
            const PixelRect drawn1 = one.getDrawnBounds(), drawn2 = two.getDrawnBounds();
            if (c.boundsExact) {
                EXPECT_EQ(drawn2,
                          (PixelRect{2 * drawn1.x, 2 * drawn1.y, 2 * drawn1.width, 2 * drawn1.height}))
                    << c.name;
            }
        }
    }
}

TEST(ContentScale, StampRunsLandWhereTheirStampsWouldAtTheScale) {
    // A soft white disc of 9 units: swept at scale 2 it covers what its stamps drawn one by one at scale 2
    // cover, twice as far from the same world points as at scale 1.
    auto brush = Texture2D::createFromPixels(9, 9, [](int x, int row) {
        // Distance of the texel's centre from the disc's centre, as a fraction of the radius 4.5:
        // 0 in the middle, 1 at the rim.
        const float rho = std::hypot(x + 0.5f - 4.5f, row + 0.5f - 4.5f) / 4.5f;
        // Alpha is full up to half the radius and then falls in a straight line to 0 at the rim;
        // at rho 0.75 it is 0.5, or 128.
        return Color4B{255, 255, 255, uint8_t(std::lround(std::clamp(2 * (1 - rho), 0.0f, 1.0f) * 255))};
    });
    auto swept = solidTexture(2 * kSize, 2 * kSize, {0, 0, 0, 0});
    auto stamped = solidTexture(2 * kSize, 2 * kSize, {0, 0, 0, 0});
    Renderer sweep(swept.get()), stamps(stamped.get());
    sweep.setContentScale(2);
    stamps.setContentScale(2);
    const Vec2 first(5, 8), last(11, 8);
    // Seven stamps from x 5 to x 11 lie 1 unit apart, the spacing the loop below repeats by hand.
    // The call must report success, or there is nothing to compare.
    ASSERT_TRUE(sweep.drawStampRun(brush.get(), first, last, 7, {255, 255, 255, 255},
                                   BlendFunc::ALPHA_PREMULTIPLIED));
    for (int i = 0; i < 7; ++i)
        stamps.drawTexture(brush.get(), Rect(0, 0, 9, 9), Rect(0, 0, 9, 9), translate(5 + i - 4.5f, 8 - 4.5f),
                           {255, 255, 255, 255}, BlendFunc::ALPHA_PREMULTIPLIED);
    const PixelRect a = sweep.getDrawnBounds(), b = stamps.getDrawnBounds();
    // The swept shape may differ by a pixel on each side, hence 1 for the origin and 2 for the
    // size.
    EXPECT_NEAR(a.x, b.x, 1);
    EXPECT_NEAR(a.y, b.y, 1);
    EXPECT_NEAR(a.width, b.width, 2);
    EXPECT_NEAR(a.height, b.height, 2);
    // The line's middle, world (8, 8), is target pixel (16, 2 kSize - 16) and fully covered.
    EXPECT_EQ(pixelAt(*swept, 16, 2 * kSize - 16).a, 255);
    EXPECT_EQ(pixelAt(*stamped, 16, 2 * kSize - 16).a, 255);
}

TEST(ContentScale, RefusesScalesThatAreNotPositive) {
    auto target = solidTexture(4, 4, {0, 0, 0, 0});
    Renderer r(target.get());
    // Starts from a scale set on purpose, so that a refused value must leave 3 in place and not
    // fall back to a default.
    r.setContentScale(3);
    // NaN is listed because it compares false with everything: a check written as scale <= 0 would
    // let it through.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        // A new capture for each value, so each refusal must log its own line.
        LogCapture log;
        r.setContentScale(bad);
        EXPECT_EQ(r.getContentScale(), 3) << bad;
        ASSERT_EQ(log.lines().size(), 1u) << bad;
        EXPECT_NE(log.lines()[0].find("content scale"), std::string::npos) << log.lines()[0];
    }
}

TEST(RendererCurrent, StackFollowsPushPopAndForgetsDestroyedRenderers) {
    auto target = solidTexture(2, 2, {0, 0, 0, 0});
    Renderer outer(target.get());
    Renderer::pushCurrent(&outer);
    {
        // Goes out of scope without popCurrent, so its destructor has to take it off the stack;
        // otherwise current() would return a pointer to a dead object.
        Renderer inner(target.get());
        Renderer::pushCurrent(&inner);
        EXPECT_EQ(Renderer::current(), &inner);
    }
    EXPECT_EQ(Renderer::current(), &outer);
    Renderer::popCurrent();
    EXPECT_EQ(Renderer::current(), nullptr);
    // Capturing starts after the balanced pop, so the single line comes from popping an empty
    // stack, which is reported and otherwise harmless here.
    LogCapture log;
    Renderer::popCurrent();
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
