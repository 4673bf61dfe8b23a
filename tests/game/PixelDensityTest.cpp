// The game drawn at two frame pixels per design unit: every scene's doubled frame is its one-to-one frame in
// place (a 2 × 2 mean of it matches the 1× frame), so nothing moves, grows or goes missing with the density.
#include "Classes/ShareScene.h"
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

} // namespace
