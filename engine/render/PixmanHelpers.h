// What the compositor asks of pixman, in its own terms: pixel boxes in target rows, transforms from a quad to
// those rows, premultiplied colours, the operator of a blend function and even-odd polygons as trapezoids.
#pragma once

#include "engine/base/Types.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::raster {

// Integer pixel box in target rows, half-open.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Box intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    Box unite(const Box& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// Where a texture draw lands in the target and where its source is read from.
struct Placement {
    Box box;
    int srcX = 0, srcY = 0;
    bool axisAligned = true; // every pixel of the box is covered by a texel (no soft edges)
};

uint8_t toByte(float v);
uint8_t premultiply(uint8_t c, uint8_t a);
// A solid source of a premultiplied colour; the caller unrefs it.
pixman_image_t* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
pixman_op_t operatorFor(const BlendFunc& blend);
int toInt(double v);

// Even-odd trapezoids of a polygon given in target rows.
std::vector<pixman_trapezoid_t> evenOddTrapezoids(const std::vector<std::pair<double, double>>& pts);

// Sub-image pixel -> texture pixel -> node space (picture top at dest's top) -> world -> target rows.
pixman_f_transform quadToRows(const Rect& src, const Box& sub, const Rect& dest,
                              const AffineTransform& nodeToWorld, bool flipX, bool flipY, int targetHeight);
// Where the draw lands in the target (clipped to `bounds`) and where its source is read from; false when it
// lands nowhere.
bool placement(const pixman_f_transform& toRows, const Box& sub, const Box& bounds, Placement& out);
// Sets the source's transform, filter and repeat for a draw that is not a whole-pixel translation; false
// when the transform cannot be inverted.
bool configureSource(pixman_image_t* image, const pixman_f_transform& toRows, const TexParams& params);
void resetSource(pixman_image_t* image);
// A picture at unit scale, upright or mirrored, lands on whole target pixels.
void snapUnitScale(pixman_f_transform& t);

} // namespace engine::raster
