// A grid of pictures in a scroll view along one axis. It takes the touches itself: drags go to the scroll
// view and end with a snap to a whole number of item steps from where they began (with momentum, a flick
// glides on with its speed first), short taps go to the menu of items and are reported to the listener.
// Given an item source instead of an array, it builds only the items near the view and recycles them.
#pragma once

#include "Classes/Layer/ArrayItemSource.h"
#include "Classes/Layer/GridViewItemClickCallBack.h"
#include "Classes/Layer/GridViewItemSource.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ScrollViewDelegate.h"

#include <utility>
#include <vector>

namespace engine {
class Array;
class Menu;
class MenuItem;
class MenuItemImage;
class Sprite;
} // namespace engine

class GridView : public engine::Layer, public engine::ScrollViewDelegate {
public:
    static constexpr int kTouchPriority = -129;
    // Finger travel along the axis below which a touch counts as a tap.
    static constexpr float kTapDistance = 10;
    // With momentum, a drag that ends faster than this (points a second) glides on.
    static constexpr float kFlingSpeed = 300;
    // Points a second: a glide slower than half a point a frame looks at rest, so a touch lands it at once
    // and may tap a card instead of only stopping it.
    static constexpr float kCatchSpeed = 30;

    static GridView* create(const engine::Size& size);
    virtual bool initWithSize(const engine::Size& size);

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    void setDirection(engine::ScrollView::Direction direction);
    engine::ScrollView::Direction getDirection() const { return _scrollView->getDirection(); }
    // Lays the items out again and shows the start of the grid; a null array is ignored.
    void setContentData(engine::Array* data);
    // Lays out `count` items of `itemSize` whose nodes the source makes (not owned), and shows the start of
    // the grid. Only the items of the steps in view and stepsBuiltAhead on either side are built; a tap
    // reports the tapped item's node.
    void setItemSource(GridViewItemSource* source, int count, const engine::Size& itemSize);
    // Builds the items that came near the view and hands back those gone from it; the frame does it too.
    void buildItemsNearView();
    // The menu item showing item `index`, or null while it is not built.
    engine::MenuItem* itemAt(int index) const;
    // Not owned; null is ignored.
    void setItemClickCallback(GridViewItemClickCallBack* listener);
    // Retained; added behind the items at the first tap.
    void addSelectedNode(engine::Sprite* marker);
    void showSelectedNode();
    void hiddenSelectedNode();
    // Ends a snap: touches reach the grid again.
    void unlock();
    // Moves the content on or back to the nearest whole step from a drag of `delta` along the axis.
    void adjustScrollView(float delta);
    // Glides, slowing down, to the whole step nearest `offset` along the axis, kept within the grid. Touches
    // stay free meanwhile: the next one stops the glide where it is, as a finger stops a phone's list.
    void glideToward(float offset);
    // From the step shown, `steps` on towards the end (negative: back towards the start), gliding.
    void glideBySteps(float steps);
    void glideToStart();
    void glideToEnd();
    // How many whole steps the view shows at once (at least 1).
    int stepsInView() const;

    // Top-left corner of item `index` in the container.
    engine::Vec2 itemPosition(int index, const engine::Size& itemSize) const;
    void menuCallback(engine::Ref* sender);

    bool isLocked() const { return _locked; }
    bool isScrollable() const { return _scrollable; }
    float getStep() const { return _step; }
    engine::ScrollView* getScrollView() const { return _scrollView; }
    engine::Node* getContainer() const { return _container; }
    engine::Menu* getMenu() const { return _menu; }

    void onEnter() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // Set by the users after create and before setContentData.
    float topMargin = 0;
    float bottomMargin = 0;
    float leftMargin = 0;
    float rightMargin = 0;
    float columnGap = 50;
    float rowGap = 15;
    int columnCount = 4;
    int rowCount = 4;
    // A flick carries on with its speed, slowing down, and lands on a whole step; without, every drag snaps
    // from where it began.
    bool momentum = false;
    // With an item source: the steps (rows, or columns when horizontal) built beyond each side of the view.
    int stepsBuiltAhead = 2;

private:
    bool isHorizontal() const;
    // The content offset along the scroll axis (0 for other directions).
    float axisOffset() const;
    float lowestOffset() const;
    // The offset that shows the first items, and +1 or -1: the way offsets go towards the last ones.
    float startOffset() const;
    float towardsEnd() const;
    void layoutHorizontally(const engine::Size& itemSize, int count);
    void layoutVertically(const engine::Size& itemSize, int count);
    // Lays out `count` items of `itemSize` from the source and builds all of them or those near the view.
    void showItems(GridViewItemSource* source, int count, const engine::Size& itemSize, bool all);
    void removeItems();
    engine::MenuItemImage* addItem(engine::Node* node, int index);
    void placeItem(engine::MenuItemImage* item, int index);
    // An item for `index` from the spare ones, or a new one; null when the source builds nothing.
    engine::MenuItemImage* itemFromSource(int index);
    // The items [first, last) of the steps in view and stepsBuiltAhead around them.
    std::pair<int, int> itemsNearView() const;
    void moveMarkerTo(const engine::Vec2& target);
    void offerTapToMenu(engine::Touch* touch);
    // An end offers a short touch to the menu; a cancel only lets go, as an end outside the items would.
    void finishTouch(engine::Touch* touch, bool ended);

    bool _locked = false;
    GridViewItemClickCallBack* _itemClickCallback = nullptr;
    bool _scrollable = false;
    engine::RefPtr<engine::Sprite> _selectedNode;
    engine::ScrollView* _scrollView = nullptr; // a child
    engine::Layer* _container = nullptr;       // the scroll view's content node
    engine::Vec2 _touchStartPoint;
    // An array's items are all built; a source's only near the view.
    ArrayItemSource _arrayItems;
    GridViewItemSource* _itemSource = nullptr;
    bool _buildingAll = false;
    int _itemCount = 0;
    // The items built for [_builtFrom, _builtFrom + size), null where nothing was built, and those
    // waiting, hidden, for another item; all of them children of the menu.
    std::vector<engine::MenuItemImage*> _built;
    int _builtFrom = 0;
    std::vector<engine::MenuItemImage*> _spare;
    engine::Menu* _menu = nullptr; // a child of the container
    float _touchStartOffset = 0;
    bool _touching = false;
    // The current touch stopped a glide: it is no tap.
    bool _caughtGlide = false;
    float _step = 0;
    float _lowestVerticalOffset = 0;
    float _lowestHorizontalOffset = 0;
};
