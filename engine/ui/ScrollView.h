// A window of viewSize onto a container node that the finger drags along the allowed directions. The
// content offset is the container's position: 0 shows its lower-left corner, negative values show parts
// further right or up. A drag past the ends is allowed when bounceable and springs back afterwards; a drag
// that ends while moving carries on with the finger's speed (measured over its last moves) and slows down as
// a phone's lists do. Touches are taken only inside the view rectangle.
// The touch methods are public so that a parent or subclass can feed them when the view's own touch
// registration is switched off (setTouchEnabled(false)).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"

#include <vector>

namespace engine {

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal = 0, Vertical = 1, Both = 2 };
    // Duration of setContentOffset(offset, true) and of the spring back after a drag.
    static constexpr float kAnimationDuration = 0.15f;
    // How far a finger must travel before the content follows it.
    static constexpr float kMoveThreshold = 7;
    // A coast's speed falls by e every this many seconds, so a fling of speed v comes to rest v * this
    // further on (0.95 a frame at 60 frames a second).
    static constexpr float kGlideSeconds = 0.325f;

    static ScrollView* create();
    // With no container, an empty one of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool init(const Size& viewSize, Node* container);

    // The node's own content size is the view size.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    // The scrollable area: sets and returns the container's size (the view size is getViewSize()).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

    // Not animated: clamped to the offset range unless bounceable. Animated: over kAnimationDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves there over `seconds` and lands exactly on the offset on the frame the time is up.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // Glides there, fast at first and slowing down, landing exactly on the offset (as a coast does).
    void glideTo(const Vec2& offset);
    bool isGliding() const;
    // The glide's speed now, in points a second (zero at rest): it falls off with the distance left.
    float getGlideSpeed() const;
    // Ends the glide under way where it would have come to rest.
    void landGlide();
    // Where the glide under way comes to rest.
    Vec2 getGlideTarget() const { return _glideTarget; }
    // The finger's speed along the allowed directions over its last moves, in points a second; zero once
    // it has rested on the glass for a moment.
    Vec2 getFlingVelocity() const;
    // The offset range; when the content is smaller than the view the minimum lies above the maximum and
    // wins.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Brings an offset outside the range back into it.
    void relocateContainer(bool animated);

    void setBounceable(bool b) { _bounceable = b; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool c) { _clipping = c; }
    bool isClippingToBounds() const { return _clipping; }

    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float s) { _minScale = s; }
    void setMaxScale(float s) { _maxScale = s; }

    // Not owned.
    void setDelegate(ScrollViewDelegate* d) { _delegate = d; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    bool isDragging() const { return _dragging; }
    // Set once the current touch has travelled kMoveThreshold; while set, the touch's end starts the
    // inertial deceleration. Clearing it before the end suppresses that.
    bool isTouchMoved() const { return _touchMoved; }
    void setTouchMoved(bool moved) { _touchMoved = moved; }
    // The view's rectangle in world coordinates.
    Rect getViewRect() const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onExit() override;

protected:
    // Called after every change of the content offset; tells the delegate.
    virtual void didScroll();
    Vec2 clampOffset(const Vec2& offset) const;
    size_t touchCount() const { return _touches.size(); }
    Vec2 along(const Vec2& v) const;

private:
    void decelerate(float dt);
    void startGlide(const Vec2& target, bool mayOvershoot);
    void recordMove(const Vec2& moved);
    void stopAnimatedScroll();
    bool ownsTouch(const Touch* touch) const;
    void forgetTouch(const Touch* touch);

    Size _viewSize;
    Node* _container = nullptr; // a child
    Direction _direction = Direction::Both;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true;
    bool _clipping = true;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchPoint;
    // The finger's recent moves: when (director time) and how far along the allowed directions.
    struct Move {
        double time;
        Vec2 distance;
    };
    std::vector<Move> _moves;
    // A glide: from where, to where, for how long so far; a coast may leave the range and spring back.
    Vec2 _glideFrom, _glideTarget;
    double _glideTime = 0;
    bool _glideMayOvershoot = false;
    std::vector<const Touch*> _touches;
    float _minScale = 0.5f, _maxScale = 2.0f;
};

} // namespace engine
