// Resolution policies: how design units map to frame pixels and which part of the design area shows.
#include "engine/base/View.h"

#include <algorithm>

namespace engine {

namespace {

// Each axis first gets its own ratio, which is what ExactFit keeps; the other policies use one
// ratio for both. A 1000 by 600 frame over a 500 by 400 design has ratios 2 and 1.5: ShowAll takes
// 1.5, NoBorder 2.
void computeScales(const Size& frame, const Size& design, ResolutionPolicy policy, float& sx, float& sy) {
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) {
        // An unset or empty size gives scale 1, so the divisions by scale in the methods below do
        // not meet a zero.
        sx = sy = 1;
        return;
    }
    sx = frame.width / design.width;
    sy = frame.height / design.height;
    if (policy == ResolutionPolicy::ShowAll)
        sx = sy = std::min(sx, sy);
    else if (policy == ResolutionPolicy::NoBorder)
        sx = sy = std::max(sx, sy);
}

} // namespace

void View::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Until a design size is set it follows the frame, which makes both scales 1.
    if (!_designSet) _designSize = _frameSize;
    computeScales(_frameSize, _designSize, _policy, _scaleX, _scaleY);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    _designSet = true;
    computeScales(_frameSize, _designSize, _policy, _scaleX, _scaleY);
}

Size View::getVisibleSize() const {
    // Only NoBorder crops. In the example above, scale 2 shows 500 by 300 of the 500 by 400
    // design.
    if (_policy == ResolutionPolicy::NoBorder && _frameSize.width > 0 && _frameSize.height > 0)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 View::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    // Cropping is centred: 300 of 400 units visible puts the origin at y = 50.
    return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
}

Vec2 View::frameToWorld(const Vec2& pixel) const {
    Size visible = getVisibleSize();
    Vec2 origin = getVisibleOrigin();
    // Bands around the visible area (show-all); zero when it fills the frame.
    float offsetX = (_frameSize.width - visible.width * _scaleX) / 2;
    float offsetY = (_frameSize.height - visible.height * _scaleY) / 2;
    // Subtracting from the frame height turns y upwards. Pixels inside a band map outside the
    // design area: under ShowAll the example has offsetX 125, so pixel x 0 becomes about -83.
    return Vec2((pixel.x - offsetX) / _scaleX + origin.x,
                (_frameSize.height - pixel.y - offsetY) / _scaleY + origin.y);
}

} // namespace engine
