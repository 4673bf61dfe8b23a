// The pixman compositor. Every draw maps its geometry to target rows (row = height - y), lets pixman clip it
// against the destination's clip region and composites whole spans with one operator chosen per draw.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/BrushSweep.h"
#include "engine/render/Texture2D.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// An offscreen buffer for a group or its mask, covering `extent` of the target (only what the group can
// draw on, so a narrow menu's group costs the menu's pixels, not a whole frame). `touched` bounds, in target
// pixels, everything drawn into it since it was last cleared; elsewhere it is transparent.
struct Surface {
    // Zeroed by the allocator, so the pages a group never draws on stay untouched.
    std::unique_ptr<uint32_t, decltype(&std::free)> pixels;
    size_t capacity = 0; // pixels
    pixman_format_code_t format;
    pixman_image_t* image = nullptr;
    Box extent;
    Box touched;
    Surface(pixman_format_code_t format, const Box& extent)
        : pixels(static_cast<uint32_t*>(std::calloc(area(extent), sizeof(uint32_t))), &std::free),
          format(format) {
        if (pixels) {
            capacity = area(extent);
            reshape(extent);
        }
    }
    ~Surface() {
        if (image) pixman_image_unref(image);
    }
    static size_t area(const Box& b) { return size_t(b.x1 - b.x0) * size_t(b.y1 - b.y0); }
    int width() const { return extent.x1 - extent.x0; }
    // Covers another extent of at most `capacity` pixels; the buffer is all transparent when this is called.
    void reshape(const Box& to) {
        if (image) pixman_image_unref(image);
        extent = to;
        image = pixman_image_create_bits(format, width(), to.y1 - to.y0, pixels.get(), width() * 4);
    }
    // The pixel at target (x, y), which must lie inside the extent.
    const uint32_t* at(int x, int y) const {
        return pixels.get() + std::ptrdiff_t(y - extent.y0) * width() + (x - extent.x0);
    }
    void clearTouched() {
        for (int y = touched.y0; y < touched.y1; ++y)
            std::fill_n(const_cast<uint32_t*>(at(touched.x0, y)), touched.x1 - touched.x0, 0u);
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

std::vector<Renderer*>& currentStack() {
    static std::vector<Renderer*> stack;
    return stack;
}

// Mixes values into a 64-bit key (the splitmix64 finaliser after each one).
struct Hasher {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    Hasher& add(uint64_t v) {
        uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        h = z ^ (z >> 31);
        return *this;
    }
    Hasher& add(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add(bits);
    }
    Hasher& add(const Box& b) {
        return add(uint64_t(uint32_t(b.x0)) << 32 | uint32_t(b.y0))
            .add(uint64_t(uint32_t(b.x1)) << 32 | uint32_t(b.y1));
    }
};

enum class Kind : uint8_t {
    Texture,
    Trapezoids,
    Fill,
    Clear,
    PushClip,
    PopClip,
    BeginGroup,
    EndMask,
    EndMasked
};

// One recorded draw or change of state. `box` bounds the target pixels it can change (a group's end stands
// for everything its group drew); `key` covers everything that decides those pixels, so two commands with one
// key draw the same.
struct Command {
    Kind kind = Kind::Fill;
    Box box;
    uint64_t key = 0;
    const Texture2D* texture = nullptr; // alive until the frame is composed; never read from an older frame
    Box sub;
    pixman_f_transform toRows{};
    Color4B color; // the tint of a texture, the premultiplied colour of a fill or polygon
    pixman_op_t op = PIXMAN_OP_OVER;
    std::vector<pixman_trapezoid_t> traps;
    Box clip; // PushClip
    float threshold = 0;
    bool inverted = false;
};

// What a group being recorded drew: its bounds and the keys of its commands in order.
struct RecordedGroup {
    size_t begin = 0; // index of its BeginGroup command
    Box touched;
    Hasher contents;
};

// Appends to `out` the boxes of commands of `before` and `after` left out of a common subsequence of equal
// keys, found greedily with a bounded look-ahead. Where no such box lies, both frames run the same commands
// in the same order, so the pixels there are equal.
void differingBoxes(const std::vector<Command>& before, const std::vector<Command>& after,
                    std::vector<Box>& out) {
    constexpr size_t kLookAhead = 64;
    auto find = [](const std::vector<Command>& list, size_t from, uint64_t key) {
        size_t end = std::min(list.size(), from + kLookAhead);
        for (size_t k = from; k < end; ++k)
            if (list[k].key == key) return k - from;
        return size_t(-1);
    };
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].key == after[j].key) {
            ++i, ++j;
            continue;
        }
        size_t skipBefore = find(before, i + 1, after[j].key), skipAfter = find(after, j + 1, before[i].key);
        if (skipBefore != size_t(-1) && (skipAfter == size_t(-1) || skipBefore <= skipAfter)) {
            for (size_t k = i; k <= i + skipBefore; ++k) out.push_back(before[k].box);
            i += skipBefore + 1;
        } else if (skipAfter != size_t(-1)) {
            for (size_t k = j; k <= j + skipAfter; ++k) out.push_back(after[k].box);
            j += skipAfter + 1;
        } else {
            out.push_back(before[i++].box);
            out.push_back(after[j++].box);
        }
    }
    for (; i < before.size(); ++i) out.push_back(before[i].box);
    for (; j < after.size(); ++j) out.push_back(after[j].box);
}

// Small pictures stamped again and again with one tint (pen brushes): multiplied by the tint once, each
// stamp is a single plain composite instead of two masked ones. A few of the latest are kept.
class TintedPictures {
public:
    static constexpr int kMaxPixels = 128 * 128;
    ~TintedPictures() {
        for (Entry& e : _entries) pixman_image_unref(e.image);
    }
    // The texture's pixels tinted (RGB by tint.rgb/255, everything by tint.a/255); nullptr if too large.
    pixman_image_t* get(const Texture2D* texture, const Color4B& tint) {
        int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (w * h > kMaxPixels) return nullptr;
        uint32_t packed =
            uint32_t(tint.r) | uint32_t(tint.g) << 8 | uint32_t(tint.b) << 16 | uint32_t(tint.a) << 24;
        for (Entry& e : _entries)
            if (e.version == texture->getVersion() && e.tint == packed) return e.image;
        if (_entries.size() == kKept) {
            pixman_image_unref(_entries.front().image);
            _entries.erase(_entries.begin());
        }
        Entry e{texture->getVersion(), packed, std::vector<uint8_t>(size_t(w) * size_t(h) * 4), nullptr};
        const uint8_t* in = texture->getPixels();
        const uint8_t factor[4] = {premultiply(tint.r, tint.a), premultiply(tint.g, tint.a),
                                   premultiply(tint.b, tint.a), tint.a};
        for (size_t i = 0; i < e.pixels.size(); ++i)
            e.pixels[i] = uint8_t((unsigned(in[i]) * factor[i % 4] + 127) / 255);
        e.image = pixman_image_create_bits(pixman_image_get_format(texture->getPixmanImage()), w, h,
                                           reinterpret_cast<uint32_t*>(e.pixels.data()), w * 4);
        _entries.push_back(std::move(e));
        return _entries.back().image;
    }

private:
    static constexpr size_t kKept = 8;
    struct Entry {
        uint64_t version;
        uint32_t tint;
        std::vector<uint8_t> pixels;
        pixman_image_t* image;
    };
    std::vector<Entry> _entries;
};

} // namespace

struct Renderer::Impl {
    Texture2D* targetTexture = nullptr;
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
    Box drawn; // see getDrawnBounds()
    TintedPictures tinted;
    // Profiles of the latest brushes drawn as sweeps (round or not), the newest last.
    std::vector<std::unique_ptr<BrushSweep>> sweeps;

    // Damage-tracked frames: the commands of the frame being recorded and of the last composed one.
    bool recording = false;
    bool composedBefore = false;
    size_t frameClipDepth = 0;
    std::vector<Command> commands, previous;
    std::vector<RecordedGroup> recordedGroups, recordedMasks;
    // While a recorded frame is composed, every draw is clipped to this region as well.
    pixman_region32_t damage;
    bool clipToDamage = false;

    Impl() { pixman_region32_init(&damage); }
    ~Impl() {
        if (target) pixman_image_unref(target);
        if (thresholdMask) pixman_image_unref(thresholdMask);
        pixman_region32_fini(&damage);
    }
    Box bounds() const { return {0, 0, width, height}; }
    Box clipBox() const { return clips.empty() ? bounds() : clips.back(); }
    pixman_image_t* dest() const { return groups.empty() ? target : groups.back()->image; }
    // The target pixels dest() covers; its pixel (0, 0) is the extent's top-left corner.
    Box destExtent() const { return groups.empty() ? bounds() : groups.back()->extent; }

    // Records that drawing may have changed `box` of the current group.
    void touch(const Box& box) {
        Box clipped = box.intersect(destExtent());
        if (clipToDamage) {
            const pixman_box32_t* e = pixman_region32_extents(&damage);
            clipped = clipped.intersect({e->x1, e->y1, e->x2, e->y2});
        }
        if (!groups.empty())
            groups.back()->touched = groups.back()->touched.unite(clipped);
        else
            drawn = drawn.unite(clipped);
    }

    const BrushSweep& sweepFor(const Texture2D* brush, uint8_t opacity, float scale) {
        constexpr size_t kKept = 4;
        for (const auto& s : sweeps)
            if (s->isFor(brush, opacity, scale)) return *s;
        if (sweeps.size() == kKept) sweeps.erase(sweeps.begin());
        sweeps.push_back(std::make_unique<BrushSweep>());
        sweeps.back()->init(brush, opacity, scale);
        return *sweeps.back();
    }

    // A cleared surface covering `extent` (at least one pixel): the smallest spare that holds it, or a new
    // one.
    std::unique_ptr<Surface> takeSurface(Box extent) {
        extent = extent.intersect(bounds());
        if (extent.empty()) extent = {0, 0, 1, 1};
        const size_t need = Surface::area(extent);
        auto best = spare.end();
        for (auto it = spare.begin(); it != spare.end(); ++it)
            if ((*it)->capacity >= need && (best == spare.end() || (*it)->capacity < (*best)->capacity))
                best = it;
        if (best == spare.end()) return std::make_unique<Surface>(format, extent);
        std::unique_ptr<Surface> surface = std::move(*best);
        spare.erase(best);
        surface->reshape(extent);
        return surface;
    }

    void giveBack(std::unique_ptr<Surface> surface) {
        surface->clearTouched();
        spare.push_back(std::move(surface));
    }

    void applyClip() {
        if (!dest()) return;
        if (clips.empty() && !clipToDamage) {
            pixman_image_set_clip_region32(dest(), nullptr);
            return;
        }
        const Box c = clipBox();
        pixman_region32_t region;
        pixman_region32_init_rect(&region, c.x0, c.y0, unsigned(std::max(0, c.x1 - c.x0)),
                                  unsigned(std::max(0, c.y1 - c.y0)));
        if (clipToDamage) pixman_region32_intersect(&region, &region, &damage);
        const Box origin = destExtent();
        pixman_region32_translate(&region, -origin.x0, -origin.y0);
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
        // Outside the mask's surface the stencil drew nothing: alpha 0.
        const uint8_t outside = inverted ? 255 : 0;
        const Box covered = region.intersect(mask.extent);
        for (int y = region.y0; y < region.y1; ++y) {
            uint8_t* out = maskBits.data() + size_t(y) * size_t(stride);
            if (y < covered.y0 || y >= covered.y1 || covered.empty()) {
                std::fill(out + region.x0, out + region.x1, outside);
                continue;
            }
            std::fill(out + region.x0, out + covered.x0, outside);
            const uint8_t* in = reinterpret_cast<const uint8_t*>(mask.at(covered.x0, y)) + 3;
            for (int x = covered.x0; x < covered.x1; ++x, in += 4)
                out[x] = ((*in > limit) != inverted) ? 255 : 0;
            std::fill(out + covered.x1, out + region.x1, outside);
        }
        return thresholdMask;
    }

    // `box` in target rows, which is also where a non-solid mask is read; the source is read from (srcX,
    // srcY) onwards.
    void composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const Box& box, int srcX,
                   int srcY) {
        const Box origin = destExtent();
        pixman_image_composite32(op, src, mask, dest(), srcX, srcY, box.x0, box.y0, box.x0 - origin.x0,
                                 box.y0 - origin.y0, box.x1 - box.x0, box.y1 - box.y0);
        touch(box);
        if (groups.empty()) targetTexture->markChanged();
    }

    // A vertex colour multiplies the texel before blending. Opacity alone is a solid alpha mask. A colour is
    // a component-alpha mask, but pixman's component-alpha OVER would also scale the destination's keep
    // factor per channel, so source over is split into "destination out by the tinted alpha", then "add the
    // tinted colour"; both read the same samples. A copy (SRC) takes the tinted colour as it is.
    void compositeTinted(pixman_op_t op, pixman_image_t* image, const Color4B& tint, const Placement& at) {
        // Cutting out of pixels that are transparent already changes nothing.
        if (op == PIXMAN_OP_OUT_REVERSE && groups.empty() && at.box.intersect(drawn).empty()) return;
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

    void drawTextureNow(const Command& c) {
        const Texture2D* texture = c.texture;
        Box texBox{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()};
        const Box& sub = c.sub;
        Color4B tint = c.color;
        pixman_image_t* whole = texture->getPixmanImage();
        const uint8_t* pixels = texture->getPixels();
        bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
        if (tinted && c.op != PIXMAN_OP_OUT_REVERSE) {
            if (pixman_image_t* pretinted = this->tinted.get(texture, tint)) {
                whole = pretinted;
                pixels = reinterpret_cast<const uint8_t*>(pixman_image_get_data(pretinted));
                tint = {255, 255, 255, 255};
            }
        }
        // A sub-image of the source rectangle keeps filtering from reading texels outside it.
        pixman_image_t* image;
        if (sub.x0 == 0 && sub.y0 == 0 && sub.x1 == texBox.x1 && sub.y1 == texBox.y1) {
            image = pixman_image_ref(whole);
        } else {
            auto* base = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pixels));
            image = pixman_image_create_bits(format, sub.x1 - sub.x0, sub.y1 - sub.y0,
                                             base + size_t(sub.y0) * size_t(texBox.x1) + size_t(sub.x0),
                                             texture->getStride());
        }
        Placement at;
        if (placement(c.toRows, sub, bounds(), at) &&
            configureSource(image, c.toRows, texture->getTexParameters())) {
            pixman_op_t op = c.op;
            // Source over an opaque picture that covers its whole box is a plain copy, which pixman does far
            // faster.
            if (op == PIXMAN_OP_OVER && c.color.a == 255 && at.axisAligned && texture->isOpaque())
                op = PIXMAN_OP_SRC;
            compositeTinted(op, image, tint, at);
        }
        resetSource(image);
        pixman_image_unref(image);
    }

    void drawTrapezoidsNow(const Command& c) {
        pixman_image_t* src = solid(c.color.r, c.color.g, c.color.b, c.color.a);
        const Box origin = destExtent();
        pixman_composite_trapezoids(c.op, src, dest(), PIXMAN_a8, 0, 0, -origin.x0, -origin.y0,
                                    int(c.traps.size()), c.traps.data());
        pixman_image_unref(src);
        touch(c.box);
        if (groups.empty()) targetTexture->markChanged();
    }

    void clearNow(const Command& c) {
        // Outside what was drawn the target is transparent already: a clear to transparent fills only that.
        bool transparent = c.color.a == 0 && groups.empty();
        Box box = transparent ? c.box.intersect(drawn) : c.box;
        if (!box.empty()) fillBox(PIXMAN_OP_SRC, box, c.color.r, c.color.g, c.color.b, c.color.a);
        if (transparent && clips.empty()) drawn = {};
    }

    void pushClipNow(const Box& box) {
        clips.push_back(box);
        applyClip();
    }

    void popClipNow() {
        clips.pop_back();
        applyClip();
    }

    void beginGroupNow(const Box& extent) {
        groups.push_back(takeSurface(extent));
        applyClip();
    }

    void endMaskNow() {
        masks.push_back(std::move(groups.back()));
        groups.pop_back();
        applyClip();
    }

    void endMaskedNow(float alphaThreshold, bool inverted) {
        std::unique_ptr<Surface> content = std::move(groups.back());
        groups.pop_back();
        applyClip();
        // Outside what the group touched it is transparent, so only that part is thresholded and composited.
        const Box region = content->touched;
        pixman_image_t* mask = nullptr;
        if (!masks.empty() && !region.empty())
            mask = buildThresholdMask(*masks.back(), alphaThreshold, inverted, region);
        if (!region.empty())
            composite(PIXMAN_OP_OVER, content->image, mask, region, region.x0 - content->extent.x0,
                      region.y0 - content->extent.y0);
        if (!masks.empty()) {
            giveBack(std::move(masks.back()));
            masks.pop_back();
        }
        giveBack(std::move(content));
    }

    void execute(const Command& c) {
        switch (c.kind) {
        case Kind::Texture:
            drawTextureNow(c);
            break;
        case Kind::Trapezoids:
            drawTrapezoidsNow(c);
            break;
        case Kind::Fill:
            fillBox(c.op, c.box, c.color.r, c.color.g, c.color.b, c.color.a);
            break;
        case Kind::Clear:
            clearNow(c);
            break;
        case Kind::PushClip:
            pushClipNow(c.clip);
            break;
        case Kind::PopClip:
            popClipNow();
            break;
        case Kind::BeginGroup:
            beginGroupNow(c.box);
            break;
        case Kind::EndMask:
            endMaskNow();
            break;
        case Kind::EndMasked:
            endMaskedNow(c.threshold, c.inverted);
            break;
        }
    }

    // The key of a draw: what it reads and how, where it lands, the clip and how deep in groups it is.
    uint64_t keyOf(const Command& c) const {
        Hasher h;
        h.add(uint64_t(c.kind)).add(c.box).add(clipBox()).add(uint64_t(recordedGroups.size()));
        h.add(uint64_t(c.color.r) | uint64_t(c.color.g) << 8 | uint64_t(c.color.b) << 16 |
              uint64_t(c.color.a) << 24 | uint64_t(c.op) << 32);
        if (c.kind == Kind::Texture) {
            const TexParams& p = c.texture->getTexParameters();
            h.add(c.texture->getVersion()).add(c.sub).add(uint64_t(p.minFilter) << 32 | p.magFilter);
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col) h.add(c.toRows.m[row][col]);
        }
        for (const pixman_trapezoid_t& t : c.traps) {
            h.add(uint64_t(uint32_t(t.top)) << 32 | uint32_t(t.bottom));
            h.add(uint64_t(uint32_t(t.left.p1.x)) << 32 | uint32_t(t.left.p1.y));
            h.add(uint64_t(uint32_t(t.left.p2.x)) << 32 | uint32_t(t.left.p2.y));
            h.add(uint64_t(uint32_t(t.right.p1.x)) << 32 | uint32_t(t.right.p1.y));
            h.add(uint64_t(uint32_t(t.right.p2.x)) << 32 | uint32_t(t.right.p2.y));
        }
        if (c.kind == Kind::PushClip) h.add(c.clip);
        if (c.kind == Kind::EndMasked) h.add(double(c.threshold)).add(uint64_t(c.inverted));
        return h.h;
    }

    // `extra` joins the key: what a group's end stands for.
    void record(Command&& c, uint64_t extra = 0) {
        c.key = Hasher().add(keyOf(c)).add(extra).h;
        if (!recordedGroups.empty()) {
            recordedGroups.back().contents.add(c.key);
            recordedGroups.back().touched = recordedGroups.back().touched.unite(c.box);
        }
        commands.push_back(std::move(c));
    }

    // Draws now, or records the draw in a damage-tracked frame.
    void submit(Command&& c) {
        if (!recording) {
            execute(c);
            return;
        }
        if (c.kind == Kind::PushClip) clips.push_back(c.clip);
        if (c.kind == Kind::PopClip) clips.pop_back();
        if (c.kind == Kind::EndMask || c.kind == Kind::EndMasked) {
            // A group's end stands for all of the group, so any change inside it redraws the whole group.
            RecordedGroup group = recordedGroups.back();
            recordedGroups.pop_back();
            c.box = group.touched;
            // Its buffer need only cover what it draws.
            commands[group.begin].box = group.touched;
            Hasher contents = group.contents;
            if (c.kind == Kind::EndMasked && !recordedMasks.empty()) {
                contents.add(recordedMasks.back().contents.h);
                recordedMasks.pop_back();
            }
            if (c.kind == Kind::EndMask) recordedMasks.push_back(group);
            record(std::move(c), contents.h);
            return;
        }
        bool opensGroup = c.kind == Kind::BeginGroup;
        record(std::move(c));
        if (opensGroup) {
            recordedGroups.emplace_back();
            recordedGroups.back().begin = commands.size() - 1;
        }
    }

    bool inGroup() const { return recording ? !recordedGroups.empty() : !groups.empty(); }

    PixelRect composeRecorded(bool full) {
        recording = false;
        pixman_region32_clear(&damage);
        std::vector<Box> changed;
        if (full || !composedBefore)
            changed.push_back(bounds());
        else
            differingBoxes(previous, commands, changed);
        for (const Box& b : changed) {
            Box c = b.intersect(bounds());
            if (!c.empty())
                pixman_region32_union_rect(&damage, &damage, c.x0, c.y0, unsigned(c.x1 - c.x0),
                                           unsigned(c.y1 - c.y0));
        }
        const pixman_box32_t* extents = pixman_region32_extents(&damage);
        PixelRect result{extents->x1, extents->y1, extents->x2 - extents->x1, extents->y2 - extents->y1};
        if (pixman_region32_not_empty(&damage)) {
            clipToDamage = true;
            applyClip();
            for (const Command& c : commands) {
                bool draws = c.kind == Kind::Texture || c.kind == Kind::Trapezoids || c.kind == Kind::Fill ||
                             c.kind == Kind::Clear;
                pixman_box32_t box{c.box.x0, c.box.y0, c.box.x1, c.box.y1};
                if (draws && pixman_region32_contains_rectangle(&damage, &box) == PIXMAN_REGION_OUT) continue;
                execute(c);
            }
            clipToDamage = false;
            applyClip();
            composedBefore = true;
        } else {
            result = {};
        }
        previous.swap(commands);
        commands.clear();
        recordedGroups.clear();
        recordedMasks.clear();
        return result;
    }
};

Renderer::Renderer(Texture2D* target) : _impl(std::make_unique<Impl>()), _target(target) {
    if (!target || !target->getPixmanImage()) {
        log("Renderer: no target texture; drawing is ignored");
        return;
    }
    _impl->targetTexture = target;
    _impl->width = target->getPixelsWide();
    _impl->height = target->getPixelsHigh();
    _impl->format = pixman_image_get_format(target->getPixmanImage());
    _impl->target =
        pixman_image_create_bits(_impl->format, _impl->width, _impl->height,
                                 reinterpret_cast<uint32_t*>(target->getPixels()), target->getStride());
}

Renderer::~Renderer() {
    std::erase(currentStack(), this);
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
    Command c;
    c.kind = Kind::Texture;
    c.sub = Box{int(std::lround(src.getMinX())), int(std::lround(src.getMinY())),
                int(std::lround(src.getMaxX())), int(std::lround(src.getMaxY()))}
                .intersect(texBox);
    if (c.sub.empty()) return;
    c.toRows = quadToRows(src, c.sub, dest, nodeToWorld, flipX, flipY, _impl->height);
    snapUnitScale(c.toRows);
    Placement at;
    if (!placement(c.toRows, c.sub, _impl->clipBox(), at)) return;
    c.box = at.box;
    c.texture = texture;
    c.color = tint;
    c.op = operatorFor(blend);
    _impl->submit(std::move(c));
}

bool Renderer::drawStampRun(const Texture2D* texture, const Vec2& first, const Vec2& last, int count,
                            const Color4B& tint, const BlendFunc& blend, float scale) {
    if (!_impl->dest() || _impl->recording || !texture || count < 2) return false;
    // Stamps further apart show as separate dots, which a sweep would smooth over.
    if (!(first.distance(last) <= 1.5f * float(count - 1))) return false;
    const pixman_op_t op = operatorFor(blend);
    if (op != PIXMAN_OP_OVER && op != PIXMAN_OP_OUT_REVERSE) return false;
    if (tint.a == 0) return true;
    const BrushSweep& sweep = _impl->sweepFor(texture, tint.a, scale);
    if (!sweep.isRound()) return false;
    const double fx = first.x, fy = _impl->height - double(first.y), lx = last.x,
                 ly = _impl->height - double(last.y);
    const PixelRect r = sweep.reach(fx, fy, lx, ly, count);
    const Box reach = Box{r.x, r.y, r.x + r.width, r.y + r.height}
                          .intersect(_impl->clipBox())
                          .intersect(_impl->destExtent());
    if (reach.empty()) return true;
    // Cutting out of pixels that are transparent already changes nothing.
    if (op == PIXMAN_OP_OUT_REVERSE && _impl->groups.empty() && reach.intersect(_impl->drawn).empty())
        return true;
    pixman_image_t* dest = _impl->dest();
    BrushSweep::Target target;
    target.pixels = pixman_image_get_data(dest);
    target.stridePixels = pixman_image_get_stride(dest) / 4;
    target.originX = _impl->destExtent().x0;
    target.originY = _impl->destExtent().y0;
    target.clip = {reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0};
    const BrushSweep::Mode mode = op == PIXMAN_OP_OVER ? BrushSweep::Mode::Over : BrushSweep::Mode::Cut;
    const PixelRect changed = sweep.draw(target, fx, fy, lx, ly, count, mode, {tint.r, tint.g, tint.b});
    if (changed.isEmpty()) return true;
    _impl->touch({changed.x, changed.y, changed.x + changed.width, changed.y + changed.height});
    if (_impl->groups.empty()) _target->markChanged();
    return true;
}

void Renderer::fillPolygon(const std::vector<Vec2>& points, const AffineTransform& nodeToWorld,
                           const Color4F& color, const BlendFunc& blend) {
    if (!_impl->dest() || points.size() < 3) return;
    Command c;
    c.kind = Kind::Trapezoids;
    c.color = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    c.op = operatorFor(blend);
    // Nothing premultiplied and transparent changes a pixel under source over, add or destination out.
    if (c.color.a == 0) return;
    std::vector<std::pair<double, double>> rows;
    rows.reserve(points.size());
    for (const Vec2& p : points) {
        Vec2 w = nodeToWorld.apply(p);
        rows.push_back({std::clamp(double(w.x), -1e4, 1e4 + _impl->width),
                        std::clamp(double(_impl->height) - w.y, -1e4, 1e4 + _impl->height)});
    }
    c.traps = evenOddTrapezoids(rows);
    if (c.traps.empty()) return;
    // The polygon lies inside the pixels of its vertices' bounding box.
    for (auto [x, y] : rows) {
        int px = toInt(std::floor(x)), py = toInt(std::floor(y));
        c.box = c.box.unite({px, py, px + 1, py + 1});
    }
    c.box = c.box.intersect(_impl->clipBox());
    if (c.box.empty()) return;
    _impl->submit(std::move(c));
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color,
                        const BlendFunc& blend) {
    if (!_impl->dest() || color.a == 0) return;
    uint8_t r = premultiply(color.r, color.a), g = premultiply(color.g, color.a),
            b = premultiply(color.b, color.a);
    Rect world = nodeToWorld.applyToRect(rect);
    // An upright rectangle covers the pixels whose centres it contains, as an upright picture does: one fill
    // of whole pixels instead of rasterised soft edges.
    if (nodeToWorld.b == 0 && nodeToWorld.c == 0) {
        int h = _impl->height;
        Command c;
        c.kind = Kind::Fill;
        c.box = Box{toInt(std::ceil(world.getMinX() - 0.5)), toInt(std::ceil(h - world.getMaxY() - 0.5)),
                    toInt(std::ceil(world.getMaxX() - 0.5)), toInt(std::ceil(h - world.getMinY() - 0.5))}
                    .intersect(_impl->clipBox());
        if (c.box.empty()) return;
        c.color = {r, g, b, color.a};
        c.op = operatorFor(blend);
        _impl->submit(std::move(c));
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
    Command c;
    c.kind = Kind::Clear;
    c.box = _impl->clipBox();
    c.color = {premultiply(color.r, color.a), premultiply(color.g, color.a), premultiply(color.b, color.a),
               color.a};
    _impl->submit(std::move(c));
}

void Renderer::pushClipRect(const Rect& world) {
    int h = _impl->height;
    Command c;
    c.kind = Kind::PushClip;
    c.clip = Box{int(std::lround(world.getMinX())), h - int(std::lround(world.getMaxY())),
                 int(std::lround(world.getMaxX())), h - int(std::lround(world.getMinY()))}
                 .intersect(_impl->clipBox());
    _impl->submit(std::move(c));
}

void Renderer::popClip() {
    if (_impl->clips.empty()) {
        log("Renderer: popClip without a clip rectangle");
        return;
    }
    Command c;
    c.kind = Kind::PopClip;
    _impl->submit(std::move(c));
}

void Renderer::beginGroup() {
    if (!_impl->dest()) return;
    Command c;
    c.kind = Kind::BeginGroup;
    // Drawn at once the group's bounds are unknown; a recorded frame narrows them when the group ends.
    c.box = _impl->bounds();
    _impl->submit(std::move(c));
}

void Renderer::endGroupAsMask() {
    if (!_impl->inGroup()) {
        log("Renderer: endGroupAsMask without beginGroup");
        return;
    }
    Command c;
    c.kind = Kind::EndMask;
    _impl->submit(std::move(c));
}

void Renderer::endGroupMasked(float alphaThreshold, bool inverted) {
    if (!_impl->inGroup()) {
        log("Renderer: endGroupMasked without beginGroup");
        return;
    }
    bool hasMask = _impl->recording ? !_impl->recordedMasks.empty() : !_impl->masks.empty();
    if (!hasMask) log("Renderer: endGroupMasked without a mask; the group is drawn unmasked");
    Command c;
    c.kind = Kind::EndMasked;
    c.threshold = alphaThreshold;
    c.inverted = inverted;
    _impl->submit(std::move(c));
}

void Renderer::beginFrame() {
    if (!_impl->dest()) return;
    _impl->commands.clear();
    _impl->frameClipDepth = _impl->clips.size();
    _impl->recording = true;
}

PixelRect Renderer::endFrame(bool full) {
    if (!_impl->recording) return {};
    // Unbalanced groups or clips would leave the next frame's state wrong; drop them before composing.
    while (!_impl->recordedGroups.empty()) endGroupMasked(1.0f, false);
    _impl->recordedMasks.clear();
    while (_impl->clips.size() > _impl->frameClipDepth) popClip();
    return _impl->composeRecorded(full);
}

PixelRect Renderer::getDrawnBounds() const {
    const Box& d = _impl->drawn;
    return d.empty() ? PixelRect{} : PixelRect{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
}

void Renderer::markAllDrawn() {
    _impl->drawn = _impl->bounds();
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
