// Draws its children only where its stencil node covers the target: where the stencil's alpha is above the
// threshold, or, when inverted, where it is not. The stencil is any node (a DrawNode polygon, a sprite) in
// the clipping node's own space; it is drawn only as a mask. Without a stencil nothing is drawn unless
// inverted.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    using Node::init;
    bool init(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    // In [0, 1]. At 1 (the default) every pixel the stencil touches counts.
    void setAlphaThreshold(float t) { _alphaThreshold = t; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    RefPtr<Node> _stencil; // not a child: runs with this node's life cycle
    float _alphaThreshold = 1;
    bool _inverted = false;
};

} // namespace engine
