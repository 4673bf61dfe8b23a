// The game drawn at two frame pixels per design unit: every scene's doubled frame is its one-to-one frame in
// place (a 2 × 2 mean of it matches the 1× frame), so nothing moves, grows or goes missing with the density.
#include "Classes/HomeScene.h"
#include "Classes/ShareScene.h"
#include "engine/render/Image.h"
#include "tests/support/DressFixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Frame composedAt(float scale) {
    engine::Director* director = engine::Director::getInstance();
    director->setContentScale(scale);
    director->drawScene();
    const engine::Texture2D& buffer = *director->getFrameBuffer();
    Frame f{buffer.getPixelsWide(), buffer.getPixelsHigh(), {}};
    f.rgba.assign(buffer.getPixels(), buffer.getPixels() + size_t(buffer.getStride()) * size_t(f.height));
    return f;
}

struct Difference {
    double mean = 0;        // levels, over every channel of every pixel of the 1× frame
    double farOffShare = 0; // pixels of the 1× frame that some channel misses by more than a quarter
};

// The doubled frame halved by 2 × 2 means against the 1× frame.
Difference halvedAgainst(const Frame& doubled, const Frame& single) {
    Difference d;
    long total = 0, farOff = 0;
    for (int y = 0; y < single.height; ++y)
        for (int x = 0; x < single.width; ++x) {
            bool far = false;
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum +=
                            doubled
                                .rgba[(size_t(2 * y + dy) * size_t(doubled.width) + size_t(2 * x + dx)) * 4 +
                                      size_t(c)];
                const int diff =
                    std::abs((sum + 2) / 4 -
                             single.rgba[(size_t(y) * size_t(single.width) + size_t(x)) * 4 + size_t(c)]);
                total += diff;
                far = far || diff > 64;
            }
            farOff += far;
        }
    const double pixels = double(single.width) * double(single.height);
    d.mean = double(total) / (pixels * 4);
    d.farOffShare = double(farOff) / pixels;
    return d;
}

class PixelDensityTest : public DressFixture {
protected:
    void expectDoubledInPlace(const char* scene) {
        const Frame single = composedAt(1);
        const Frame doubled = composedAt(2);
        composedAt(1);
        ASSERT_EQ(doubled.width, 2 * single.width) << scene;
        ASSERT_EQ(doubled.height, 2 * single.height) << scene;
        const Difference d = halvedAgainst(doubled, single);
        EXPECT_LE(d.mean, 2.0) << scene;
        EXPECT_LE(d.farOffShare, 0.005) << scene;
        std::printf("%s: mean %.3f levels, %.4f %% far off\n", scene, d.mean, 100 * d.farOffShare);
    }
};

TEST_F(PixelDensityTest, TheTitleDressAndShareScenesDoubledAreThemselvesInPlace) {
    expectDoubledInPlace("title");
    DressScene* dress = open(1);
    ASSERT_NE(dress, nullptr);
    pick(dress, 0, 1);
    app->advance(kSettleSeconds);
    expectDoubledInPlace("dress");
    for (int page = 0; page < 3; ++page) {
        tapNext(dress);
        app->advance(1.5);
    }
    ASSERT_NE(running<ShareScene>(), nullptr);
    expectDoubledInPlace("share");
}

// Started at two pixels per design unit, the title's backdrop comes from the generator's 2x set and shows its
// texels as they are: wherever nothing lies over it, the frame is the 2x picture itself.
TEST_F(PixelDensityTest, TheDoubledTitleShowsTheGeneratorsOwnDoubledBackdrop) {
    engine::Director::getInstance()->setContentScale(2);
    show(HomeScene::scene());
    auto* title = running<HomeScene>();
    ASSERT_NE(title, nullptr);
    engine::Sprite* backdrop = nullptr;
    for (engine::Node* child : title->getBgLayer()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && !backdrop) backdrop = sprite;
    ASSERT_NE(backdrop, nullptr);
    ASSERT_EQ(backdrop->getTexture()->getContentScale(), 2);
    const Frame shown = composedAt(2);
    // What lies over the backdrop: everything the frame shows without it (the clear colour elsewhere).
    title->getBgLayer()->setVisible(false);
    const Frame over = composedAt(2);
    title->getBgLayer()->setVisible(true);
    engine::RefPtr<engine::Image> generated(engine::Image::create());
    ASSERT_TRUE(generated->initWithImageFile(std::string(MV_ASSET_DIR) + "/x2/UI/home/bg_play.jpg"));
    // The picture's top-left corner in frame pixels: its world corner times two, rows top down.
    const engine::Vec2 corner =
        backdrop->convertToWorldSpace(engine::Vec2(0, backdrop->getContentSize().height));
    const int left = int(std::lround(corner.x * 2)), top = int(std::lround(shown.height - corner.y * 2));
    long total = 0, pixels = 0, exact = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const size_t at = (size_t(y) * size_t(shown.width) + size_t(x)) * 4;
            const bool bare = over.rgba[at] == 0 && over.rgba[at + 1] == 0 && over.rgba[at + 2] == 0;
            const int u = x - left, v = y - top;
            if (!bare || u < 0 || v < 0 || u >= generated->getWidth() || v >= generated->getHeight())
                continue;
            const uint8_t* g =
                generated->getData() + (size_t(v) * size_t(generated->getWidth()) + size_t(u)) * 4;
            int diff = 0;
            for (int c = 0; c < 3; ++c) diff += std::abs(int(shown.rgba[at + size_t(c)]) - int(g[c]));
            total += diff;
            exact += diff == 0;
            ++pixels;
        }
    ASSERT_GT(pixels, long(shown.width) * shown.height / 3) << "the backdrop is mostly covered";
    EXPECT_LE(double(total) / double(3 * pixels), 2.0);
    // Texel for texel, not resampled: the 1x picture doubled misses the 2x one by about two levels.
    EXPECT_GE(double(exact), 0.99 * double(pixels));
}

} // namespace
