// Recolouring clothes and hair on the real pictures: every layer of every recolourable item in every colour
// of its palette keeps its alpha and its outline; the arithmetic moves fabric by its weight and stays within
// alpha; a picture is made once and kept while shown; files it cannot use leave the item as drawn.
#include "Classes/utils/Recolouring.h"
#include "Classes/ExtensionScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/data/ItemColours.h"
#include "engine/base/WorkQueue.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

struct ArithmeticCase {
    const char* what;
    Pixel before;
    uint8_t weight;
    engine::Color3B drawn, colour;
    Pixel after;
};

// Each channel moves by floor((weight * (colour - drawn) + 127) / 255), kept within 0 … alpha.
const ArithmeticCase kArithmetic[] = {
    {"no weight: untouched", {90, 60, 80, 255}, 0, {200, 100, 50}, {10, 250, 90}, {90, 60, 80, 255}},
    {"whole weight: the new colour",
     {200, 100, 50, 255},
     255,
     {200, 100, 50},
     {10, 250, 90},
     {10, 250, 90, 255}},
    // 128 * -190 = -24320 (+127 -> -24193, /255 -> -94.9, down to -95); 128 * 150 = 19200 -> 75.8 -> 75.
    {"half weight, either way", {150, 120, 70, 255}, 128, {200, 100, 50}, {10, 250, 50}, {55, 195, 70, 255}},
    // Premultiplied at alpha 100: 90 + 255 would pass the alpha, 20 - 255 would pass zero.
    {"kept within alpha and zero", {90, 20, 50, 100}, 255, {0, 255, 128}, {255, 0, 128}, {100, 0, 50, 100}},
};

TEST(RecolouringArithmetic, MovesEachChannelByItsWeightAndNeverTheAlpha) {
    for (const ArithmeticCase& c : kArithmetic) {
        SCOPED_TRACE(c.what);
        Pixel pixel = c.before;
        const uint8_t mask[4] = {c.weight, c.weight, c.weight, 255};
        Recolouring::recolour(&pixel.r, mask, 1, c.drawn, c.colour);
        EXPECT_EQ(pixel.r, c.after.r);
        EXPECT_EQ(pixel.g, c.after.g);
        EXPECT_EQ(pixel.b, c.after.b);
        EXPECT_EQ(pixel.a, c.after.a);
    }
}

class RecolouringTest : public GameFixture {
protected:
    struct Layer {
        std::string label, category, picture;
        int component;
    };

    // Every layer of every recolourable component of every model, from the catalogue.
    static std::vector<Layer> everyLayer() {
        std::vector<Layer> layers;
        DataManager* data = DataManager::sharedDataManager();
        for (int model = 1; model <= 4; ++model)
            for (const Category& category : data->getCategoryByTag("3", std::to_string(model))) {
                if (ItemColours::shared().paletteOf(category.Name).empty()) continue;
                for (const ComponentInfo& info : data->getComponentInfos(category.ID))
                    for (const ComponentTexture& texture : info.textures)
                        layers.push_back(
                            {texture.ImageName + " of model " + std::to_string(model), category.Name,
                             ExtensionScene::modelPicturePath(category.Name, model, texture.ImageName),
                             info.ID});
            }
        return layers;
    }

    static std::string maskOf(const std::string& picture) {
        const size_t slash = picture.rfind('/');
        return picture.substr(0, slash + 1) + "fabric/" + picture.substr(slash + 1);
    }

    static Recolouring::Request request(const Layer& layer, engine::Color3B colour) {
        return {Util::getContentFilePath(layer.picture), Util::getContentFilePath(maskOf(layer.picture)),
                *ItemColours::shared().drawnColour(layer.component), colour};
    }

    static engine::RefPtr<engine::Texture2D> decoded(const std::string& path) {
        auto texture = engine::adopt(new engine::Texture2D());
        EXPECT_TRUE(texture->initWithImageFile(Util::getContentFilePath(path))) << path;
        return texture;
    }
};

// Drawn in the generator's one outline colour (#5b3a4f), opaque.
bool isOutline(const uint8_t* p) {
    return p[3] == 255 && p[0] == 0x5b && p[1] == 0x3a && p[2] == 0x4f;
}

// A line's edge over fabric lets a little of the fabric through (a pixel 95 % line and 5 % of a dark fabric
// reads as the outline colour exactly), and that little follows the new colour, as in a drawing. A line keeps
// at least seven eighths of its colour; a mask that reached over a line would give it the new colour.
int outlineTolerance(engine::Color3B drawn, engine::Color3B colour) {
    const int change =
        std::max({std::abs(colour.r - drawn.r), std::abs(colour.g - drawn.g), std::abs(colour.b - drawn.b)});
    return std::max(2, change / 8);
}

int furthest(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST_F(RecolouringTest, EveryItemInEveryColourKeepsItsAlphaAndItsOutline) {
    const std::vector<Layer> layers = everyLayer();
    // Seven categories of four models.
    ASSERT_GT(layers.size(), 400u);
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.label);
        engine::RefPtr<engine::Texture2D> drawn = decoded(layer.picture);
        engine::RefPtr<engine::Texture2D> mask = decoded(maskOf(layer.picture));
        ASSERT_EQ(mask->getPixelsWide(), drawn->getPixelsWide());
        ASSERT_EQ(mask->getPixelsHigh(), drawn->getPixelsHigh());
        const engine::Texture2D& original = *drawn;
        const size_t pixels = size_t(drawn->getPixelsWide()) * size_t(drawn->getPixelsHigh());
        const std::vector<uint8_t> before(original.getPixels(), original.getPixels() + pixels * 4);
        size_t outline = 0;
        for (size_t i = 0; i < pixels; ++i) outline += isOutline(&before[i * 4]);
        EXPECT_GT(outline, 0u) << "a layer drawn without its outline";
        for (const ItemColours::Swatch& swatch : ItemColours::shared().paletteOf(layer.category)) {
            std::vector<uint8_t> after = before;
            const engine::Texture2D& weights = *mask;
            Recolouring::recolour(after.data(), weights.getPixels(), pixels,
                                  *ItemColours::shared().drawnColour(layer.component), swatch.colour);
            size_t alphaChanged = 0, fabricChanged = 0;
            int outlineMoved = 0;
            for (size_t i = 0; i < pixels * 4; i += 4) {
                alphaChanged += after[i + 3] != before[i + 3];
                const int moved = furthest(&after[i], &before[i]);
                if (isOutline(&before[i])) outlineMoved = std::max(outlineMoved, moved);
                fabricChanged += moved > 0;
            }
            SCOPED_TRACE("colour " + std::to_string(swatch.colour.r) + "," + std::to_string(swatch.colour.g) +
                         "," + std::to_string(swatch.colour.b));
            EXPECT_EQ(alphaChanged, 0u);
            EXPECT_LE(outlineMoved,
                      outlineTolerance(*ItemColours::shared().drawnColour(layer.component), swatch.colour));
            if (!(swatch.colour == *ItemColours::shared().drawnColour(layer.component))) {
                EXPECT_GT(fabricChanged, 0u) << "a colour that changes nothing";
            }
        }
    }
}

TEST_F(RecolouringTest, APictureIsMadeOnceOnTheWorkQueueAndKeptWhileShown) {
    const Layer layer = everyLayer().front();
    const engine::Color3B cherry{228, 71, 95};
    engine::Texture2D* fromQueue = nullptr;
    engine::WorkQueue::getInstance().setInline(false);
    Recolouring::getInstance().later(request(layer, cherry),
                                     [&](engine::Texture2D* made) { fromQueue = made; });
    EXPECT_EQ(fromQueue, nullptr) << "handed over before the worker was done";
    engine::WorkQueue::getInstance().finishAll();
    engine::WorkQueue::getInstance().setInline(true);
    ASSERT_NE(fromQueue, nullptr);
    EXPECT_EQ(Recolouring::getInstance().now(request(layer, cherry)), fromQueue);
    EXPECT_EQ(Recolouring::getInstance().cached(request(layer, cherry)), fromQueue);
    // What the arithmetic gives from the decoded files.
    engine::RefPtr<engine::Texture2D> expected = decoded(layer.picture);
    engine::RefPtr<engine::Texture2D> mask = decoded(maskOf(layer.picture));
    const engine::Texture2D& weights = *mask;
    Recolouring::recolour(expected->getPixels(), weights.getPixels(),
                          size_t(expected->getPixelsWide()) * size_t(expected->getPixelsHigh()),
                          *ItemColours::shared().drawnColour(layer.component), cherry);
    const engine::Texture2D& made = *fromQueue;
    const engine::Texture2D& want = *expected;
    ASSERT_EQ(made.getPixelsWide(), want.getPixelsWide());
    EXPECT_EQ(std::vector<uint8_t>(made.getPixels(),
                                   made.getPixels() + size_t(made.getStride()) * made.getPixelsHigh()),
              std::vector<uint8_t>(want.getPixels(),
                                   want.getPixels() + size_t(want.getStride()) * want.getPixelsHigh()));
    // Shown by a sprite, it outlives many others asked for since; unshown ones beyond the kept few go.
    engine::RefPtr<engine::Texture2D> shown(fromQueue);
    const std::vector<Layer> layers = everyLayer();
    for (size_t i = 1; i <= Recolouring::kKeptUnused + 8; ++i)
        Recolouring::getInstance().now(request(layers[i], cherry));
    EXPECT_EQ(Recolouring::getInstance().cached(request(layer, cherry)), fromQueue);
    EXPECT_EQ(Recolouring::getInstance().count(), Recolouring::kKeptUnused + 1);
}

TEST_F(RecolouringTest, AMissingOrMismatchedMaskLeavesTheItemAsDrawn) {
    const Layer layer = everyLayer().front();
    Recolouring::Request missing = request(layer, {1, 2, 3});
    missing.mask += ".gone";
    EXPECT_EQ(Recolouring::getInstance().now(missing), nullptr);
    EXPECT_EQ(linesWith("cannot be recoloured, it keeps its colour"), 1u);
    Recolouring::Request other = request(layer, {1, 2, 3});
    other.mask = Util::getUIFilePath("dress/swatch.png");
    EXPECT_EQ(Recolouring::getInstance().now(other), nullptr);
    EXPECT_EQ(linesWith("is not the size of its picture"), 1u);
    EXPECT_EQ(Recolouring::getInstance().count(), 0u);
}

} // namespace
