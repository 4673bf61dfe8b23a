// The pixman compositor. Every draw maps its geometry to target rows (row = height - y), lets pixman clip it
// against the destination's clip region and composites whole spans with one operator chosen per draw. A
// damage-tracked frame is recorded first (DrawRecorder) and composed only where it differs.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/BrushSweep.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/PixmanHelpers.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TintedPictures.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace engine {

using namespace raster;

namespace {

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

std::vector<Renderer*>& currentStack() {
    static std::vector<Renderer*> stack;
    return stack;
}

} // namespace

struct Renderer::Impl {
    Texture2D* targetTexture = nullptr;
    int width = 0, height = 0;
    float scale = 1; // target pixels per world unit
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

    DrawRecorder recorder;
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
    AffineTransform toPixels(const AffineTransform& t) const {
        return {t.a * scale, t.b * scale, t.c * scale, t.d * scale, t.tx * scale, t.ty * scale};
    }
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

    void drawTextureNow(const DrawCommand& c) {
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

    void drawTrapezoidsNow(const DrawCommand& c) {
        pixman_image_t* src = solid(c.color.r, c.color.g, c.color.b, c.color.a);
        const Box origin = destExtent();
        pixman_composite_trapezoids(c.op, src, dest(), PIXMAN_a8, 0, 0, -origin.x0, -origin.y0,
                                    int(c.traps.size()), c.traps.data());
        pixman_image_unref(src);
        touch(c.box);
        if (groups.empty()) targetTexture->markChanged();
    }

    void clearNow(const DrawCommand& c) {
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

    void execute(const DrawCommand& c) {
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

    // Draws now, or records the draw in a damage-tracked frame.
    void submit(DrawCommand&& c) {
        if (!recorder.isRecording()) {
            execute(c);
            return;
        }
        if (c.kind == Kind::PushClip) clips.push_back(c.clip);
        if (c.kind == Kind::PopClip) clips.pop_back();
        recorder.record(std::move(c), clipBox());
    }

    bool inGroup() const { return recorder.isRecording() ? recorder.inGroup() : !groups.empty(); }

    PixelRect composeRecorded(bool full) {
        const std::vector<Box> changed = recorder.stop(full, bounds());
        pixman_region32_clear(&damage);
        for (const Box& b : changed) {
            Box c = b.intersect(bounds());
            if (!c.empty())
                pixman_region32_union_rect(&damage, &damage, c.x0, c.y0, unsigned(c.x1 - c.x0),
                                           unsigned(c.y1 - c.y0));
        }
        const pixman_box32_t* extents = pixman_region32_extents(&damage);
        PixelRect result{extents->x1, extents->y1, extents->x2 - extents->x1, extents->y2 - extents->y1};
        const bool composed = pixman_region32_not_empty(&damage);
        if (composed) {
            clipToDamage = true;
            applyClip();
            for (const DrawCommand& c : recorder.commands()) {
                bool draws = c.kind == Kind::Texture || c.kind == Kind::Trapezoids || c.kind == Kind::Fill ||
                             c.kind == Kind::Clear;
                pixman_box32_t box{c.box.x0, c.box.y0, c.box.x1, c.box.y1};
                if (draws && pixman_region32_contains_rectangle(&damage, &box) == PIXMAN_REGION_OUT) continue;
                execute(c);
            }
            clipToDamage = false;
            applyClip();
        } else {
            result = {};
        }
        recorder.finish(composed);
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

void Renderer::setContentScale(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0)) {
        log("Renderer: content scale %g refused; it stays %g", double(pixelsPerUnit), double(_impl->scale));
        return;
    }
    _impl->scale = pixelsPerUnit;
}

float Renderer::getContentScale() const {
    return _impl->scale;
}

void Renderer::drawTexture(const Texture2D* texture, const Rect& src, const Rect& dest,
                           const AffineTransform& nodeToWorld, const Color4B& tint, const BlendFunc& blend,
                           bool flipX, bool flipY) {
    if (!_impl->dest() || !texture || tint.a == 0) return;
    // A recorded frame (the screen's) leaves out a picture the work queue is still decoding: it shows in the
    // frame after, so no frame waits for a decode. Render textures (photos, a look's picture) wait for it.
    if (_impl->recorder.isRecording() && texture->isDecodingAhead()) return;
    if (!texture->getPixmanImage()) return;
    if (src.size.width <= 0 || src.size.height <= 0 || dest.size.width == 0 || dest.size.height == 0) return;
    Box texBox{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()};
    const float density = texture->getContentScale();
    const Rect texels(src.origin.x * density, src.origin.y * density, src.size.width * density,
                      src.size.height * density);
    DrawCommand c;
    c.kind = Kind::Texture;
    c.sub = Box{int(std::lround(texels.getMinX())), int(std::lround(texels.getMinY())),
                int(std::lround(texels.getMaxX())), int(std::lround(texels.getMaxY()))}
                .intersect(texBox);
    if (c.sub.empty()) return;
    c.toRows = quadToRows(texels, c.sub, dest, _impl->toPixels(nodeToWorld), flipX, flipY, _impl->height);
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
    if (!_impl->dest() || _impl->recorder.isRecording() || !texture || count < 2) return false;
    // Stamps further apart show as separate dots, which a sweep would smooth over.
    if (!(first.distance(last) <= 1.5f * float(count - 1))) return false;
    const pixman_op_t op = operatorFor(blend);
    if (op != PIXMAN_OP_OVER && op != PIXMAN_OP_OUT_REVERSE) return false;
    if (tint.a == 0) return true;
    const double s = _impl->scale;
    const BrushSweep& sweep = _impl->sweepFor(texture, tint.a, float(scale * s / texture->getContentScale()));
    if (!sweep.isRound()) return false;
    const double fx = first.x * s, fy = _impl->height - first.y * s, lx = last.x * s,
                 ly = _impl->height - last.y * s;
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
    DrawCommand c;
    c.kind = Kind::Trapezoids;
    c.color = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    c.op = operatorFor(blend);
    // Nothing premultiplied and transparent changes a pixel under source over, add or destination out.
    if (c.color.a == 0) return;
    std::vector<std::pair<double, double>> rows;
    rows.reserve(points.size());
    const AffineTransform toPixels = _impl->toPixels(nodeToWorld);
    for (const Vec2& p : points) {
        Vec2 w = toPixels.apply(p);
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
    Rect box = _impl->toPixels(nodeToWorld).applyToRect(rect);
    // An upright rectangle covers the pixels whose centres it contains, as an upright picture does: one fill
    // of whole pixels instead of rasterised soft edges.
    if (nodeToWorld.b == 0 && nodeToWorld.c == 0) {
        int h = _impl->height;
        DrawCommand c;
        c.kind = Kind::Fill;
        c.box = Box{toInt(std::ceil(box.getMinX() - 0.5)), toInt(std::ceil(h - box.getMaxY() - 0.5)),
                    toInt(std::ceil(box.getMaxX() - 0.5)), toInt(std::ceil(h - box.getMinY() - 0.5))}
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
    DrawCommand c;
    c.kind = Kind::Clear;
    c.box = _impl->clipBox();
    c.color = {premultiply(color.r, color.a), premultiply(color.g, color.a), premultiply(color.b, color.a),
               color.a};
    _impl->submit(std::move(c));
}

void Renderer::pushClipRect(const Rect& world) {
    const float s = _impl->scale;
    const Rect px(world.origin.x * s, world.origin.y * s, world.size.width * s, world.size.height * s);
    int h = _impl->height;
    DrawCommand c;
    c.kind = Kind::PushClip;
    c.clip = Box{int(std::lround(px.getMinX())), h - int(std::lround(px.getMaxY())),
                 int(std::lround(px.getMaxX())), h - int(std::lround(px.getMinY()))}
                 .intersect(_impl->clipBox());
    _impl->submit(std::move(c));
}

void Renderer::popClip() {
    if (_impl->clips.empty()) {
        log("Renderer: popClip without a clip rectangle");
        return;
    }
    DrawCommand c;
    c.kind = Kind::PopClip;
    _impl->submit(std::move(c));
}

void Renderer::beginGroup() {
    if (!_impl->dest()) return;
    DrawCommand c;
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
    DrawCommand c;
    c.kind = Kind::EndMask;
    _impl->submit(std::move(c));
}

void Renderer::endGroupMasked(float alphaThreshold, bool inverted) {
    if (!_impl->inGroup()) {
        log("Renderer: endGroupMasked without beginGroup");
        return;
    }
    bool hasMask = _impl->recorder.isRecording() ? _impl->recorder.hasMask() : !_impl->masks.empty();
    if (!hasMask) log("Renderer: endGroupMasked without a mask; the group is drawn unmasked");
    DrawCommand c;
    c.kind = Kind::EndMasked;
    c.threshold = alphaThreshold;
    c.inverted = inverted;
    _impl->submit(std::move(c));
}

void Renderer::beginFrame() {
    if (!_impl->dest()) return;
    _impl->recorder.begin(_impl->clips.size());
}

PixelRect Renderer::endFrame(bool full) {
    if (!_impl->recorder.isRecording()) return {};
    // Unbalanced groups or clips would leave the next frame's state wrong; drop them before composing.
    while (_impl->recorder.inGroup()) endGroupMasked(1.0f, false);
    _impl->recorder.dropMasks();
    while (_impl->clips.size() > _impl->recorder.clipDepth()) popClip();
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
