/*
 * Draws the stencil into one group that becomes a mask, then the node with its children into a
 * second group shown through that mask. The stencil is not a child, so each life-cycle call is
 * passed on to it by hand: after the node's own when entering, before it when leaving.
 */
#include "engine/ui/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>(stencil);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    // The old stencil must leave before the assignment below, which may drop the last reference to
    // it.
    if (_stencil && _running) _stencil->onExit();
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_stencil || !_stencil->isVisible()) {
        // A missing or hidden stencil covers nothing, and inverting that lets everything through.
        if (_inverted) Node::visit(renderer, parentToWorld);
        return;
    }
    renderer.beginGroup();
    // The stencil lives in this node's space, so the node's transform is added here; Node::visit()
    // below takes the parent's transform.
    _stencil->visit(renderer, parentToWorld.concat(nodeToParentTransform()));
    renderer.endGroupAsMask();
    renderer.beginGroup();
    Node::visit(renderer, parentToWorld);
    renderer.endGroupMasked(_alphaThreshold, _inverted);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

} // namespace engine
