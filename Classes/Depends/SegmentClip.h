// The part of a segment inside a rectangle, as the segment's own parameter, so a walk along it can start and
// stop where the rectangle does and still land on the points it would have visited from the start.
#pragma once

#include "engine/base/Types.h"

#include <optional>

struct SegmentSpan {
    // from + (to − from) × t for t in [first, last], within 0 … 1.
    double first = 0;
    double last = 1;
};

// Nothing when the segment misses the rectangle (its edges count as inside).
std::optional<SegmentSpan> clipSegment(const engine::Vec2& from, const engine::Vec2& to, const engine::Rect& within);
