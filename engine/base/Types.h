// Value types shared by the whole engine: points, sizes, rectangles, affine transforms, colours, blending.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: with IEEE floats, 0 gives infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without a tolerance, so points reached by different arithmetic can differ
    // in the last bit and compare unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    // Computed from origin and size, so moving the origin moves both edges. A negative width would
    // put this edge left of getMinX(), and containsPoint() would then reject every point.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges included on all four sides.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless one rectangle lies wholly past the other on some axis. The comparisons are
    // strict, so shared edges count: x ranges 0 to 10 and 10 to 20 intersect, in line with
    // containsPoint().
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty), y up.
struct AffineTransform {
    // The defaults form the identity, which identity() and the fallback of inverted() rely on when
    // they return {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: result(p) = this(inner(p)).
    constexpr AffineTransform concat(const AffineTransform& inner) const {
        // The inner translation goes through this matrix before tx and ty are added. With this
        // scaling by 2 and `inner` moving by (3, 0), tx becomes 6; in the opposite order it would
        // be 3.
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A zero determinant means the map flattens the plane and cannot be undone. The identity
        // comes back instead, so a caller that must notice this has to test the determinant
        // itself.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one sent through the inverted matrix and negated. Scale 2
        // with tx 6 gives ia 0.5 and tx -3: x = 1 maps to 8, and 0.5 * 8 - 3 is 1 again.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect applyToRect(const Rect& r) const;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE, BLACK, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// Blend factors keep the OpenGL numbering because sprites and particle files name them that way.
enum : unsigned {
    // These enumerators share their names with OpenGL's macros, so a GL header included earlier
    // would replace them with numbers and break this enum.
    GL_ZERO = 0,
    GL_ONE = 1,
    GL_SRC_COLOR = 0x0300,
    GL_ONE_MINUS_SRC_COLOR = 0x0301,
    GL_SRC_ALPHA = 0x0302,
    GL_ONE_MINUS_SRC_ALPHA = 0x0303,
    GL_DST_ALPHA = 0x0304,
    GL_ONE_MINUS_DST_ALPHA = 0x0305,
    // From here on the values are texture filters and wrap modes, as used by TexParams, not blend
    // factors.
    GL_NEAREST = 9728,
    GL_LINEAR = 9729,
    GL_CLAMP_TO_EDGE = 33071,
    GL_REPEAT = 10497,
};

struct BlendFunc {
    // The blended pixel is source * src + destination * dst. The default equals
    // ALPHA_PREMULTIPLIED and expects colours already multiplied by alpha: a source alpha of 0.25
    // keeps 0.75 of the destination.
    unsigned src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_PREMULTIPLIED; // ONE, ONE_MINUS_SRC_ALPHA: source over
    static const BlendFunc ADDITIVE;            // SRC_ALPHA, ONE
    static const BlendFunc ERASE;               // ZERO, ONE_MINUS_SRC_ALPHA: destination out
};

// Whole pixels of a picture or the frame, rows top down; empty when either side is 0.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    // Negative sides count as empty too, so a width or height found by subtraction needs no
    // clamping before this test.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct TexParams {
    // By default scaled pictures are smoothed, and coordinates outside the picture take its edge
    // pixels instead of tiling.
    unsigned minFilter = GL_LINEAR, magFilter = GL_LINEAR, wrapS = GL_CLAMP_TO_EDGE, wrapT = GL_CLAMP_TO_EDGE;
};

} // namespace engine
