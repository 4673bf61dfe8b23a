// CPU compositor on premultiplied RGBA8 (pixman). One Renderer draws into one texture: the frame buffer or a
// render texture. World coordinates are y-up design units with the origin at the target's lower-left corner;
// the content scale (target pixels per design unit) maps them to pixels, and only this class flips to image
// rows. Blend functions map to operators: (ONE, ONE_MINUS_SRC_ALPHA) source over,
// (ZERO, ONE_MINUS_SRC_ALPHA) destination out, (SRC_ALPHA, ONE) and (ONE, ONE) add; (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA) is treated as source over; any other pair is drawn as source over with one log line.
#pragma once

#include <memory>

#include "engine/base/Types.h"

#include <memory>
#include <vector>

namespace engine {

class Texture2D;

class Renderer {
public:
    explicit Renderer(Texture2D* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Texture2D* getTarget() const { return _target; }
    // Target pixels.
    int getWidth() const;
    int getHeight() const;
    // Target pixels per world unit (1 unless set): every draw, clip and stamp below is given in world units.
    void setContentScale(float pixelsPerUnit);
    float getContentScale() const;

    // Draws the texture's `src` rectangle (the texture's own units, texels divided by its content scale;
    // top-left origin as in the picture) stretched over `dest` (node space, y up), mapped by `nodeToWorld`. `tint` multiplies each texel as a vertex colour would:
    // RGB by tint.rgb/255 and everything by tint.a/255. The texture's filter decides nearest or bilinear
    // sampling when the transform is not a whole-pixel translation. Axis-aligned quads cover the pixels whose
    // centres they contain (edges clamp to the source rectangle); rotated quads get soft edges.
    void drawTexture(const Texture2D* texture, const Rect& src, const Rect& dest,
                     const AffineTransform& nodeToWorld, const Color4B& tint, const BlendFunc& blend,
                     bool flipX = false, bool flipY = false);
    // `count` stamps of the whole texture, centred evenly from `first` to `last` (world, about a unit
    // apart), upright at `scale` (of its content size), tinted as drawTexture() tints. A white round brush under source over or
    // destination out is drawn as one swept shape (see BrushSweep); false when this draw cannot be made so
    // (then nothing is drawn and the caller stamps one at a time). Never recorded: damage-tracked frames
    // take stamps one by one.
    bool drawStampRun(const Texture2D* texture, const Vec2& first, const Vec2& last, int count,
                      const Color4B& tint, const BlendFunc& blend, float scale = 1);
    // Fills a convex or concave polygon (node space) with a premultiplied colour; even-odd rule.
    void fillPolygon(const std::vector<Vec2>& points, const AffineTransform& nodeToWorld,
                     const Color4F& color, const BlendFunc& blend = {});
    // `color` is straight (a colour and an opacity); it is premultiplied here.
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color,
                  const BlendFunc& blend = {});
    // Replaces every pixel (inside the clip) with the colour, straight alpha in.
    void clear(const Color4B& color);

    // Axis-aligned clip in world coordinates, intersected with the current one.
    void pushClipRect(const Rect& world);
    void popClip();

    // Offscreen groups for stencils: between beginGroup() and endGroup…() drawing goes into a transparent
    // buffer of the target's size. endGroupAsMask() keeps it as the mask for the next group;
    // endGroupMasked(threshold, inverted) composites the group over the target only where the mask's alpha
    // is above threshold (or not above it when inverted), then drops the mask. A threshold of 1 or more means
    // no alpha test: every pixel the mask group touched counts. Masks nest last in, first out.
    void beginGroup();
    void endGroupAsMask();
    void endGroupMasked(float alphaThreshold, bool inverted);

    // Damage-tracked frames: between beginFrame() and endFrame() draws are recorded instead of composed.
    // endFrame() compares them with the previous frame's draws and composes only the pixels that can differ
    // (every pixel when `full`), clipped to them; it returns their bounds, empty when nothing changed and
    // nothing was composed. Equal draws of unchanged textures (Texture2D::getVersion) count as the same.
    void beginFrame();
    PixelRect endFrame(bool full);

    // What the target holds apart from transparent black, as far as this renderer drew it: the bounds of
    // every draw since the last clear to transparent (the whole target after a clear to any other colour), in
    // target pixels, rows top down.
    PixelRect getDrawnBounds() const;
    // The target's pixels were written without this renderer (a restored copy): all of it counts as drawn.
    void markAllDrawn();

    // The renderer that Node::visit() without arguments draws into.
    static Renderer* current();
    static void pushCurrent(Renderer* r);
    static void popCurrent();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Texture2D* _target; // not owned
};

} // namespace engine
