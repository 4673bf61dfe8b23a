// The peer of the engine's compositor: walks a running scene as a visit would (children below zero first,
// hidden nodes skipped, scroll views clipped) and draws the same sprites, labels and colour layers at the
// same world transforms with cairo, bilinear, into an ARGB32 frame of the frame buffer's size (`unitScale`
// frame pixels per world unit, as the director's content scale).
#pragma once

#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <map>

class CairoScene {
public:
    CairoScene(int width, int height, float unitScale = 1)
        : _height(height), _root{unitScale, 0, 0, unitScale, 0, 0},
          _frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_frame)) {}
    ~CairoScene() {
        cairo_destroy(_cr);
        cairo_surface_destroy(_frame);
        for (auto& [texture, surface] : _surfaces) cairo_surface_destroy(surface);
    }
    CairoScene(const CairoScene&) = delete;
    CairoScene& operator=(const CairoScene&) = delete;

    // Converts every texture of the scene once, so that draw() measures only drawing.
    void prepare(engine::Node* scene) { walk(scene, _root, false); }

    void draw(engine::Node* scene) {
        cairo_set_source_rgb(_cr, 0, 0, 0);
        cairo_paint(_cr);
        walk(scene, _root, true);
        cairo_surface_flush(_frame);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(_frame));
    }

private:
    void walk(engine::Node* node, const engine::AffineTransform& parent, bool paint) {
        // Hides the whole subtree, since children are reached only through their parent.
        if (!node->isVisible()) return;
        engine::AffineTransform world = parent.concat(node->nodeToParentTransform());
        auto* scroll = dynamic_cast<engine::ScrollView*>(node);
        if (scroll && paint) {
            cairo_save(_cr);
            engine::Rect clip = world.applyToRect(engine::Rect(engine::Vec2(), scroll->getViewSize()));
            // No node matrix is set here, so the rectangle is in frame rows: in a frame 1280 high,
            // a view from y 100 to 300 starts at row 980. Clips intersect, so a nested scroll view
            // is cut by the outer one too.
            cairo_rectangle(_cr, clip.getMinX(), _height - clip.getMaxY(), clip.size.width, clip.size.height);
            cairo_clip(_cr);
        }
        // Only the canvas's own sprite is visited; its child nodes are not.
        if (auto* canvas = dynamic_cast<engine::RenderTexture*>(node)) {
            walk(canvas->getSprite(), world, paint);
        } else {
            const std::vector<engine::Node*>& children = node->getChildren();
            size_t i = 0;
            // Needs the children sorted by z-order: with -2, -1, 0, 3 the first two go below the
            // node, and the second loop continues with the rest.
            for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walk(children[i], world, paint);
            if (paint)
                drawNode(node, world);
            else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
                surfaceOf(sprite->getTexture());
            for (; i < children.size(); ++i) walk(children[i], world, paint);
        }
        // Same condition as the save above, which keeps the two paired; it also ends the clip.
        if (scroll && paint) cairo_restore(_cr);
    }

    // Node space (y up) to frame rows.
    void applyWorld(const engine::AffineTransform& t) {
        cairo_matrix_t m;
        // Gives x = a*x + c*y + tx and row = height - (b*x + d*y + ty). A pure shift by (10, 20)
        // in a frame 1280 high puts the node's origin at column 10, row 1260.
        cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, _height - t.ty);
        cairo_transform(_cr, &m);
    }

    void drawNode(engine::Node* node, const engine::AffineTransform& world) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            drawSprite(sprite, world);
        } else if (auto* layer = dynamic_cast<engine::LayerColor*>(node)) {
            if (layer->getDisplayedOpacity() == 0) return;
            cairo_save(_cr);
            applyWorld(world);
            const engine::Color3B& c = layer->getDisplayedColor();
            // Cairo takes straight colour here and multiplies by alpha itself.
            cairo_set_source_rgba(_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                  layer->getDisplayedOpacity() / 255.0);
            cairo_rectangle(_cr, 0, 0, layer->getContentSize().width, layer->getContentSize().height);
            cairo_fill(_cr);
            cairo_restore(_cr);
        }
    }

    void drawSprite(engine::Sprite* sprite, const engine::AffineTransform& world) {
        engine::Texture2D* texture = sprite->getTexture();
        const engine::Rect& r = sprite->getTextureRect();
        // Besides skipping sprites that would show nothing, this keeps the divisions below from
        // dividing by zero.
        if (!texture || sprite->getDisplayedOpacity() == 0 || r.size.width <= 0 || r.size.height <= 0) return;
        cairo_surface_t* surface = surfaceOf(texture);
        const engine::Size& content = sprite->getContentSize();
        double sx = content.width / r.size.width, sy = content.height / r.size.height;
        cairo_save(_cr);
        applyWorld(world);
        // Texels to node space: the picture's top row at the top of the content box.
        cairo_matrix_t texels;
        // With sy 2, a content height of 80 and a texture rectangle starting at row 10, row 10
        // lands at y 80, the top, and row 50 at y 0.
        cairo_matrix_init(&texels, sx, 0, 0, -sy, -r.getMinX() * sx, content.height + r.getMinY() * sy);
        cairo_transform(_cr, &texels);
        // The paint calls cover the whole texture, so the clip confines them to the sprite's part
        // of it.
        cairo_rectangle(_cr, r.getMinX(), r.getMinY(), r.size.width, r.size.height);
        cairo_clip(_cr);
        const engine::Color3B& c = sprite->getDisplayedColor();
        double alpha = sprite->getDisplayedOpacity() / 255.0;
        if (c == engine::Color3B::WHITE) {
            cairo_set_source_surface(_cr, surface, 0, 0);
            // The filter belongs to the pattern that setting the source has just created, so it
            // must be set after that call.
            cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_BILINEAR);
            cairo_paint_with_alpha(_cr, alpha);
        } else {
            // Cairo has no per-channel multiply of a source: multiply inside a group, then cut it back to the
            // picture's alpha.
            cairo_push_group(_cr);
            cairo_set_source_surface(_cr, surface, 0, 0);
            cairo_paint(_cr);
            // An opaque 200 under a tint of 128 becomes about 100. Clear pixels take on the plain
            // tint, which is why the mask follows. Popping the group restores the previous
            // operator.
            cairo_set_operator(_cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
            cairo_paint(_cr);
            cairo_pop_group_to_source(_cr);
            cairo_push_group(_cr);
            // The tinted group is the current source, and the picture's alpha decides how much of
            // it passes.
            cairo_mask_surface(_cr, surface, 0, 0);
            cairo_pop_group_to_source(_cr);
            // Opacity is applied once, to the finished group.
            cairo_paint_with_alpha(_cr, alpha);
        }
        cairo_restore(_cr);
    }

    // Cairo wants native-endian premultiplied ARGB words; the texel values are the same.
    cairo_surface_t* surfaceOf(const engine::Texture2D* t) {
        auto found = _surfaces.find(t);
        if (found != _surfaces.end()) return found->second;
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t->getPixelsWide(), t->getPixelsHigh());
        cairo_surface_flush(s);
        uint8_t* dst = cairo_image_surface_get_data(s);
        // Cairo chooses its own row length, so source and target rows are each stepped by their
        // own stride.
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < t->getPixelsHigh(); ++y) {
            const uint8_t* in = t->getPixels() + size_t(y) * size_t(t->getStride());
            auto* out = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
            // Bytes 11 22 33 FF (hex, in RGBA order) become the word FF112233.
            for (int x = 0; x < t->getPixelsWide(); ++x, in += 4)
                out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        }
        // Tells cairo that the pixels were written behind its back; it must come before the
        // surface is used as a source.
        cairo_surface_mark_dirty(s);
        _surfaces.emplace(t, s);
        return s;
    }

    int _height;
    engine::AffineTransform _root;
    cairo_surface_t* _frame;
    cairo_t* _cr;
    std::map<const engine::Texture2D*, cairo_surface_t*> _surfaces;
};
