/*
 * Maps a horizontal position on the track to a value between _min and _max, and back. Changes from
 * code and from touches all go through applyValue(), which clamps, lays out the thumb and the
 * progress picture, then calls the callback. A drag lasts from touchBegan(), which sets _selected,
 * until endDrag() clears it; moves and ends outside a drag are ignored.
 */
#include "engine/ui/ControlSlider.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

namespace {

// The thumb's look while it is held.
constexpr Color3B kPressedTint{166, 166, 166};

// init() refuses null and the layout uses all three sprites, so an empty sprite stands in for a
// null one.
Sprite* orEmpty(Sprite* sprite) {
    return sprite ? sprite : Sprite::create();
}

} // namespace

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(trackFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    return createAutoreleased<ControlSlider>(orEmpty(track), orEmpty(progress), orEmpty(thumb));
}

bool ControlSlider::init(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!Layer::init() || !track || !progress || !thumb) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    _track = track;
    _progress = progress;
    _thumb = thumb;
    const Size size = track->getContentSize();
    // The taller picture sets the height: a track 20 high with a thumb 44 high gives 44, with both
    // centred at 22.
    setContentSize(Size(size.width, std::max(size.height, thumb->getContentSize().height)));
    const float middle = getContentSize().height / 2;
    track->setAnchorPoint(Vec2(0.5f, 0.5f));
    track->setPosition(Vec2(size.width / 2, middle));
    // Anchored at its left edge, so cutting the width moves only the right end.
    progress->setAnchorPoint(Vec2(0, 0.5f));
    progress->setPosition(Vec2(0, middle));
    thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(track);
    addChild(progress);
    addChild(thumb);
    layoutForValue();
    return true;
}

void ControlSlider::setValue(float value) {
    if (value < _min || value > _max)
        log("ControlSlider: value %g outside [%g, %g], clamped", static_cast<double>(value),
            static_cast<double>(_min), static_cast<double>(_max));
    applyValue(value);
}

void ControlSlider::applyValue(float value) {
    _value = std::clamp(value, _min, _max);
    layoutForValue();
    if (_onValueChanged) {
        // The callback may release the slider or replace _onValueChanged while it runs, so both
        // the object and the function are held locally for the call.
        RefPtr<ControlSlider> keepAlive(this);
        Callback callback = _onValueChanged;
        callback(this);
    }
}

void ControlSlider::setMinimumValue(float v) {
    _min = v;
    // Setting a minimum of 5 on the range 0 to 1 moves the maximum to 6 and then the value to 5.
    // Equal bounds would make layoutForValue() divide by zero.
    if (_max <= _min) _max = _min + 1;
    applyValue(_value);
}

void ControlSlider::setMaximumValue(float v) {
    _max = v;
    if (_max <= _min) _min = _max - 1;
    applyValue(_value);
}

void ControlSlider::layoutForValue() {
    // Value 30 in the range 20 to 40 gives 0.5, which puts the thumb at x 100 on a track 200 wide.
    const float share = (_value - _min) / (_max - _min);
    const float width = _track->getContentSize().width;
    _thumb->setPosition(Vec2(width * share, getContentSize().height / 2));
    if (Texture2D* texture = _progress->getTexture()) {
        // Measured from the whole texture, not from the current cut, so repeated calls do not
        // shrink the picture further.
        const Size full = texture->getContentSize();
        _progress->setTextureRect(Rect(0, 0, full.width * share, full.height));
    }
}

void ControlSlider::setEnabled(bool enabled) {
    _enabled = enabled;
    // Disabling during a drag drops it: the value stays where it was and later moves of that touch
    // are ignored.
    if (!enabled) endDrag();
}

float ControlSlider::valueForLocation(const Vec2& local) const {
    // A track without width yields the minimum instead of dividing by zero.
    const float width = _track->getContentSize().width;
    const float share = width > 0 ? std::clamp(local.x / width, 0.0f, 1.0f) : 0.0f;
    return _min + share * (_max - _min);
}

bool ControlSlider::isTouchInside(const Touch* touch) const {
    // The thumb may stick out half its width past either end of the track.
    const float thumbWidth = _thumb->getContentSize().width;
    const Vec2 local = convertTouchToNodeSpace(touch);
    return Rect(-thumbWidth / 2, 0, getContentSize().width + thumbWidth, getContentSize().height)
        .containsPoint(local);
}

bool ControlSlider::touchBegan(Touch* touch) {
    // _selected turns away a second finger while the first one is dragging.
    if (!_enabled || !isVisible() || _selected || !isTouchInside(touch)) return false;
    _selected = true;
    _thumb->setColor(kPressedTint);
    // The thumb jumps to the touched point at once, without waiting for a move.
    applyValue(valueForLocation(convertTouchToNodeSpace(touch)));
    return true;
}

void ControlSlider::touchMoved(Touch* touch) {
    if (!_selected) return;
    applyValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void ControlSlider::touchEnded(Touch* touch) {
    if (!_selected) return;
    // Ended before the last value is applied, so the callback finds isSelected() false on the
    // final change.
    endDrag();
    applyValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void ControlSlider::touchCancelled(Touch*) {
    // The value reached so far is kept, and no event is sent.
    endDrag();
}

void ControlSlider::endDrag() {
    _selected = false;
    _thumb->setColor(Color3B::WHITE);
}

} // namespace engine
