// A render texture owns a target texture, the Renderer that draws into it and the sprite that shows it.
// Around a pause it keeps a copy of its pixels, as a lost GPU context would otherwise take them.
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

const char* const kBackground = "event_come_to_background";
const char* const kForeground = "event_come_to_foreground";

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color4B toColor(float r, float g, float b, float a) {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto rt = adopt(new RenderTexture());
    if (!rt->initWithSize(width, height)) {
        return nullptr;
    }
    return autoreleased(rt);
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    _texture = adopt(new Texture2D());
    if (!_texture->initWithSize(width, height)) return false;
    _renderer = std::make_unique<Renderer>(_texture.get());
    _sprite = Sprite::createWithTexture(_texture.get());
    NotificationCenter& center = NotificationCenter::getInstance();
    center.addObserver(
        this,
        [this](Ref*) {
            const uint8_t* pixels = _texture->getPixels();
            _savedPixels.assign(pixels,
                                pixels + size_t(_texture->getStride()) * size_t(_texture->getPixelsHigh()));
        },
        kBackground);
    center.addObserver(
        this,
        [this](Ref*) {
            if (_savedPixels.size() == size_t(_texture->getStride()) * size_t(_texture->getPixelsHigh())) {
                std::memcpy(_texture->getPixels(), _savedPixels.data(), _savedPixels.size());
                _renderer->markAllDrawn();
            }
            _savedPixels.clear();
        },
        kForeground);
    return true;
}

RenderTexture::~RenderTexture() {
    NotificationCenter& center = NotificationCenter::getInstance();
    center.removeObserver(this, kBackground);
    center.removeObserver(this, kForeground);
}

void RenderTexture::begin() {
    if (_renderer) Renderer::pushCurrent(_renderer.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!_renderer) return;
    if (Renderer::current() != _renderer.get()) {
        log("RenderTexture: end() without a matching begin()");
        return;
    }
    Renderer::popCurrent();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_renderer) _renderer->clear(toColor(r, g, b, a));
}

void RenderTexture::clearGivingBackMemory() {
    if (!_renderer) return;
    // Outside the drawn bounds the canvas is transparent already, so once they are cleared their rows are
    // transparent from edge to edge.
    const PixelRect drawn = _renderer->getDrawnBounds();
    _renderer->clear({0, 0, 0, 0});
    if (!drawn.isEmpty()) _texture->giveBackTransparentRows(drawn.y, drawn.y + drawn.height);
}

RefPtr<Image> RenderTexture::newImage() const {
    if (!_texture) return {};
    auto image = adopt(new Image());
    image->initWithRawData(_texture->getPixels(), _texture->getPixelsWide(), _texture->getPixelsHigh(), true);
    return image;
}

RefPtr<Image> RenderTexture::imageInPlace() const {
    if (!_texture) return {};
    const Texture2D& texture = *_texture;
    auto image = adopt(new Image());
    if (!image->initWithPixelsOf(_texture.get(), texture.getPixels(), texture.getPixelsWide(),
                                 texture.getPixelsHigh(), true))
        return {};
    return image;
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible() || !_sprite || !_sprite->isVisible() || !_renderer) return;
    // Outside what was drawn into it the canvas is transparent: only that part is composited, with a ring of
    // transparent texels so that a scaled canvas blends its edge as it would whole.
    PixelRect drawn = _renderer->getDrawnBounds();
    if (drawn.isEmpty()) return;
    drawn = {drawn.x - 1, drawn.y - 1, drawn.width + 2, drawn.height + 2};
    AffineTransform spriteToWorld =
        parentToWorld.concat(nodeToParentTransform()).concat(_sprite->nodeToParentTransform());
    const float density = _texture->getContentScale();
    _sprite->drawPart(renderer, spriteToWorld,
                      Rect(float(drawn.x) / density, float(drawn.y) / density, float(drawn.width) / density,
                           float(drawn.height) / density));
}

} // namespace engine
