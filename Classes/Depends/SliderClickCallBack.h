// Listener of the pen picker's size slider.
#pragma once

class SliderClickCallBack {
public:
    virtual ~SliderClickCallBack() = default;
    // value from 0 to 100.
    virtual void SliderClick(float value) = 0;

    class Nobody;
};

// Hears nothing: what a slider reports to while no one listens.
class SliderClickCallBack::Nobody final : public SliderClickCallBack {
public:
    void SliderClick(float) override {}
};
