/*
 * The constructor works out one scale and one centred rectangle, and the point conversions invert
 * them by subtracting the rectangle's origin and dividing by the scale. A scale that is not
 * positive has no inverse, so both conversions check for it first.
 */
#include "platform/common/Letterbox.h"

#include <algorithm>

namespace platform {

Letterbox::Letterbox(engine::Size surface, engine::Size output) : _surface(surface) {
    if (surface.width <= 0 || surface.height <= 0) return;
    // The tighter axis decides: 720 x 1280 in 1920 x 1080 gives min(2.67, 0.84375), so the area is
    // 607.5 x 1080 with 656.25 left on each side.
    _scale = std::min(output.width / surface.width, output.height / surface.height);
    engine::Size size(surface.width * _scale, surface.height * _scale);
    _area = engine::Rect((output.width - size.width) * 0.5f, (output.height - size.height) * 0.5f, size.width,
                         size.height);
}

std::optional<engine::Vec2> Letterbox::toSurface(const engine::Vec2& output) const {
    if (!_area.containsPoint(output) || _scale <= 0) return std::nullopt;
    return (output - _area.origin) / _scale;
}

engine::Vec2 Letterbox::toSurfaceClamped(const engine::Vec2& output) const {
    if (_scale <= 0) return {};
    engine::Vec2 p = (output - _area.origin) / _scale;
    return {std::clamp(p.x, 0.f, _surface.width), std::clamp(p.y, 0.f, _surface.height)};
}

engine::Rect Letterbox::frameBufferArea(const engine::View& view, int texWidth, int texHeight,
                                        float texelsPerUnit) const {
    float sx = view.getScaleX(), sy = view.getScaleY();
    if (sx <= 0 || sy <= 0 || !(texelsPerUnit > 0)) return _area;
    // The frame buffer's top-left texel is the visible area's top-left corner.
    engine::Vec2 topLeft = view.frameToWorld({0, 0});
    engine::Vec2 origin = view.getVisibleOrigin();
    float left = (origin.x - topLeft.x) * sx;
    // World y grows upwards and output y downwards, so the distance from the top is measured from
    // the visible area's upper edge, origin.y plus height.
    float top = (topLeft.y - (origin.y + view.getVisibleSize().height)) * sy;
    return engine::Rect(_area.origin.x + left * _scale, _area.origin.y + top * _scale,
                        float(texWidth) / texelsPerUnit * sx * _scale,
                        float(texHeight) / texelsPerUnit * sy * _scale);
}

} // namespace platform
