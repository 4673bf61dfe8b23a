// Window-sized node that can receive touches. A touch-enabled layer registers itself as a targeted delegate
// when it enters the stage (registerWithTouchDispatcher) and unregisters when it leaves.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate {
public:
    static Layer* create();
    bool init() override;
    // Unregisters from the touch dispatcher, however it was registered, so no delegate outlives its layer.
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Takes effect at the next registration (or at once when registered).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setTouchMode(TouchMode mode) { _touchMode = mode; }
    TouchMode getTouchMode() const { return _touchMode; }
    // Default: targeted, this layer's priority, swallowing.
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    // TargetedTouchDelegate: the default claims nothing.
    bool touchBegan(Touch*) override { return false; }
    void touchMoved(Touch*) override {}
    void touchEnded(Touch*) override {}
    void touchCancelled(Touch*) override {}
    // On the stage and shown, with every ancestor.
    bool isTouchReachable() const override { return isRunning() && isVisibleOnStage(); }

protected:
    bool _touchEnabled = false;
    bool _registered = false;
    int _touchPriority = 0;
    TouchMode _touchMode = TouchMode::AllAtOnce;
};

// A layer filled with one colour (premultiplied by its opacity when drawn).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void setBlendFunc(const BlendFunc& f) { _blend = f; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    BlendFunc _blend;
};

} // namespace engine
