// The pixman compositor. Every draw maps its geometry to target rows (row = height - y), lets pixman clip it
// against the destination's clip region and composites whole spans with one operator chosen per draw.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace engine {

namespace {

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

// An offscreen buffer the size of the target, for groups and their masks. `touched` bounds everything drawn
// into it since it was last cleared; outside it the buffer is transparent.
struct Surface {
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
    Box touched;
    Surface(pixman_format_code_t format, int width, int height) : pixels(size_t(width) * size_t(height), 0) {
        image = pixman_image_create_bits(format, width, height, pixels.data(), width * 4);
    }
    ~Surface() { pixman_image_unref(image); }
    void clearTouched(int width) {
        for (int y = touched.y0; y < touched.y1; ++y)
            std::fill_n(pixels.begin() + std::ptrdiff_t(y) * width + touched.x0, touched.x1 - touched.x0, 0u);
        touched = {};
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

constexpr double kEpsilon = 1e-4;

bool isWhole(double v) {
    return std::fabs(v - std::round(v)) < kEpsilon;
}

bool isNear(double v, double target) {
    return std::fabs(v - target) < kEpsilon;
}

pixman_f_transform affine(double a, double b, double c, double d, double tx, double ty) {
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = a;
    f.m[0][1] = c;
    f.m[0][2] = tx;
    f.m[1][0] = b;
    f.m[1][1] = d;
    f.m[1][2] = ty;
    return f;
}

pixman_f_transform toF(const AffineTransform& t) {
    return affine(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

// outer after inner.
pixman_f_transform then(const pixman_f_transform& inner, const pixman_f_transform& outer) {
    pixman_f_transform r;
    pixman_f_transform_multiply(&r, &outer, &inner);
    return r;
}

std::pair<double, double> applyF(const pixman_f_transform& f, double x, double y) {
    return {f.m[0][0] * x + f.m[0][1] * y + f.m[0][2], f.m[1][0] * x + f.m[1][1] * y + f.m[1][2]};
}

bool isAxisAligned(const pixman_f_transform& f) {
    return isNear(f.m[0][1], 0) && isNear(f.m[1][0], 0);
}

// Pixel centres land on texel centres: whole-pixel translations, flips and quarter turns.
bool isPixelExact(const pixman_f_transform& f) {
    bool straight = isAxisAligned(f) && isNear(std::fabs(f.m[0][0]), 1) && isNear(std::fabs(f.m[1][1]), 1);
    bool quarter = isNear(f.m[0][0], 0) && isNear(f.m[1][1], 0) && isNear(std::fabs(f.m[0][1]), 1) &&
                   isNear(std::fabs(f.m[1][0]), 1);
    return (straight || quarter) && isWhole(f.m[0][2]) && isWhole(f.m[1][2]);
}

bool isWholeTranslation(const pixman_f_transform& f) {
    return isAxisAligned(f) && isNear(f.m[0][0], 1) && isNear(f.m[1][1], 1) && isWhole(f.m[0][2]) &&
           isWhole(f.m[1][2]);
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

// pixman keeps 16 bits per channel; c * 257 converts back to exactly c at 8 bits.
pixman_color_t pixmanColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

pixman_image_t* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    pixman_color_t c = pixmanColor(r, g, b, a);
    return pixman_image_create_solid_fill(&c);
}

pixman_op_t operatorFor(const BlendFunc& blend) {
    if (blend.src == GL_ZERO && blend.dst == GL_ONE_MINUS_SRC_ALPHA) return PIXMAN_OP_OUT_REVERSE;
    if (blend.dst == GL_ONE_MINUS_SRC_ALPHA && (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA))
        return PIXMAN_OP_OVER;
    if (blend.dst == GL_ONE && (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA)) return PIXMAN_OP_ADD;
    static std::set<std::pair<unsigned, unsigned>> reported;
    if (reported.insert({blend.src, blend.dst}).second)
        log("Renderer: blend function (0x%x, 0x%x) is not supported; drawing it as source over", blend.src,
            blend.dst);
    return PIXMAN_OP_OVER;
}

// Even-odd trapezoids of a polygon given in target rows: the plane is cut into bands at every vertex and
// every edge crossing, and inside a band the edges crossing it pair up from left to right.
std::vector<pixman_trapezoid_t> evenOddTrapezoids(const std::vector<std::pair<double, double>>& pts) {
    struct Edge {
        double x0, y0, x1, y1;
        double xAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
    };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (size_t i = 0; i < pts.size(); ++i) {
        auto p = pts[i], q = pts[(i + 1) % pts.size()];
        ys.push_back(p.second);
        if (p.second == q.second) continue;
        if (p.second > q.second) std::swap(p, q);
        edges.push_back({p.first, p.second, q.first, q.second});
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const Edge &e = edges[i], &f = edges[j];
            double lo = std::max(e.y0, f.y0), hi = std::min(e.y1, f.y1);
            if (hi <= lo) continue;
            double dLo = e.xAt(lo) - f.xAt(lo), dHi = e.xAt(hi) - f.xAt(hi);
            if ((dLo < 0) != (dHi < 0) && dLo != 0 && dHi != 0)
                ys.push_back(lo + (hi - lo) * dLo / (dLo - dHi));
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    auto line = [](const Edge& e) {
        return pixman_line_fixed_t{{pixman_double_to_fixed(e.x0), pixman_double_to_fixed(e.y0)},
                                   {pixman_double_to_fixed(e.x1), pixman_double_to_fixed(e.y1)}};
    };
    std::vector<pixman_trapezoid_t> traps;
    std::vector<std::pair<double, const Edge*>> active;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        double top = ys[k], bottom = ys[k + 1], mid = (top + bottom) / 2;
        active.clear();
        for (const Edge& e : edges)
            if (e.y0 < mid && e.y1 > mid) active.push_back({e.xAt(mid), &e});
        std::sort(active.begin(), active.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        for (size_t i = 0; i + 1 < active.size(); i += 2)
            traps.push_back({pixman_double_to_fixed(top), pixman_double_to_fixed(bottom),
                             line(*active[i].second), line(*active[i + 1].second)});
    }
    return traps;
}

int toInt(double v) {
    return int(std::clamp(v, -1e6, 1e6));
}

// Where a texture draw lands in the target and where its source is read from.
struct Placement {
    Box box;
    int srcX = 0, srcY = 0;
    bool axisAligned = true; // every pixel of the box is covered by a texel (no soft edges)
};

// Sub-image pixel -> texture pixel -> node space (picture top at dest's top) -> world -> target rows.
pixman_f_transform quadToRows(const Rect& src, const Box& sub, const Rect& dest,
                              const AffineTransform& nodeToWorld, bool flipX, bool flipY, int targetHeight) {
    double sx = dest.size.width / src.size.width, sy = dest.size.height / src.size.height;
    double u0 = sub.x0 - src.getMinX(), v0 = sub.y0 - src.getMinY();
    double a = flipX ? -sx : sx, tx = flipX ? dest.getMaxX() - u0 * sx : dest.getMinX() + u0 * sx;
    double d = flipY ? sy : -sy, ty = flipY ? dest.getMinY() + v0 * sy : dest.getMaxY() - v0 * sy;
    return then(then(affine(a, 0, 0, d, tx, ty), toF(nodeToWorld)), affine(1, 0, 0, -1, 0, targetHeight));
}

pixman_filter_t filterFor(const pixman_f_transform& t, const TexParams& params) {
    if (isPixelExact(t)) return PIXMAN_FILTER_NEAREST;
    double det = std::fabs(t.m[0][0] * t.m[1][1] - t.m[0][1] * t.m[1][0]);
    unsigned filter = det >= 1.0 - kEpsilon ? params.magFilter : params.minFilter;
    return filter == GL_NEAREST ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
}

// Sets the source's transform, filter and repeat for the draw. Axis-aligned quads cover the pixels whose
// centres they contain and clamp at the source edges, as a textured quad would; rotated quads keep their
// edges soft by sampling transparency outside the source.
bool placeSource(pixman_image_t* image, const pixman_f_transform& toRows, const Box& sub,
                 const TexParams& params, const Box& bounds, Placement& out) {
    if (isWholeTranslation(toRows)) {
        int dx = int(std::lround(toRows.m[0][2])), dy = int(std::lround(toRows.m[1][2]));
        out.box = Box{dx, dy, dx + (sub.x1 - sub.x0), dy + (sub.y1 - sub.y0)}.intersect(bounds);
        out.srcX = out.box.x0 - dx;
        out.srcY = out.box.y0 - dy;
        return !out.box.empty();
    }
    pixman_f_transform inverse;
    pixman_transform_t fixedInverse;
    if (!pixman_f_transform_invert(&inverse, &toRows) ||
        !pixman_transform_from_pixman_f_transform(&fixedInverse, &inverse))
        return false;
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    int w = sub.x1 - sub.x0, h = sub.y1 - sub.y0;
    for (auto [cx, cy] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
        auto [x, y] = applyF(toRows, cx, cy);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    bool axis = isAxisAligned(toRows);
    out.axisAligned = axis;
    out.box = axis ? Box{toInt(std::ceil(minX - 0.5)), toInt(std::ceil(minY - 0.5)),
                         toInt(std::ceil(maxX - 0.5)), toInt(std::ceil(maxY - 0.5))}
                   : Box{toInt(std::floor(minX)), toInt(std::floor(minY)), toInt(std::ceil(maxX)),
                         toInt(std::ceil(maxY))};
    out.box = out.box.intersect(bounds);
    out.srcX = out.box.x0;
    out.srcY = out.box.y0;
    if (out.box.empty()) return false;
    pixman_image_set_transform(image, &fixedInverse);
    pixman_image_set_filter(image, filterFor(toRows, params), nullptr, 0);
    pixman_image_set_repeat(image, axis ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    return true;
}

void resetSource(pixman_image_t* image) {
    pixman_image_set_transform(image, nullptr);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
}

std::vector<Renderer*>& currentStack() {
    static std::vector<Renderer*> stack;
    return stack;
}

} // namespace

struct Renderer::Impl {
    int width = 0, height = 0;
    pixman_format_code_t format = PIXMAN_a8b8g8r8;
    // Wraps the target's pixels; only this image carries the clip, so the texture stays usable as a source.
    pixman_image_t* target = nullptr;
    std::vector<std::unique_ptr<Surface>> groups;
    std::vector<std::unique_ptr<Surface>> masks;
    std::vector<std::unique_ptr<Surface>> spare; // cleared, for the next beginGroup()
    std::vector<Box> clips;
    // Alpha-threshold mask for endGroupMasked(), made on first use.
    std::vector<uint8_t> maskBits;
    pixman_image_t* thresholdMask = nullptr;

    ~Impl() {
        if (target) pixman_image_unref(target);
        if (thresholdMask) pixman_image_unref(thresholdMask);
    }
    Box bounds() const { return {0, 0, width, height}; }
    pixman_image_t* dest() const { return groups.empty() ? target : groups.back()->image; }

    // Records that drawing may have changed `box` of the current group.
    void touch(const Box& box) {
        if (!groups.empty()) groups.back()->touched = groups.back()->touched.unite(box.intersect(bounds()));
    }

    std::unique_ptr<Surface> takeSurface() {
        if (spare.empty()) return std::make_unique<Surface>(format, width, height);
        std::unique_ptr<Surface> surface = std::move(spare.back());
        spare.pop_back();
        return surface;
    }

    void giveBack(std::unique_ptr<Surface> surface) {
        surface->clearTouched(width);
        spare.push_back(std::move(surface));
    }

    void applyClip() const {
        if (!dest()) return;
        if (clips.empty()) {
            pixman_image_set_clip_region32(dest(), nullptr);
            return;
        }
        const Box& c = clips.back();
        pixman_region32_t region;
        pixman_region32_init_rect(&region, c.x0, c.y0, unsigned(std::max(0, c.x1 - c.x0)),
                                  unsigned(std::max(0, c.y1 - c.y0)));
        pixman_image_set_clip_region32(dest(), &region);
        pixman_region32_fini(&region);
    }

    // Only `region` of the returned mask is valid.
    pixman_image_t* buildThresholdMask(const Surface& mask, float alphaThreshold, bool inverted,
                                       const Box& region) {
        int stride = (width + 3) & ~3;
        if (!thresholdMask) {
            maskBits.assign(size_t(stride) * size_t(height), 0);
            thresholdMask = pixman_image_create_bits(PIXMAN_a8, width, height,
                                                     reinterpret_cast<uint32_t*>(maskBits.data()), stride);
        }
        // A threshold of 1 (or more) means no alpha test: whatever the stencil covered counts.
        int limit = alphaThreshold >= 1.0f ? 0 : int(std::floor(std::max(0.0f, alphaThreshold) * 255.0f));
        const uint8_t* src = reinterpret_cast<const uint8_t*>(mask.pixels.data());
        for (int y = region.y0; y < region.y1; ++y) {
            const uint8_t* in = src + (size_t(y) * size_t(width) + size_t(region.x0)) * 4 + 3;
            uint8_t* out = maskBits.data() + size_t(y) * size_t(stride);
            for (int x = region.x0; x < region.x1; ++x, in += 4)
                out[x] = ((*in > limit) != inverted) ? 255 : 0;
        }
        return thresholdMask;
    }

    // `box` in target rows; the source is read from (srcX, srcY) onwards.
    // `box` in target rows, which is also where a non-solid mask is read.
    void composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const Box& box, int srcX,
                   int srcY) {
        pixman_image_composite32(op, src, mask, dest(), srcX, srcY, box.x0, box.y0, box.x0, box.y0,
                                 box.x1 - box.x0, box.y1 - box.y0);
        touch(box);
    }

    // A vertex colour multiplies the texel before blending. Opacity alone is a solid alpha mask. A colour is
    // a component-alpha mask, but pixman's component-alpha OVER would also scale the destination's keep
    // factor per channel, so source over is split into "destination out by the tinted alpha", then "add the
    // tinted colour"; both read the same samples. A copy (SRC) takes the tinted colour as it is.
    void compositeTinted(pixman_op_t op, pixman_image_t* image, const Color4B& tint, const Placement& at) {
        pixman_image_t* alphaMask = tint.a < 255 ? solid(0, 0, 0, tint.a) : nullptr;
        bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
        if (white || op == PIXMAN_OP_OUT_REVERSE) {
            composite(op, image, alphaMask, at.box, at.srcX, at.srcY);
        } else {
            pixman_image_t* colorMask = solid(premultiply(tint.r, tint.a), premultiply(tint.g, tint.a),
                                              premultiply(tint.b, tint.a), tint.a);
            pixman_image_set_component_alpha(colorMask, 1);
            if (op == PIXMAN_OP_OVER) {
                composite(PIXMAN_OP_OUT_REVERSE, image, alphaMask, at.box, at.srcX, at.srcY);
                op = PIXMAN_OP_ADD;
            }
            composite(op, image, colorMask, at.box, at.srcX, at.srcY);
            pixman_image_unref(colorMask);
        }
        if (alphaMask) pixman_image_unref(alphaMask);
    }

    void fillBox(pixman_op_t op, const Box& box, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Box clipped = box.intersect(bounds());
        if (clipped.empty()) return;
        pixman_image_t* src = solid(r, g, b, a);
        composite(op, src, nullptr, clipped, 0, 0);
        pixman_image_unref(src);
    }
};

Renderer::Renderer(Texture2D* target) : _impl(new Impl), _target(target) {
    if (!target || !target->getPixmanImage()) {
        log("Renderer: no target texture; drawing is ignored");
        return;
    }
    _impl->width = target->getPixelsWide();
    _impl->height = target->getPixelsHigh();
    _impl->format = pixman_image_get_format(target->getPixmanImage());
    _impl->target =
        pixman_image_create_bits(_impl->format, _impl->width, _impl->height,
                                 reinterpret_cast<uint32_t*>(target->getPixels()), target->getStride());
}

Renderer::~Renderer() {
    std::erase(currentStack(), this);
    delete _impl;
}

int Renderer::getWidth() const {
    return _impl->width;
}

int Renderer::getHeight() const {
    return _impl->height;
}

void Renderer::drawTexture(const Texture2D* texture, const Rect& src, const Rect& dest,
                           const AffineTransform& nodeToWorld, const Color4B& tint, const BlendFunc& blend,
                           bool flipX, bool flipY) {
    if (!_impl->dest() || !texture || !texture->getPixmanImage() || tint.a == 0) return;
    if (src.size.width <= 0 || src.size.height <= 0 || dest.size.width == 0 || dest.size.height == 0) return;
    Box texBox{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()};
    Box sub = Box{int(std::lround(src.getMinX())), int(std::lround(src.getMinY())),
                  int(std::lround(src.getMaxX())), int(std::lround(src.getMaxY()))}
                  .intersect(texBox);
    if (sub.empty()) return;

    // A sub-image of the source rectangle keeps filtering from reading texels outside it.
    pixman_image_t* image;
    if (sub.x0 == 0 && sub.y0 == 0 && sub.x1 == texBox.x1 && sub.y1 == texBox.y1) {
        image = pixman_image_ref(texture->getPixmanImage());
    } else {
        auto* base = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(texture->getPixels()));
        image = pixman_image_create_bits(_impl->format, sub.x1 - sub.x0, sub.y1 - sub.y0,
                                         base + size_t(sub.y0) * size_t(texBox.x1) + size_t(sub.x0),
                                         texture->getStride());
    }
    pixman_f_transform toRows = quadToRows(src, sub, dest, nodeToWorld, flipX, flipY, _impl->height);
    Placement at;
    if (placeSource(image, toRows, sub, texture->getTexParameters(), _impl->bounds(), at)) {
        pixman_op_t op = operatorFor(blend);
        // Source over an opaque picture that covers its whole box is a plain copy, which pixman does far
        // faster.
        if (op == PIXMAN_OP_OVER && tint.a == 255 && at.axisAligned && texture->isOpaque())
            op = PIXMAN_OP_SRC;
        _impl->compositeTinted(op, image, tint, at);
    }
    resetSource(image);
    pixman_image_unref(image);
}

void Renderer::fillPolygon(const std::vector<Vec2>& points, const AffineTransform& nodeToWorld,
                           const Color4F& color, const BlendFunc& blend) {
    if (!_impl->dest() || points.size() < 3) return;
    std::vector<std::pair<double, double>> rows;
    rows.reserve(points.size());
    for (const Vec2& p : points) {
        Vec2 w = nodeToWorld.apply(p);
        rows.push_back({std::clamp(double(w.x), -1e4, 1e4 + _impl->width),
                        std::clamp(double(_impl->height) - w.y, -1e4, 1e4 + _impl->height)});
    }
    std::vector<pixman_trapezoid_t> traps = evenOddTrapezoids(rows);
    if (traps.empty()) return;
    pixman_image_t* src = solid(toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    pixman_composite_trapezoids(operatorFor(blend), src, _impl->dest(), PIXMAN_a8, 0, 0, 0, 0,
                                int(traps.size()), traps.data());
    // The polygon lies inside the pixels of its vertices' bounding box.
    Box drawn;
    for (auto [x, y] : rows) {
        int px = toInt(std::floor(x)), py = toInt(std::floor(y));
        drawn = drawn.unite({px, py, px + 1, py + 1});
    }
    _impl->touch(drawn);
    pixman_image_unref(src);
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color,
                        const BlendFunc& blend) {
    if (!_impl->dest()) return;
    uint8_t r = premultiply(color.r, color.a), g = premultiply(color.g, color.a),
            b = premultiply(color.b, color.a);
    Rect world = nodeToWorld.applyToRect(rect);
    bool axisAligned = nodeToWorld.b == 0 && nodeToWorld.c == 0;
    if (axisAligned && isWhole(world.getMinX()) && isWhole(world.getMaxX()) && isWhole(world.getMinY()) &&
        isWhole(world.getMaxY())) {
        int h = _impl->height;
        Box box{int(std::lround(world.getMinX())), h - int(std::lround(world.getMaxY())),
                int(std::lround(world.getMaxX())), h - int(std::lround(world.getMinY()))};
        _impl->fillBox(operatorFor(blend), box, r, g, b, color.a);
        return;
    }
    std::vector<Vec2> corners{{rect.getMinX(), rect.getMinY()},
                              {rect.getMaxX(), rect.getMinY()},
                              {rect.getMaxX(), rect.getMaxY()},
                              {rect.getMinX(), rect.getMaxY()}};
    fillPolygon(corners, nodeToWorld, Color4F{r / 255.0f, g / 255.0f, b / 255.0f, color.a / 255.0f}, blend);
}

void Renderer::clear(const Color4B& color) {
    if (!_impl->dest()) return;
    _impl->fillBox(PIXMAN_OP_SRC, _impl->bounds(), premultiply(color.r, color.a),
                   premultiply(color.g, color.a), premultiply(color.b, color.a), color.a);
}

void Renderer::pushClipRect(const Rect& world) {
    int h = _impl->height;
    Box box{int(std::lround(world.getMinX())), h - int(std::lround(world.getMaxY())),
            int(std::lround(world.getMaxX())), h - int(std::lround(world.getMinY()))};
    Box current = _impl->clips.empty() ? _impl->bounds() : _impl->clips.back();
    _impl->clips.push_back(box.intersect(current));
    _impl->applyClip();
}

void Renderer::popClip() {
    if (_impl->clips.empty()) {
        log("Renderer: popClip without a clip rectangle");
        return;
    }
    _impl->clips.pop_back();
    _impl->applyClip();
}

void Renderer::beginGroup() {
    if (!_impl->dest()) return;
    _impl->groups.push_back(_impl->takeSurface());
    _impl->applyClip();
}

void Renderer::endGroupAsMask() {
    if (_impl->groups.empty()) {
        log("Renderer: endGroupAsMask without beginGroup");
        return;
    }
    _impl->masks.push_back(std::move(_impl->groups.back()));
    _impl->groups.pop_back();
    _impl->applyClip();
}

void Renderer::endGroupMasked(float alphaThreshold, bool inverted) {
    if (_impl->groups.empty()) {
        log("Renderer: endGroupMasked without beginGroup");
        return;
    }
    std::unique_ptr<Surface> content = std::move(_impl->groups.back());
    _impl->groups.pop_back();
    _impl->applyClip();
    // Outside what the group touched it is transparent, so only that part is thresholded and composited.
    const Box& region = content->touched;
    pixman_image_t* mask = nullptr;
    if (_impl->masks.empty())
        log("Renderer: endGroupMasked without a mask; the group is drawn unmasked");
    else if (!region.empty())
        mask = _impl->buildThresholdMask(*_impl->masks.back(), alphaThreshold, inverted, region);
    if (!region.empty()) _impl->composite(PIXMAN_OP_OVER, content->image, mask, region, region.x0, region.y0);
    if (!_impl->masks.empty()) {
        _impl->giveBack(std::move(_impl->masks.back()));
        _impl->masks.pop_back();
    }
    _impl->giveBack(std::move(content));
}

Renderer* Renderer::current() {
    return currentStack().empty() ? nullptr : currentStack().back();
}

void Renderer::pushCurrent(Renderer* r) {
    currentStack().push_back(r);
}

void Renderer::popCurrent() {
    if (currentStack().empty()) {
        log("Renderer: popCurrent with no current renderer");
        return;
    }
    currentStack().pop_back();
}

} // namespace engine
