// The pixman helpers of the compositor (see PixmanHelpers.h).
#include "engine/render/PixmanHelpers.h"

#include "engine/base/Log.h"

#include <cmath>
#include <set>

namespace engine::raster {

namespace {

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

// pixman keeps 16 bits per channel; c * 257 converts back to exactly c at 8 bits.
pixman_color_t pixmanColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

pixman_filter_t filterFor(const pixman_f_transform& t, const TexParams& params) {
    if (isPixelExact(t)) return PIXMAN_FILTER_NEAREST;
    double det = std::fabs(t.m[0][0] * t.m[1][1] - t.m[0][1] * t.m[1][0]);
    unsigned filter = det >= 1.0 - kEpsilon ? params.magFilter : params.minFilter;
    return filter == GL_NEAREST ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
}

} // namespace

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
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

// Sub-image pixel -> texture pixel -> node space (picture top at dest's top) -> world -> target rows.
pixman_f_transform quadToRows(const Rect& src, const Box& sub, const Rect& dest,
                              const AffineTransform& nodeToWorld, bool flipX, bool flipY, int targetHeight) {
    double sx = dest.size.width / src.size.width, sy = dest.size.height / src.size.height;
    double u0 = sub.x0 - src.getMinX(), v0 = sub.y0 - src.getMinY();
    double a = flipX ? -sx : sx, tx = flipX ? dest.getMaxX() - u0 * sx : dest.getMinX() + u0 * sx;
    double d = flipY ? sy : -sy, ty = flipY ? dest.getMinY() + v0 * sy : dest.getMaxY() - v0 * sy;
    return then(then(affine(a, 0, 0, d, tx, ty), toF(nodeToWorld)), affine(1, 0, 0, -1, 0, targetHeight));
}

// Where the draw lands in the target (clipped to `bounds`) and where its source is read from. Axis-aligned
// quads cover the pixels whose centres they contain; rotated quads every pixel they touch.
bool placement(const pixman_f_transform& toRows, const Box& sub, const Box& bounds, Placement& out) {
    if (isWholeTranslation(toRows)) {
        int dx = int(std::lround(toRows.m[0][2])), dy = int(std::lround(toRows.m[1][2]));
        out.box = Box{dx, dy, dx + (sub.x1 - sub.x0), dy + (sub.y1 - sub.y0)}.intersect(bounds);
        out.srcX = out.box.x0 - dx;
        out.srcY = out.box.y0 - dy;
        return !out.box.empty();
    }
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
    return !out.box.empty();
}

// Sets the source's transform, filter and repeat for a draw that is not a whole-pixel translation.
// Axis-aligned quads clamp at the source edges, as a textured quad would; rotated quads keep their edges soft
// by sampling transparency outside the source.
bool configureSource(pixman_image_t* image, const pixman_f_transform& toRows, const TexParams& params) {
    if (isWholeTranslation(toRows)) return true;
    pixman_f_transform inverse;
    pixman_transform_t fixedInverse;
    if (!pixman_f_transform_invert(&inverse, &toRows) ||
        !pixman_transform_from_pixman_f_transform(&fixedInverse, &inverse))
        return false;
    pixman_image_set_transform(image, &fixedInverse);
    pixman_image_set_filter(image, filterFor(toRows, params), nullptr, 0);
    pixman_image_set_repeat(image, isAxisAligned(toRows) ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    return true;
}

void resetSource(pixman_image_t* image) {
    pixman_image_set_transform(image, nullptr);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
}

// A picture at unit scale, upright or mirrored, lands on whole target pixels: it moves by at most half a
// pixel, shows its own texels and takes the compositor's copy and blend fast paths instead of resampling.
void snapUnitScale(pixman_f_transform& t) {
    if (!isAxisAligned(t) || !isNear(std::fabs(t.m[0][0]), 1) || !isNear(std::fabs(t.m[1][1]), 1)) return;
    t.m[0][0] = std::copysign(1.0, t.m[0][0]);
    t.m[1][1] = std::copysign(1.0, t.m[1][1]);
    t.m[0][1] = t.m[1][0] = 0;
    // Half-way rounds down, as pixel centres are taken everywhere else.
    t.m[0][2] = std::ceil(t.m[0][2] - 0.5);
    t.m[1][2] = std::ceil(t.m[1][2] - 0.5);
}

} // namespace engine::raster
