// The rendering surface: frame size in pixels and the design resolution that scenes are laid out in.
#pragma once

#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit = 0,
    NoBorder = 1, // fills the frame, the design area may be cropped
    ShowAll = 2,  // the whole design area is visible, bands may remain
};

class View {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Equals the frame size until a design resolution is set.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Pixels per design unit on each axis.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The part of the design resolution that the frame shows, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixel (x right, y down) to world (design units, y up).
    Vec2 frameToWorld(const Vec2& pixel) const;

private:
    Size _frameSize, _designSize;
    float _scaleX = 1, _scaleY = 1;
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
    bool _designSet = false;
};

} // namespace engine
