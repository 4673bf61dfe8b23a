/*
 * Shrinks the default window by the tighter of the two ratios: 1920 x 1080 gives 1016 / 1280 =
 * 0.79375, hence 571 x 1016, while a usable area too small to compute with keeps the default.
 */
#include "platform/common/WindowSize.h"

#include <algorithm>

namespace platform {

WindowSize WindowSize::fitting(int usableWidth, int usableHeight) {
    WindowSize size;
    double fit = std::min(double(usableWidth) / kDefaultWidth,
                          double(usableHeight - kDecorationAllowance) / kDefaultHeight);
    if (fit >= 1 || fit <= 0) return size;
    size.width = std::max(1, int(kDefaultWidth * fit));
    size.height = std::max(1, int(kDefaultHeight * fit));
    return size;
}

} // namespace platform
