// Out-of-line parts of the value types: rectangle mapping and the named colour and blend constants.
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

// The result is the upright box around the four mapped corners, so a rotation enlarges it: a 2 by
// 2 square turned by 45 degrees comes back about 2.83 wide and high.
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                             apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Starting from a mapped corner rather than from 0 keeps the origin out of the box when the
    // rectangle lies wholly to one side of it.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::ERASE{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};

} // namespace engine
