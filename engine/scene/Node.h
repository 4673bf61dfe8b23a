// Scene-graph node: transform, children ordered by z-order then arrival, life cycle on and off the stage,
// actions and timers, colour and opacity. Coordinates are y-up; a node's own space has its origin at the
// lower-left corner of its content rectangle.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- transform ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the lower-left corner instead of the anchor point.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    // Whether this node and every ancestor are visible.
    bool isVisibleOnStage() const;

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // First child with the tag in child order, or nullptr.
    Node* getChildByTag(int tag) const;
    virtual void reorderChild(Node* child, int zOrder);
    // Children sorted by z-order, then by order of arrival.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void setParent(Node* p) { _parent = p; }

    int getZOrder() const { return _zOrder; }
    void setZOrder(int z);
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    // Retained.
    Ref* getUserObject() const { return _userObject.get(); }
    void setUserObject(Ref* obj) { _userObject = obj; }

    // --- life cycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- actions and timers (the director's action manager and scheduler) ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned getNumberOfRunningActions() const;
    void schedule(Scheduler::Callback cb, const std::string& key, float interval = 0, float delay = 0,
                  unsigned repeat = kRepeatForever);
    void scheduleOnce(Scheduler::Callback cb, const std::string& key, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- colour (multiplies the picture; cascades to children when enabled) ---
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeColorEnabled(bool e) { _cascadeColor = e; }
    void setCascadeOpacityEnabled(bool e) { _cascadeOpacity = e; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // --- drawing ---
    // Visits into the current render target with an identity parent transform (as inside a render texture).
    void visit();
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node's own content; `nodeToWorld` maps its space to the target.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int z, int tag);
    void detachChild(Node* child, bool cleanup);

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0;
    bool _visible = true;
    bool _ignoreAnchor = false;
    bool _running = false;
    int _zOrder = 0;
    int _tag = -1;
    unsigned _orderOfArrival = 0;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;
    Node* _parent = nullptr;
    mutable std::vector<Node*> _children; // each retained
    mutable bool _childrenDirty = false;

    Color3B _color, _displayedColor;
    uint8_t _opacity = 255, _displayedOpacity = 255;
    bool _cascadeColor = false, _cascadeOpacity = false;
};

constexpr int kNodeTagInvalid = -1;

} // namespace engine
