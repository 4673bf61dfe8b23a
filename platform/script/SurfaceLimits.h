// Surface sizes the game accepts from the command line and from scripts. The frame buffer is the visible
// area in design units, so an extreme aspect ratio would ask for a huge frame: the ratio is bounded too.
#pragma once

#include <string>

class SurfaceLimits {
public:
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 8192;
    static constexpr int kMaxAspect = 4;

    // Empty when the size is acceptable, else why not.
    static std::string check(int width, int height);
};
