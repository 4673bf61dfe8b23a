// Filled shapes kept until clear(): polygons with an optional border, dots and round-capped segments.
// Colours are straight alpha. A polygon's border is a band of borderWidth on each side of its outline.
#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A band 2 × radius wide with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const Vec2* points, unsigned count, const Color4F& fill, float borderWidth,
                     const Color4F& border) {
        drawPolygon(std::vector<Vec2>(points, points + count), fill, borderWidth, border);
    }
    void clear() { _shapes.clear(); }
    bool isEmpty() const { return _shapes.empty(); }

    void setBlendFunc(const BlendFunc& f) { _blend = f; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Shape {
        std::vector<Vec2> points;
        Color4F color; // premultiplied
    };
    void add(std::vector<Vec2> points, const Color4F& straight);

    std::vector<Shape> _shapes;
    BlendFunc _blend;
};

} // namespace engine
