// Pictures by density: the cache reads each picture from the set the content scale needs (the plain tree, or
// x2/ and x3/ beside it), a denser picture keeps its size in design units, and at its own density it is
// drawn texel for texel.
#include "tests/support/Pixels.h"
#include "tests/support/ScratchDirectory.h"

#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using render_test::pixelAt;
using render_test::str;

namespace {

// A w x h picture of one colour, as a PNG under the scratch asset root.
void writePicture(const ScratchDirectory& scratch, const std::string& relative, int w, int h, Color4B c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), w, h, false));
    std::filesystem::create_directories(std::filesystem::path(scratch.assets() + relative).parent_path());
    ASSERT_TRUE(image->saveToFile(scratch.assets() + relative));
}

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class PictureSets : public ::testing::Test {
protected:
    PictureSets() : savedRoots(FileUtils::getInstance().getSearchPaths()) {}
    void SetUp() override {
        Director::reset();
        // p.png in every set, q.png at 1 and 2 only, r.png at 1 only: each 4 x 2 design units.
        writePicture(scratch, "UI/p.png", 4, 2, kRed);
        writePicture(scratch, "x2/UI/p.png", 8, 4, kGreen);
        writePicture(scratch, "x3/UI/p.png", 12, 6, kBlue);
        writePicture(scratch, "UI/q.png", 4, 2, kRed);
        writePicture(scratch, "x2/UI/q.png", 8, 4, kGreen);
        writePicture(scratch, "UI/r.png", 4, 2, kRed);
    }
    void TearDown() override {
        Director::reset();
        FileUtils::getInstance().setSearchPaths(savedRoots);
    }

    const std::vector<std::string> savedRoots;
    ScratchDirectory scratch;
};

TEST_F(PictureSets, EachPictureComesFromTheSetClosestAboveTheScaleOrElseThePlainTree) {
    struct Case {
        float scale;
        const char* path;
        float density;
        Color4B colour;
    };
    const Case cases[] = {
        {1, "UI/p.png", 1, kRed},   {0.5625f, "UI/p.png", 1, kRed},      {1.125f, "UI/p.png", 2, kGreen},
        {2, "UI/p.png", 2, kGreen}, {2.0000002f, "UI/p.png", 2, kGreen}, {2.25f, "UI/p.png", 3, kBlue},
        {4, "UI/p.png", 3, kBlue},  {2.25f, "UI/q.png", 1, kRed},        {2, "UI/q.png", 2, kGreen},
        {3, "UI/r.png", 1, kRed},
    };
    for (const Case& c : cases) {
        Director::getInstance()->setContentScale(c.scale);
        TextureCache::getInstance().removeAllTextures();
        Texture2D* texture = TextureCache::getInstance().addImage(c.path);
        ASSERT_NE(texture, nullptr) << c.path << " at " << c.scale;
        EXPECT_EQ(texture->getContentScale(), c.density) << c.path << " at " << c.scale;
        EXPECT_EQ(texture->getContentSize(), Size(4, 2)) << c.path << " at " << c.scale;
        EXPECT_EQ(texture->getPixelsWide(), int(4 * c.density)) << c.path << " at " << c.scale;
        EXPECT_EQ(str(pixelAt(*texture, 0, 0)), str(c.colour)) << c.path << " at " << c.scale;
        EXPECT_EQ(TextureCache::getInstance().textureForKey(c.path), texture) << c.path << " at " << c.scale;
    }
}

TEST_F(PictureSets, TheScaleFollowsTheViewWhenTheBackendAsks) {
    Director* director = Director::getInstance();
    director->getView()->setFrameSize(1440, 2560);
    director->getView()->setDesignResolutionSize(640, 2560 / 2.25f, ResolutionPolicy::NoBorder);
    EXPECT_EQ(director->getContentScale(), 1);
    director->setContentScaleFromView(true);
    EXPECT_FLOAT_EQ(director->getContentScale(), 2.25f);
    EXPECT_EQ(TextureCache::getInstance().addImage("UI/p.png")->getContentScale(), 3);
}

TEST_F(PictureSets, ADenserPictureAtItsOwnDensityIsDrawnTexelForTexel) {
    // A 2 x 1 unit picture at 2 texels a unit, four different texels a row.
    RefPtr<Texture2D> picture = render_test::makeTexture(4, 2, [](int x, int row) {
        return Color4B{uint8_t(60 * x), uint8_t(100 * row), 40, 255};
    });
    picture->setContentScale(2);
    Sprite* sprite = Sprite::createWithTexture(picture.get());
    ASSERT_EQ(sprite->getContentSize(), Size(2, 1));
    sprite->setAnchorPoint(Vec2());
    sprite->setPosition(Vec2(3, 2));
    RefPtr<Texture2D> target = render_test::solidTexture(16, 8, {0, 0, 0, 0});
    Renderer renderer(target.get());
    renderer.setContentScale(2);
    sprite->draw(renderer, sprite->nodeToParentTransform());
    // World (3, 2) is pixel (6, 8 - 4): the picture's top row lands on row 2.
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 6 && x < 10 && row >= 2 && row < 4;
            const Color4B want = inside ? pixelAt(*picture, x - 6, row - 2) : Color4B{0, 0, 0, 0};
            ASSERT_EQ(str(pixelAt(*target, x, row)), str(want)) << x << "," << row;
        }
}

} // namespace
