/*
 * Tests a size against the side range, then against the aspect limit: 16 x 64 passes, 16 x 65 does
 * not.
 */
#include "platform/script/SurfaceLimits.h"

#include <algorithm>

std::string SurfaceLimits::check(int width, int height) {
    if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide)
        return "each side must be between 16 and 8192 pixels";
    if (std::max(width, height) > kMaxAspect * std::min(width, height))
        return "the sides may differ by a factor of 4 at most";
    return "";
}
