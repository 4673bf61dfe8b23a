/*
 * Draws part of a texture as a three by three grid, so that a frame can be resized while its
 * corners keep their size. Initialisation fixes the source rectangle first, then the cap insets
 * that cut it, then the content size. Drawing works out the cuts afresh from the insets and the
 * current content size, so changing either needs no further call. A null texture is accepted and
 * draws nothing.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Splits a length into three spans whose ends keep their size unless they do not fit, then shrink evenly.
std::array<float, 4> destSplits(float length, float first, float last) {
    const float ends = first + last;
    // With length 30, first 20 and last 40, the ends need 60, so k is 0.5 and the splits are 0,
    // 10, 10, 30. The middle span is empty and draw() skips it.
    const float k = ends > length && ends > 0 ? length / ends : 1.0f;
    return {0, first * k, length - last * k, length};
}

} // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createWithTexture(TextureCache::getInstance().addImage(file), rect, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>(texture, rect, capInsets);
}

bool Scale9Sprite::init(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _texture = texture;
    const bool whole = rect.size.width <= 0 || rect.size.height <= 0;
    // Without a texture there is no size to fall back on, so the rectangle stays as given. It must
    // be set before setCapInsets(), which measures against it.
    _rect = texture && whole ? Rect(Vec2(), texture->getContentSize()) : rect;
    setCapInsets(capInsets);
    setContentSize(_rect.size);
    return true;
}

// The origin is clamped first and the size then to what remains, so no outer slice gets a negative
// size: at width 30, an origin of 25 with a size of 10 leaves a centre of 5.
void Scale9Sprite::setCapInsets(const Rect& insets) {
    const float w = _rect.size.width, h = _rect.size.height;
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2())
        _capInsets = Rect(w / 3, h / 3, w / 3, h / 3);
    else
        _capInsets = Rect(std::clamp(insets.origin.x, 0.0f, w), std::clamp(insets.origin.y, 0.0f, h),
                          std::clamp(insets.size.width, 0.0f, w - std::clamp(insets.origin.x, 0.0f, w)),
                          std::clamp(insets.size.height, 0.0f, h - std::clamp(insets.origin.y, 0.0f, h)));
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture) return;
    const Rect& in = _capInsets;
    const float left = in.origin.x, top = in.origin.y;
    const float right = _rect.size.width - left - in.size.width;
    const float bottom = _rect.size.height - top - in.size.height;
    // Source splits run left to right and top to bottom (picture rows); destination ones bottom to top.
    const std::array<float, 4> srcX{_rect.origin.x, _rect.origin.x + left,
                                    _rect.origin.x + left + in.size.width, _rect.getMaxX()};
    const std::array<float, 4> srcY{_rect.origin.y, _rect.origin.y + top,
                                    _rect.origin.y + top + in.size.height, _rect.getMaxY()};
    const Size& size = getContentSize();
    const std::array<float, 4> dstX = destSplits(size.width, left, right);
    // Bottom comes first because destination bands count upwards, while srcY starts at the top.
    const std::array<float, 4> dstY = destSplits(size.height, bottom, top);
    const Color4B tint{getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                       getDisplayedOpacity()};
    for (int row = 0; row < 3; ++row) {
        // Picture row `row` (from the top) lands in destination band 2 - row (from the bottom).
        const int band = 2 - row;
        for (int col = 0; col < 3; ++col) {
            const Rect src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            const Rect dst(dstX[col], dstY[band], dstX[col + 1] - dstX[col], dstY[band + 1] - dstY[band]);
            if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0)
                continue;
            renderer.drawTexture(_texture.get(), src, dst, nodeToWorld, tint, _blend);
        }
    }
}

} // namespace engine
