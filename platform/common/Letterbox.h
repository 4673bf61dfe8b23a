// Fits the game's surface into the window's drawable area, keeping its aspect ratio and centring it; the rest
// stays black. Presenting and input use the same transform. Pixels are x right, y down.
#pragma once

#include "engine/base/Types.h"
#include "engine/base/View.h"

#include <optional>

namespace platform {

class Letterbox {
public:
    Letterbox(engine::Size surface, engine::Size output);

    // Output pixels per surface pixel.
    float scale() const { return _scale; }
    // The surface's place in the output.
    engine::Rect area() const { return _area; }
    // Output pixel to surface pixel; unset inside the black bars.
    std::optional<engine::Vec2> toSurface(const engine::Vec2& output) const;
    // Output pixel to surface pixel, pulled onto the surface's edge when it lies in a bar.
    engine::Vec2 toSurfaceClamped(const engine::Vec2& output) const;
    // Where a frame buffer of the view's visible area, `texelsPerUnit` texels per design unit (the director's
    // content scale), lands in the output.
    engine::Rect frameBufferArea(const engine::View& view, int texWidth, int texHeight,
                                 float texelsPerUnit = 1) const;

private:
    engine::Size _surface;
    float _scale = 1;
    engine::Rect _area;
};

} // namespace platform
