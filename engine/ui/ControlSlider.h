// A horizontal slider: a track picture, a progress picture cut to the value and a thumb the finger drags.
// Takes one touch at a time at its touch priority, swallowing it. Every setValue() sends the value-changed
// event, also when the value does not change; an out-of-range value is clamped with one log line.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

class ControlSlider : public Layer {
public:
    using Callback = std::function<void(Ref* sender)>;

    // Pictures that cannot be loaded are left out (the texture cache logs them); the slider still works.
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    using Layer::init;
    bool init(Sprite* track, Sprite* progress, Sprite* thumb);

    void setValue(float value);
    float getValue() const { return _value; }
    // Both keep min < max and bring the value into the range (sending the event).
    void setMinimumValue(float v);
    void setMaximumValue(float v);
    float getMinimumValue() const { return _min; }
    float getMaximumValue() const { return _max; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }

    void setValueChangedCallback(Callback callback) { _onValueChanged = std::move(callback); }

    Sprite* getTrackSprite() const { return _track; }
    Sprite* getProgressSprite() const { return _progress; }
    Sprite* getThumbSprite() const { return _thumb; }

    // The value under a point in the slider's own space.
    float valueForLocation(const Vec2& local) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    bool isTouchReachable() const override { return _enabled && Layer::isTouchReachable(); }

private:
    bool isTouchInside(const Touch* touch) const;
    void applyValue(float value);
    void layoutForValue();
    void endDrag();

    // Children of the slider.
    Sprite* _track = nullptr;
    Sprite* _progress = nullptr;
    Sprite* _thumb = nullptr;
    float _value = 0, _min = 0, _max = 1;
    bool _enabled = true;
    bool _selected = false;
    Callback _onValueChanged;
};

} // namespace engine
