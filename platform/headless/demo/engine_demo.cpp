// Draws one frame of a small scene with the engine and writes it as a PNG: sprites from procedural textures,
// a tinted sprite, a half-transparent sprite and a render texture with a region erased from it.
// Usage: engine_demo OUT.png
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/View.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 320, kHeight = 400;

// The pixel function is asked at pixel centres.
RefPtr<Texture2D> makeTexture(int w, int h, const std::function<Color4B(double x, double y)>& pixel) {
    return Texture2D::createFromPixels(w, h, [&](int x, int y) { return pixel(x + 0.5, y + 0.5); });
}

// Coverage of a disc of radius r centred in a square of side 2r, with a one-pixel soft edge.
uint8_t disc(double x, double y, double r) {
    return uint8_t(std::clamp(r - std::hypot(x - r, y - r), 0.0, 1.0) * 255);
}

Sprite* place(Scene* scene, const RefPtr<Texture2D>& texture, float x, float y, int z = 0) {
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(x, y);
    scene->addChild(sprite, z);
    return sprite;
}

void buildScene(Scene* scene) {
    place(scene,
          makeTexture(kWidth, kHeight,
                      [](double, double y) {
                          return Color4B{uint8_t(110 + y / 6), uint8_t(170 + y / 8), 235, 255};
                      }),
          kWidth / 2.0f, kHeight / 2.0f, -10);
    place(scene,
          makeTexture(kWidth, 120,
                      [](double x, double y) {
                          return Color4B{70, uint8_t(150 + 20 * std::sin(x / 17) - y / 6), 60, 255};
                      }),
          kWidth / 2.0f, 60, -5);

    auto sun = makeTexture(70, 70, [](double x, double y) { return Color4B{255, 210, 60, disc(x, y, 35)}; });
    place(scene, sun, 260, 340);
    // The same sun picture tinted grey: a moon.
    place(scene, sun, 60, 340)->setColor(Color3B::GRAY);

    auto cloud = makeTexture(120, 50, [](double x, double y) {
        uint8_t a = std::max({disc(x, y - 5, 22), disc(x - 35, y - 5, 22), disc(x - 70, y - 8, 21)});
        return Color4B{255, 255, 255, a};
    });
    Sprite* ghostCloud = place(scene, cloud, 170, 300, 2);
    ghostCloud->setOpacity(128);
    Sprite* bigCloud = place(scene, cloud, 120, 250, 2);
    bigCloud->setScale(1.3f);
    bigCloud->setRotation(8);

    auto wall = makeTexture(110, 90, [](double x, double y) {
        bool window = (std::fmod(x, 40) > 15 && std::fmod(y, 45) > 15);
        return window ? Color4B{250, 240, 150, 255} : Color4B{200, 90, 70, 255};
    });
    place(scene, wall, 110, 150, 1);
    auto roof = makeTexture(130, 60, [](double x, double y) {
        return Color4B{120, 50, 40, uint8_t(std::abs(x - 65) < y * 65 / 60 ? 255 : 0)};
    });
    place(scene, roof, 110, 225, 1);

    // A doodle canvas: stripes drawn into a render texture, then a round hole erased from it.
    RenderTexture* canvas = RenderTexture::create(120, 120);
    canvas->beginWithClear(1, 1, 1, 0.9f);
    Renderer* r = canvas->getRenderer();
    for (int i = 0; i < 6; ++i)
        r->fillRect(Rect(0, float(i * 20), 120, 10), AffineTransform::identity(),
                    {uint8_t(40 * i), 90, uint8_t(255 - 40 * i), 255});
    r->fillPolygon({{10, 10}, {110, 20}, {60, 110}}, AffineTransform::identity(), {0.5f, 0.1f, 0.1f, 0.6f});
    Sprite* eraser = Sprite::createWithTexture(makeTexture(50, 50, [](double x, double y) {
                                                   return Color4B{0, 0, 0, disc(x, y, 25)};
                                               }).get());
    eraser->setBlendFunc(BlendFunc::ERASE);
    eraser->setPosition(80, 75);
    eraser->visit();
    canvas->end();
    canvas->setPosition(245, 150);
    scene->addChild(canvas, 3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        log("usage: engine_demo OUT.png");
        return 2;
    }
    View view;
    view.setFrameSize(kWidth, kHeight);
    Director* director = Director::getInstance();
    director->setView(&view);
    Scene* scene = Scene::create();
    buildScene(scene);
    director->runWithScene(scene);
    director->mainLoop(1.0 / 60);

    Texture2D* frame = director->getFrameBuffer();
    Image image;
    bool saved =
        frame &&
        image.initWithRawData(frame->getPixels(), frame->getPixelsWide(), frame->getPixelsHigh(), true) &&
        image.saveToFile(argv[1]);
    Director::reset();
    return saved ? 0 : 1;
}
