// Sprites draw their texture rectangle over their content box with their displayed colour and opacity.
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A new autoreleased sprite when `init` succeeds on it, else nullptr.
template <class Init> Sprite* makeSprite(Init init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& path) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(path); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite: createWithTexture without a texture");
        return nullptr;
    }
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    return texture && initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _displayedOpacity == 0) return;
    Color4B tint{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    renderer.drawTexture(_texture.get(), _rect, Rect(Vec2(), _contentSize), nodeToWorld, tint, _blend, _flipX,
                         _flipY);
}

} // namespace engine
