// The window's size when the command line gives none: 720 x 1280, scaled down keeping 9:16 when the screen's
// usable area (less room for the title bar) is smaller.
#pragma once

namespace platform {

class WindowSize {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;
    // Room for the title bar and panels when the default size has to shrink.
    static constexpr int kDecorationAllowance = 64;

    int width = kDefaultWidth;
    int height = kDefaultHeight;

    static WindowSize fitting(int usableWidth, int usableHeight);
};

} // namespace platform
