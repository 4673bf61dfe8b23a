// A reusable application delegate that fits the design area into the device's surface: the design area is
// scaled uniformly, centred, and the bands beside it stay visible. Subclasses start the game in onStart().
#pragma once

#include "engine/base/Application.h"
#include "engine/base/Types.h"

class LaunchDelegate : public engine::Application {
public:
    // Fixes the globals screenSize, resourceType, design_size and the blank areas, then calls onStart().
    bool applicationDidFinishLaunching() override;
    // Stops and restarts the director's animation loop.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    virtual engine::Size getDesignSize() { return engine::Size(640, 960); }
    virtual bool isSupportHD() { return false; }
    // Called once at the end of launching.
    virtual void onStart() = 0;

private:
    // High-resolution resources only where allowed, on the tablet platform, for surfaces over 2000 pixels.
    bool choosesHighResolution(const engine::Size& surface);
};
