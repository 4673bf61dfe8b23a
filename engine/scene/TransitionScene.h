// A scene that animates from the running scene to a new one. The incoming scene enters the stage when the
// transition starts and the outgoing one leaves it when the transition ends, so both are on stage (and drawn)
// during it. Touches are ignored while it runs. Afterwards the director runs the incoming scene.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// The side of the window an incoming scene comes in from.
enum class TransitionSide { Left, Right };

// -1 for the left, +1 for the right: the incoming scene's starting offset in window widths.
inline float sideSign(TransitionSide side) {
    return side == TransitionSide::Left ? -1.0f : 1.0f;
}

class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    using Scene::init;
    // The outgoing scene is the director's running scene at this moment.
    bool init(float duration, Scene* incoming);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    // Sets the scenes up and starts their actions; the action that ends last must call finish().
    virtual void startAnimation() = 0;
    // Whether the incoming scene is drawn over the outgoing one.
    virtual bool isInSceneOnTop() const { return true; }
    // Puts both scenes back in place and hands the stage to the incoming scene.
    void finish();

private:
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    bool _cleanupOutScene = false;
    bool _finished = false; // finish() handed the stage to the incoming scene
};

} // namespace engine
