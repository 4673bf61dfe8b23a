// Sprites draw their texture rectangle over their content box with their displayed colour and opacity.
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {

// A new autoreleased sprite when `init` succeeds on it, else nullptr.
template <class Init> Sprite* makeSprite(Init init) {
    // The RefPtr holds the new sprite's only reference, so when init fails the sprite is freed on
    // return.
    auto sprite = adopt(new Sprite());
    return init(sprite.get()) ? autoreleased(sprite) : nullptr;
}

} // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& path) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(path); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // A null texture gets an empty rectangle here only to avoid reading its size; the overload
    // called refuses it.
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
    // A sprite without a texture is valid: its content size is zero and drawPart() returns before
    // drawing.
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
    // The content size is known even if the cache has only measured the picture and its pixels are
    // not decoded yet.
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
    drawPart(renderer, nodeToWorld, _rect);
}

void Sprite::drawPart(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& within) {
    // The size checks also keep the divisions below from dividing by zero.
    if (!_texture || _displayedOpacity == 0 || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    float x0 = std::max(within.getMinX(), _rect.getMinX()), x1 = std::min(within.getMaxX(), _rect.getMaxX());
    float y0 = std::max(within.getMinY(), _rect.getMinY()), y1 = std::min(within.getMaxY(), _rect.getMaxY());
    if (x1 <= x0 || y1 <= y0) return;
    Rect part(x0, y0, x1 - x0, y1 - y0);
    // Texture rows go down while node space goes up; a flip mirrors the part within the content box.
    float sx = _contentSize.width / _rect.size.width, sy = _contentSize.height / _rect.size.height;
    // With _rect spanning x 10 to 50 and a part from 10 to 20, left is 0, or 50 - 20 = 30 when
    // flipped. With _rect spanning y 0 to 20 and a part from 0 to 5, bottom is 20 - 5 = 15, or 0
    // when flipped.
    float left = _flipX ? _rect.getMaxX() - x1 : x0 - _rect.getMinX();
    float bottom = _flipY ? y0 - _rect.getMinY() : _rect.getMaxY() - y1;
    Rect dest(left * sx, bottom * sy, part.size.width * sx, part.size.height * sy);
    Color4B tint{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    // dest only places the part, so the flips are passed on to mirror the texels inside it.
    renderer.drawTexture(_texture.get(), part, dest, nodeToWorld, tint, _blend, _flipX, _flipY);
}

bool Sprite::drawStampRun(Renderer& renderer, const Vec2& first, const Vec2& last, int count) {
    // Without a parent, the node's own transform already leads to world coordinates, which the
    // renderer's run takes.
    if (!_texture || !isVisible() || getParent() || _flipX || _flipY) return false;
    if (_rect.origin != Vec2() || _rect.size != _texture->getContentSize()) return false;
    const AffineTransform t = nodeToParentTransform();
    // Written as !(t.a > 0) so that NaN is refused along with zero and negative scales.
    if (t.a != t.d || !(t.a > 0) || t.b != 0 || t.c != 0) return false;
    // Subtracting the position leaves only the offset from it to the picture's middle, which turns
    // sprite positions into stamp centres.
    const Vec2 centre = t.apply(Vec2(_contentSize.width / 2, _contentSize.height / 2)) - getPosition();
    Color4B tint{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    return renderer.drawStampRun(_texture.get(), first + centre, last + centre, count, tint, _blend, t.a);
}

} // namespace engine
