/*
 * Centres a surface in an output at the largest scale that fits, and converts points and the
 * frame's rectangle between the two through the resulting _scale and _area.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace platform {

Letterbox::Letterbox(engine::Size surface, engine::Size output) : _surface(surface) {
    if (surface.width <= 0 || surface.height <= 0) return;
    // The smaller ratio fits both sides: 720 x 1280 in 1920 x 1080 gives min(2.667, 0.844), an
    // area 607.5 wide that starts at x = 656.25.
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

engine::Rect Letterbox::frameBufferArea(const engine::View& view, int texWidth, int texHeight) const {
    // World units per surface pixel, from two surface pixels one apart.
    engine::Vec2 topLeft = view.frameToWorld({0, 0});
    engine::Vec2 step = view.frameToWorld({1, 1});
    // World y grows upwards and surface y downwards, hence the swapped subtraction.
    float unitsX = step.x - topLeft.x, unitsY = topLeft.y - step.y;
    if (unitsX <= 0 || unitsY <= 0) return _area;
    engine::Vec2 origin = view.getVisibleOrigin();
    engine::Size visible = view.getVisibleSize();
    // The visible area may begin outside the surface: 100 world units to its left, at 0.5 units
    // per pixel, give left = -200.
    float left = (origin.x - topLeft.x) / unitsX;
    float top = (topLeft.y - (origin.y + visible.height)) / unitsY;
    return engine::Rect(_area.origin.x + left * _scale, _area.origin.y + top * _scale,
                        float(texWidth) / unitsX * _scale, float(texHeight) / unitsY * _scale);
}

} // namespace platform
