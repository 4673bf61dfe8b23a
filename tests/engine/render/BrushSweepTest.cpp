// A run of stamps drawn as one swept shape against the same stamps drawn one by one: the same ink where it
// was, for soft and hard round brushes, faint and opaque, painting and cutting, in every direction and at
// every length; brushes a sweep cannot stand for are left to the stamps; the sweep keeps to the clip.
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using engine::Vec2;

// A white disc as wide as the picture: opaque out to `hardness` of its radius, fading to nothing at the rim.
engine::RefPtr<engine::Texture2D> disc(int side, float hardness, engine::Color3B colour = {255, 255, 255}) {
    return engine::Texture2D::createFromPixels(side, side, [=](int x, int y) {
        float r = side / 2.0f, rho = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
        float a = rho <= hardness ? 1 : std::max(0.0f, (1 - rho) / (1 - hardness));
        return engine::Color4B{colour.r, colour.g, colour.b, uint8_t(std::lround(a * 255))};
    });
}

// Specks of random strength, as a chalk brush has.
engine::RefPtr<engine::Texture2D> grain(int side) {
    std::srand(5);
    return engine::Texture2D::createFromPixels(side, side, [](int, int) {
        return engine::Color4B{255, 255, 255, uint8_t(std::rand() % 256)};
    });
}

engine::RefPtr<engine::RenderTexture> canvas(bool painted) {
    engine::RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(160, 120);
    if (painted) rt->clear(0.2f, 0.5f, 0.7f, 1);
    return rt;
}

engine::RefPtr<engine::Sprite> brushOf(engine::Texture2D* texture, const engine::Color3B& colour,
                                       uint8_t opacity, bool cuts) {
    engine::RefPtr<engine::Sprite> brush = engine::Sprite::createWithTexture(texture);
    brush->setColor(colour);
    brush->setOpacity(opacity);
    if (cuts) brush->setBlendFunc(engine::BlendFunc::ERASE);
    return brush;
}

// Stamp centres one point apart from `from` towards `to`, as the pens space them.
std::vector<Vec2> stampsAlong(const Vec2& from, const Vec2& to) {
    std::vector<Vec2> points;
    const float d = from.distance(to);
    for (int i = 0; i < int(d); ++i) points.push_back(from + (to - from) * (float(i) / d));
    return points;
}

// Each stamp on whole pixels, as the pens place them at unit scale; scaled stamps where they fall.
void stampOneByOne(engine::Sprite* brush, engine::RenderTexture* rt, const std::vector<Vec2>& points) {
    const Vec2 half = brush->getAnchorPointInPoints();
    const bool unit = brush->getScale() == 1;
    rt->begin();
    for (const Vec2& p : points) {
        brush->setPosition(unit ? Vec2(std::round(p.x - half.x) + half.x, std::round(p.y - half.y) + half.y)
                                : p);
        brush->visit();
    }
    rt->end();
}

bool sweep(engine::Sprite* brush, engine::RenderTexture* rt, const std::vector<Vec2>& points) {
    return brush->drawStampRun(*rt->getRenderer(), points.front(), points.back(), int(points.size()));
}

struct Difference {
    double meanOverInk = 0; // per channel, over the pixels either picture changed
    double inkRatio = 1;    // alpha drawn (or cut) by the sweep over that of the stamps
    int worst = 0;
    // Bounds (x0, y0, x1, y1) of the pixels whose alpha changed by more than an eighth.
    int stampedBox[4] = {1 << 20, 1 << 20, -1, -1}, sweptBox[4] = {1 << 20, 1 << 20, -1, -1};
};

void include(int box[4], int x, int y) {
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
}

Difference compare(const engine::RenderTexture* stamped, const engine::RenderTexture* swept,
                   const engine::RenderTexture* before) {
    const uint8_t *a = stamped->getTexture()->getPixels(), *b = swept->getTexture()->getPixels(),
                  *o = before->getTexture()->getPixels();
    const int width = stamped->getTexture()->getPixelsWide();
    const size_t n = size_t(width) * size_t(stamped->getTexture()->getPixelsHigh());
    Difference d;
    double sum = 0, inkA = 0, inkB = 0;
    int changed = 0;
    for (size_t i = 0; i < n * 4; i += 4) {
        bool touched = false;
        for (size_t c = 0; c < 4; ++c) {
            int diff = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += diff;
            d.worst = std::max(d.worst, diff);
            touched = touched || a[i + c] != o[i + c] || b[i + c] != o[i + c];
        }
        const int alphaA = std::abs(int(a[i + 3]) - int(o[i + 3])),
                  alphaB = std::abs(int(b[i + 3]) - int(o[i + 3]));
        const int x = int(i / 4) % width, y = int(i / 4) / width;
        if (alphaA > 32) include(d.stampedBox, x, y);
        if (alphaB > 32) include(d.sweptBox, x, y);
        inkA += alphaA;
        inkB += alphaB;
        changed += touched;
    }
    d.meanOverInk = sum / 4 / std::max(1, changed);
    d.inkRatio = inkA > 0 ? inkB / inkA : 0;
    return d;
}

struct SweepCase {
    const char* name;
    int side;
    float hardness;
    uint8_t opacity;
    bool cuts;
    Vec2 from, to;
    float scale = 1;
};

TEST(BrushSweepTest, ASweepInksWhatItsStampsInk) {
    const SweepCase cases[] = {
        {"hard pen, diagonal", 16, 0.8f, 255, false, {20, 20}, {120, 95}},
        {"hard pen, two stamps", 16, 0.8f, 255, false, {40, 40}, {42.2f, 41.4f}},
        {"hard pen, upwards and steep", 16, 0.8f, 255, false, {70, 10}, {76, 110}},
        {"soft faint highlighter", 40, 0.2f, 5, false, {30, 60}, {130, 60}},
        {"half-opaque pen, backwards", 28, 0.85f, 140, false, {140, 100}, {25, 30}},
        {"eraser, diagonal", 44, 0.6f, 255, true, {30, 100}, {130, 25}},
        {"eraser, a short cut", 44, 0.6f, 255, true, {80, 60}, {85.5f, 60}},
        {"faded eraser", 44, 0.6f, 90, true, {30, 30}, {130, 90}},
        {"pen made smaller with the slider", 16, 0.8f, 255, false, {20, 30}, {140, 90}, 0.6f},
        {"highlighter made smaller, faint", 40, 0.2f, 60, false, {20, 90}, {140, 40}, 0.35f},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Texture2D> texture = disc(c.side, c.hardness);
        engine::RefPtr<engine::Sprite> brush = brushOf(texture.get(), {220, 60, 30}, c.opacity, c.cuts);
        brush->setScale(c.scale);
        const std::vector<Vec2> points = stampsAlong(c.from, c.to);
        engine::RefPtr<engine::RenderTexture> stamped = canvas(c.cuts), swept = canvas(c.cuts),
                                              before = canvas(c.cuts);
        stampOneByOne(brush.get(), stamped.get(), points);
        ASSERT_TRUE(sweep(brush.get(), swept.get(), points));
        const Difference d = compare(stamped.get(), swept.get(), before.get());
        // The stamps sit on whole pixels, up to half a pixel off the line, so hard edges differ where the
        // sweep follows the line itself.
        EXPECT_LT(d.meanOverInk, 6.0) << "worst channel difference " << d.worst;
        EXPECT_NEAR(d.inkRatio, 1.0, 0.04);
        for (int side = 0; side < 4; ++side)
            EXPECT_NEAR(d.stampedBox[side], d.sweptBox[side], 1) << "side " << side;
    }
}

TEST(BrushSweepTest, BrushesASweepCannotStandForAreLeftToTheStamps) {
    engine::RefPtr<engine::Texture2D> round = disc(16, 0.8f), speckled = grain(24),
                                      red = disc(16, 0.8f, {255, 0, 0}), tiny = disc(6, 0.8f);
    struct Refusal {
        const char* name;
        engine::Texture2D* texture;
        float spacing;
        engine::BlendFunc blend;
    } refusals[] = {
        {"specks", speckled.get(), 1, engine::BlendFunc::ALPHA_PREMULTIPLIED},
        {"a coloured picture", red.get(), 1, engine::BlendFunc::ALPHA_PREMULTIPLIED},
        {"a brush smaller than its soft edge needs", tiny.get(), 1, engine::BlendFunc::ALPHA_PREMULTIPLIED},
        {"stamps far apart", round.get(), 3, engine::BlendFunc::ALPHA_PREMULTIPLIED},
        {"adding", round.get(), 1, engine::BlendFunc::ADDITIVE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        engine::RefPtr<engine::RenderTexture> rt = canvas(false);
        engine::RefPtr<engine::Sprite> brush = engine::Sprite::createWithTexture(r.texture);
        brush->setBlendFunc(r.blend);
        const uint64_t version = rt->getTexture()->getVersion();
        EXPECT_FALSE(brush->drawStampRun(*rt->getRenderer(), {20, 20}, {20 + 10 * r.spacing, 20}, 11));
        EXPECT_EQ(rt->getTexture()->getVersion(), version) << "nothing drawn";
    }
    engine::RefPtr<engine::RenderTexture> rt = canvas(false);
    engine::RefPtr<engine::Sprite> scaled = engine::Sprite::createWithTexture(round.get());
    scaled->setScale(0.4f);
    EXPECT_FALSE(scaled->drawStampRun(*rt->getRenderer(), {20, 20}, {30, 20}, 11)) << "scaled below 8 pixels";
    scaled->setScaleX(1.5f);
    EXPECT_FALSE(scaled->drawStampRun(*rt->getRenderer(), {20, 20}, {30, 20}, 11)) << "stretched";
    // A damage-tracked frame records draws to compare them with the next frame's.
    engine::RefPtr<engine::Sprite> brush = engine::Sprite::createWithTexture(round.get());
    rt->getRenderer()->beginFrame();
    EXPECT_FALSE(brush->drawStampRun(*rt->getRenderer(), {20, 20}, {30, 20}, 11)) << "a recorded frame";
    rt->getRenderer()->endFrame(false);
}

TEST(BrushSweepTest, ASweepKeepsToTheClipAndCountsAsDrawn) {
    engine::RefPtr<engine::Texture2D> texture = disc(16, 0.8f);
    engine::RefPtr<engine::Sprite> brush = brushOf(texture.get(), {0, 0, 0}, 255, false);
    engine::RefPtr<engine::RenderTexture> rt = canvas(false);
    engine::Renderer& renderer = *rt->getRenderer();
    // World y up: the clip is x 40..100, y 30..70, so rows 50..90 from the top of the 120-pixel target.
    renderer.pushClipRect(engine::Rect(40, 30, 60, 40));
    ASSERT_TRUE(brush->drawStampRun(renderer, {10, 50}, {150, 50}, 141));
    renderer.popClip();
    const uint8_t* p = rt->getTexture()->getPixels();
    int inside = 0, outside = 0;
    for (int row = 0; row < 120; ++row)
        for (int x = 0; x < 160; ++x) {
            bool inClip = x >= 40 && x < 100 && row >= 50 && row < 90;
            (inClip ? inside : outside) += p[(size_t(row) * 160 + size_t(x)) * 4 + 3] != 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside, 60 * 16) << "a band 16 pixels wide across the clip";
    const engine::PixelRect drawn = renderer.getDrawnBounds();
    EXPECT_LE(drawn.x, 40);
    EXPECT_GE(drawn.x + drawn.width, 100);
    EXPECT_LE(drawn.y, 62);
    EXPECT_GE(drawn.y + drawn.height, 78);

    // Cutting where nothing was drawn changes nothing, not even the texture's version.
    engine::RefPtr<engine::RenderTexture> empty = canvas(false);
    engine::RefPtr<engine::Sprite> eraser = brushOf(texture.get(), {255, 255, 255}, 255, true);
    const uint64_t version = empty->getTexture()->getVersion();
    EXPECT_TRUE(eraser->drawStampRun(*empty->getRenderer(), {10, 50}, {150, 50}, 141));
    EXPECT_EQ(empty->getTexture()->getVersion(), version);
}

} // namespace
