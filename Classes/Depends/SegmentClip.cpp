/*
 * Cuts a segment down to the stretch of its parameter t that lies inside a rectangle, by narrowing
 * the span 0 … 1 against the four edges in turn.
 */
#include "Classes/Depends/SegmentClip.h"

#include <algorithm>

// Liang–Barsky: each edge bounds t from one side; double keeps far-off points exact enough.
std::optional<SegmentSpan> clipSegment(const engine::Vec2& from, const engine::Vec2& to, const engine::Rect& within) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double towards[4] = {-dx, dx, -dy, dy};
    const double room[4] = {double(from.x) - within.getMinX(), double(within.getMaxX()) - from.x,
                            double(from.y) - within.getMinY(), double(within.getMaxY()) - from.y};
    SegmentSpan span;
    for (int edge = 0; edge < 4; ++edge) {
        // Parallel to this edge: no t crosses it, so the segment is outside it throughout or not
        // bounded by it.
        if (towards[edge] == 0) {
            if (room[edge] < 0) return std::nullopt;
            continue;
        }
        const double t = room[edge] / towards[edge];
        if (towards[edge] < 0)
            span.first = std::max(span.first, t);
        else
            span.last = std::min(span.last, t);
    }
    if (span.first > span.last) return std::nullopt;
    return span;
}
