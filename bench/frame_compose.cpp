// Composes a frame shaped like the dress scene (640×1138: an opaque backdrop, a body, eight clothing layers,
// twenty icons of which one is tinted, six are scaled by 1.1 and one is half transparent, ten buttons),
// placed off the pixel grid as the game places its pictures, three ways: the engine's full visit and
// composition (with cairo walking the same scene and a frame copy as peers in the same run), the same display
// list drawn directly with cairo, and one memcpy of a frame as the floor.
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include "bench/CairoScene.h"
#include "bench/FrameCopy.h"
#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 1138;
// Where the game's pictures sit off the pixel grid: its design area starts 88.89 units up a visible area of
// 1137.78, and its layouts scale by fractions.
const Vec2 kGameOffset(0.37f, 0.89f);

// Straight-alpha RGBA8 picture from a per-pixel function.
RefPtr<Texture2D> makeTexture(int w, int h, const std::function<Color4B(int x, int y)>& pixel) {
    return Texture2D::createFromPixels(w, h, pixel);
}

// Inside an ellipse filling the box, with a one-pixel soft rim.
uint8_t ellipseAlpha(int x, int y, int w, int h) {
    double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
    double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 2.0;
    return uint8_t(std::clamp(edge, 0.0, 1.0) * 255);
}

struct Picture {
    RefPtr<Texture2D> texture;
    Vec2 centre; // world, y up
    float scale = 1;
    Color3B color = Color3B::WHITE;
    uint8_t opacity = 255;
};

std::vector<Picture> dressSceneLayers() {
    std::vector<Picture> layers;
    layers.push_back({makeTexture(kWidth, kHeight,
                                  [](int x, int y) {
                                      return Color4B{uint8_t(120 + x / 8), uint8_t(180 - y / 10), 230, 255};
                                  }),
                      {kWidth / 2.0f, kHeight / 2.0f}});
    layers.push_back(
        {makeTexture(300, 700,
                     [](int x, int y) {
                         return Color4B{240, uint8_t(190 + y / 20), 160, ellipseAlpha(x, y, 300, 700)};
                     }),
         {320, 600}});
    for (int i = 0; i < 8; ++i) {
        // Garments cover roughly the middle band of their box; the rest is transparent.
        auto garment = makeTexture(300, 400, [i](int x, int y) {
            bool inside = std::abs(x - 150) < 60 + (y * (i + 2)) / 20 && y > 20 * (i % 3);
            return Color4B{uint8_t(40 * i), uint8_t(200 - 20 * i), uint8_t(100 + x / 3),
                           uint8_t(inside ? 255 : 0)};
        });
        layers.push_back({garment, {320, 420 + 30.0f * float(i % 4)}});
    }
    for (int i = 0; i < 20; ++i) {
        auto icon = makeTexture(110, 110, [i](int x, int y) {
            return Color4B{uint8_t(12 * i), uint8_t(2 * x), uint8_t(2 * y), ellipseAlpha(x, y, 110, 110)};
        });
        Picture layer{icon, {70 + 125.0f * float(i % 5), 80 + 125.0f * float(i / 5)}};
        if (i == 0) layer.color = Color3B::GRAY;
        if (i >= 1 && i <= 6) layer.scale = 1.1f;
        if (i == 7) layer.opacity = 128;
        layers.push_back(layer);
    }
    // Interface buttons along the top and the sides bring the list to forty sprites.
    auto button = makeTexture(80, 80, [](int x, int y) {
        return Color4B{250, uint8_t(120 + x), uint8_t(60 + y), ellipseAlpha(x, y, 80, 80)};
    });
    for (int i = 0; i < 10; ++i)
        layers.push_back({button, i < 6 ? Vec2(60 + 104.0f * float(i), 1080)
                                        : Vec2(i < 8 ? 50 : 590, 700 + 120.0f * float(i % 2))});
    return layers;
}

const std::vector<Picture>& layers() {
    static const std::vector<Picture> list = dressSceneLayers();
    return list;
}

void BM_EngineVisitAndCompose(benchmark::State& state) {
    View view;
    view.setFrameSize(kWidth, kHeight);
    Director* director = Director::getInstance();
    director->setView(&view);
    Scene* scene = Scene::create();
    for (const Picture& l : layers()) {
        Sprite* sprite = Sprite::createWithTexture(l.texture.get());
        sprite->setPosition(l.centre + kGameOffset);
        sprite->setScale(l.scale);
        sprite->setColor(l.color);
        sprite->setOpacity(l.opacity);
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0 / 60);
    CairoScene cairo(kWidth, kHeight);
    cairo.prepare(scene);
    FrameCopy copy(*director->getFrameBuffer());
    PeerTiming timing;
    for (auto _ : state) {
        // Every pixel, as a frame in which everything changed.
        timing.work(state, [&] {
            director->setFullRedraw();
            director->drawScene();
            benchmark::ClobberMemory();
        });
        timing.peer("cairo", [&] { cairo.draw(scene); });
        timing.peer("memcpy", [&] { copy.run(); });
    }
    timing.report(state);
    Director::reset();
}

// Cairo wants native-endian premultiplied ARGB words; the texel values are the same.
cairo_surface_t* cairoSurface(const Texture2D& t) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.getPixelsWide(), t.getPixelsHigh());
    cairo_surface_flush(s);
    uint8_t* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < t.getPixelsHigh(); ++y) {
        const uint8_t* in = t.getPixels() + size_t(y) * size_t(t.getStride());
        auto* out = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
        for (int x = 0; x < t.getPixelsWide(); ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void BM_CairoDisplayList(benchmark::State& state) {
    std::vector<cairo_surface_t*> surfaces;
    for (const Picture& l : layers()) surfaces.push_back(cairoSurface(*l.texture));
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(frame);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (size_t i = 0; i < surfaces.size(); ++i) {
            const Picture& l = layers()[i];
            double w = l.texture->getPixelsWide() * l.scale, h = l.texture->getPixelsHigh() * l.scale;
            cairo_save(cr);
            cairo_translate(cr, l.centre.x + kGameOffset.x - w / 2,
                            kHeight - l.centre.y - kGameOffset.y - h / 2);
            cairo_scale(cr, l.scale, l.scale);
            if (l.color == Color3B::WHITE) {
                cairo_set_source_surface(cr, surfaces[i], 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
                cairo_paint_with_alpha(cr, l.opacity / 255.0);
            } else {
                // Cairo has no per-channel multiply of a source: multiply inside a group, then cut it back
                // to the picture's alpha.
                cairo_rectangle(cr, 0, 0, l.texture->getPixelsWide(), l.texture->getPixelsHigh());
                cairo_clip(cr); // keeps the group as small as the picture
                cairo_push_group(cr);
                cairo_set_source_surface(cr, surfaces[i], 0, 0);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
                cairo_set_source_rgb(cr, l.color.r / 255.0, l.color.g / 255.0, l.color.b / 255.0);
                cairo_paint(cr);
                cairo_pop_group_to_source(cr);
                cairo_mask_surface(cr, surfaces[i], 0, 0);
            }
            cairo_restore(cr);
        }
        cairo_surface_flush(frame);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
    for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
}

void BM_MemcpyOneFrame(benchmark::State& state) {
    std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0xff336699u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_EngineVisitAndCompose)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoDisplayList)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyOneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
