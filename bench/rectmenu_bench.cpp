// RectMenu::itemForTouch on the real front role picture: the hit test that reads the picture's own pixels,
// against drawing the picture into a fresh render target and reading it back for every test.
#include "Classes/scene/RectMenu.h"
#include "engine/base/Director.h"
#include "engine/base/Values.h"
#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemImage.h"
#include "platform/headless/HeadlessApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

const char* const kPicture = "UI/selectscene/role_2.png";

// Owns what both benchmarks share. main fills it once before they run, so neither times the
// building of the menu.
struct Fixture {
    engine::RefPtr<engine::MenuItemImage> item;
    engine::RefPtr<RectMenu> menu;
    engine::RefPtr<engine::Touch> touch;
};

// The static is built on the first call and is destroyed only after main has returned, which is
// why main empties it by hand.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The drawn approach: a target of the item's size, the picture drawn into it, the pixels read back.
uint8_t renderedAlpha(engine::MenuItemImage* item, engine::Vec2 local) {
    const engine::Size size = item->getContentSize();
    const int w = int(size.width), h = int(size.height);
    // Rounds to the nearest pixel. The caller's box test has already ruled out negative
    // coordinates.
    const long x = std::lround(local.x), y = std::lround(local.y);
    // Rounding can step one past the last pixel: in a picture 100 wide, x = 99.6 becomes 100,
    // while the last column is 99.
    if (x >= w || y >= h) return 0;
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(w, h));
    target->begin();
    item->getNormalImage()->visit();
    target->end();
    engine::RefPtr<engine::Image> image = target->newImage();
    // Local y counts up from the bottom and the image's rows count down from the top, so the row
    // is flipped: with h = 100, y = 0 reads row 99. Each pixel takes four bytes, and + 3 picks its
    // alpha.
    return image->getData()[(size_t(h - 1 - y) * w + size_t(x)) * 4 + 3];
}

// Walks the children in list order and returns the first visible, enabled item that is opaque
// enough under the touch. A transparent hit does not end the search; the next child is tried.
engine::MenuItem* renderedItemForTouch(RectMenu* menu, engine::Touch* touch) {
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItemImage*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const engine::Vec2 local = item->convertToNodeSpace(touch->getLocation());
        // The box test comes first so that a touch outside the item costs no render target.
        if (!engine::Rect(engine::Vec2(), item->getContentSize()).containsPoint(local)) continue;
        // An alpha equal to the threshold counts as a miss.
        if (renderedAlpha(item, local) > RectMenu::kAlphaThreshold) return item;
    }
    return nullptr;
}

void PixelRead(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.menu->itemForTouch(f.touch.get()));
}
BENCHMARK(PixelRead);

void DrawAndReadBack(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(renderedItemForTouch(f.menu.get(), f.touch.get()));
}
BENCHMARK(DrawAndReadBack);

} // namespace

int main(int argc, char** argv) {
    platform::HeadlessApp app(720, 1280);
    app.setFrameSize();
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    engine::Sprite* picture = engine::Sprite::create(kPicture);
    if (!picture) {
        std::printf("rectmenu_bench: %s/%s not found, skipping\n", MV_ASSET_DIR, kPicture);
        // Missing artwork ends the run with 0, so it counts as skipped and not as failed.
        return 0;
    }
    Fixture& f = fixture();
    f.item = engine::MenuItemImage::create(picture, nullptr);
    f.item->setPosition(320, 400);
    f.menu = RectMenu::createWithItem(f.item.get());
    f.menu->setPosition(0, 0);
    // An opaque point of the picture: its centre column, half way up.
    const engine::Size s = f.item->getContentSize();
    // The touch is given in world coordinates because the hit test converts it back to the item's
    // own space.
    engine::Vec2 world = f.item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    f.touch = engine::Touch::create(0, world);
    // Agreement alone is not enough, since two misses agree as well. The second test insists on a
    // real hit, so the benchmarks time the full path down to the pixel.
    if (f.menu->itemForTouch(f.touch.get()) != renderedItemForTouch(f.menu.get(), f.touch.get()) ||
        !f.menu->itemForTouch(f.touch.get())) {
        std::printf("rectmenu_bench: the two hit tests disagree at the test point\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets go of the menu, item and touch while app still exists; left to the static's own
    // destruction, they would go after it.
    f = Fixture();
    return 0;
}
