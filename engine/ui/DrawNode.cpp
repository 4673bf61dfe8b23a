/*
 * Turns each shape into one outline of points in the node's space when it is added. draw() only
 * passes the kept outlines to the renderer in that order. Dots and segments are both built from
 * half-circle arcs.
 */
#include "engine/ui/DrawNode.h"

#include "engine/render/Renderer.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Points per half circle of round shapes.
constexpr int kArcSteps = 16;

// Both ends are included, so an arc has kArcSteps + 1 = 17 points, with the angle increasing.
void appendArc(std::vector<Vec2>& out, const Vec2& centre, float radius, float fromAngle) {
    for (int i = 0; i <= kArcSteps; ++i) {
        const float a = fromAngle + std::numbers::pi_v<float> * static_cast<float>(i) / kArcSteps;
        out.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
}

} // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::add(std::vector<Vec2> points, const Color4F& c) {
    // Outlines without an area and fully transparent colours are dropped. The rest are
    // premultiplied: (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0).
    if (points.size() < 3 || c.a <= 0) return;
    _shapes.push_back({std::move(points), Color4F{c.r * c.a, c.g * c.a, c.b * c.a, c.a}});
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    std::vector<Vec2> circle;
    appendArc(circle, position, radius, 0);
    appendArc(circle, position, radius, std::numbers::pi_v<float>);
    add(std::move(circle), color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 d = to - from;
    // Without a length there is no direction to build the caps from.
    if (d.length() == 0) {
        drawDot(from, radius, color);
        return;
    }
    // Half circle around `to` from the right of the direction to its left, then around `from` back again.
    const float angle = std::atan2(d.y, d.x) - std::numbers::pi_v<float> / 2;
    // From (0, 0) to (10, 0) with radius 2, the first arc runs (10, -2), (12, 0), (10, 2) and the
    // second (0, 2), (-2, 0), (0, -2); the long sides are the joins between them.
    std::vector<Vec2> capsule;
    appendArc(capsule, to, radius, angle);
    appendArc(capsule, from, radius, angle + std::numbers::pi_v<float>);
    add(std::move(capsule), color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // The fill goes first so that the border lies over its edge. The modulo below closes the
    // outline from the last point to the first.
    add(points, fill);
    if (borderWidth <= 0) return;
    for (size_t i = 0; i < points.size(); ++i)
        drawSegment(points[i], points[(i + 1) % points.size()], borderWidth, border);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (const Shape& shape : _shapes) renderer.fillPolygon(shape.points, nodeToWorld, shape.color, _blend);
}

} // namespace engine
