/*
 * Lays items out on an even grid inside a scroll view, then builds menu items for them from a
 * source, again before each visible frame as the content moves. Touches are claimed here and
 * passed by hand to the scroll view. When the finger leaves, the touch may go to the menu as a
 * tap, and the content then glides or snaps to a step. A snap holds _locked until its timer calls
 * unlock. Layout must come before building, because the range of items near the view is worked out
 * from the step and the container's size.
 */
#include "Classes/Layer/GridView.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Values.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kMarkerSlideSeconds = 0.1f;

// Rounds up for counts of zero or more: 10 items at 4 per step give 13 / 4 = 3 steps. A `per`
// below 1 is raised to 1, so a column or row count of zero cannot divide by zero.
int ceilDiv(int n, int per) {
    per = std::max(1, per);
    return (n + per - 1) / per;
}

} // namespace

GridView* GridView::create(const Size& size) {
    auto grid = engine::adopt(new GridView());
    return grid->initWithSize(size) ? engine::autoreleased(grid) : nullptr;
}

bool GridView::initWithSize(const Size& size) {
    if (!Layer::init()) return false;
    _locked = false;
    setContentSize(size);
    _menu = engine::Menu::create();
    _container = engine::Layer::create();
    if (!_menu || !_container) return false;
    _menu->setPosition(0, 0);
    // The menu gets its touches from offerTapToMenu, and the scroll view from the grid's own
    // handlers, so neither listens for itself; otherwise one touch could reach them twice.
    _menu->setTouchEnabled(false);
    _scrollView = ScrollView::create(size, _container);
    if (!_scrollView) return false;
    _scrollView->setTouchPriority(engine::Menu::kDefaultPriority);
    _scrollView->setTouchEnabled(false);
    _scrollView->setDelegate(this);
    _scrollView->setDirection(ScrollView::Direction::Vertical);
    addChild(_scrollView);
    _container->addChild(_menu);
    _scrollable = false;
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void GridView::setDirection(ScrollView::Direction direction) {
    _scrollView->setDirection(direction);
}

bool GridView::isHorizontal() const {
    return _scrollView->getDirection() == ScrollView::Direction::Horizontal;
}

float GridView::axisOffset() const {
    const Vec2 offset = _scrollView->getContentOffset();
    switch (_scrollView->getDirection()) {
    case ScrollView::Direction::Horizontal:
        return offset.x;
    case ScrollView::Direction::Vertical:
        return offset.y;
    case ScrollView::Direction::Both:
        break;
    }
    return 0;
}

float GridView::lowestOffset() const {
    return isHorizontal() ? _lowestHorizontalOffset : _lowestVerticalOffset;
}

// Vertical content has its first row at the top, where y is highest, so it begins at the lowest
// offset: a height of 1000 in a view of 400 starts at -600 and ends at 0. Horizontal content runs
// the other way, from 0 down to its lowest offset.
float GridView::startOffset() const {
    return isHorizontal() ? 0 : _lowestVerticalOffset;
}

float GridView::towardsEnd() const {
    return isHorizontal() ? -1 : 1;
}

// A horizontal grid fills each column downwards before the next, a vertical one fills each row
// across. With 4 per step, index 6 is row 2, column 1 in the first and row 1, column 2 in the
// second. Rows count down from the container's top, so its height must be set before items are
// placed.
Vec2 GridView::itemPosition(int index, const Size& itemSize) const {
    int row = 0, column = 0;
    if (isHorizontal()) {
        const int rows = std::max(1, rowCount);
        row = index % rows;
        column = index / rows;
    } else {
        const int columns = std::max(1, columnCount);
        row = index / columns;
        column = index % columns;
    }
    const float height = _container->getContentSize().height;
    return Vec2(leftMargin + column * itemSize.width + column * columnGap,
                height - topMargin - row * itemSize.height - row * rowGap);
}

void GridView::setContentData(engine::Array* data) {
    if (!data) return;
    _arrayItems.setItems(data);
    // The first node is fetched just for its size, which sets the step for the whole grid. If
    // there is none, the count becomes 0 and the grid is left empty.
    const engine::Node* first = _arrayItems.gridItemNode(0, nullptr);
    showItems(&_arrayItems, first ? _arrayItems.count() : 0, first ? first->getContentSize() : Size(), true);
}

void GridView::setItemSource(GridViewItemSource* source, int count, const Size& itemSize) {
    _arrayItems.setItems(nullptr);
    showItems(source, count, itemSize, false);
}

void GridView::showItems(GridViewItemSource* source, int count, const Size& itemSize, bool all) {
    _itemSource = source;
    _buildingAll = all;
    _touching = false;
    removeItems();
    if (!source || count <= 0) return;
    // Set after removeItems, which zeroes it, and before the build, which reads it.
    _itemCount = count;
    if (isHorizontal())
        layoutHorizontally(itemSize, count);
    else
        layoutVertically(itemSize, count);
    buildItemsNearView();
}

// The two vectors hold plain pointers to the menu's children, so they are emptied together with
// the menu. The source gets no gridItemGone call for items dropped this way.
void GridView::removeItems() {
    _menu->removeAllChildren();
    _built.clear();
    _spare.clear();
    _builtFrom = 0;
    _itemCount = 0;
}

// Turns the offset into whole steps, widens them by stepsBuiltAhead and then into item indexes.
// Take 40 items in 4 columns, a step of 100, no margins, a view of 400 and an offset of -600: the
// near edge is 1000 - 600 - 400 = 0, the steps -2 to 7 are clamped to 0 to 7, and the result is
// items 0 to 27.
std::pair<int, int> GridView::itemsNearView() const {
    const int perStep = std::max(1, isHorizontal() ? rowCount : columnCount);
    const int steps = ceilDiv(_itemCount, perStep);
    if (_step <= 0 || _buildingAll) return {0, _itemCount};
    const Vec2 offset = _scrollView->getContentOffset();
    const Size view = _scrollView->getViewSize();
    // Along the axis, from the first items' edge to the view's near edge, and the view's length.
    const float nearEdge = isHorizontal()
                               ? -offset.x - leftMargin
                               : _container->getContentSize().height + offset.y - view.height - topMargin;
    const float length = isHorizontal() ? view.width : view.height;
    const float first = std::floor(nearEdge / _step) - float(stepsBuiltAhead);
    const float last = std::floor((nearEdge + length) / _step) + float(stepsBuiltAhead) + 1;
    const int from = int(std::clamp(first, 0.0f, float(steps)));
    const int to = int(std::clamp(last, float(from), float(steps)));
    return {from * perStep, std::min(_itemCount, to * perStep)};
}

void GridView::buildItemsNearView() {
    if (!_itemSource) return;
    const auto [from, to] = itemsNearView();
    // An unchanged range ends here, which keeps the call from every frame cheap. A slot left null
    // is therefore asked for again only once the range changes.
    if (from == _builtFrom && to - from == int(_built.size())) return;
    std::vector<engine::MenuItemImage*> built(size_t(to - from), nullptr);
    // Items still in range move to their new slots and the others become spare. This runs before
    // the gaps are filled, so that items leaving one side can serve those arriving on the other.
    for (size_t k = 0; k < _built.size(); ++k) {
        engine::MenuItemImage* item = _built[k];
        if (!item) continue;
        const int index = _builtFrom + int(k);
        if (index >= from && index < to) {
            built[size_t(index - from)] = item;
            continue;
        }
        _itemSource->gridItemGone(index, item->getNormalImage());
        item->setVisible(false);
        // Index -1 makes menuCallback ignore a spare item.
        item->setUserData(reinterpret_cast<void*>(intptr_t(-1)));
        _spare.push_back(item);
    }
    _builtFrom = from;
    for (int index = from; index < to; ++index)
        if (!built[size_t(index - from)]) built[size_t(index - from)] = itemFromSource(index);
    _built = std::move(built);
}

engine::MenuItemImage* GridView::itemFromSource(int index) {
    if (_spare.empty()) {
        engine::Node* node = _itemSource->gridItemNode(index, nullptr);
        return node ? addItem(node, index) : nullptr;
    }
    engine::MenuItemImage* item = _spare.back();
    engine::Node* recycled = item->getNormalImage();
    engine::Node* node = _itemSource->gridItemNode(index, recycled);
    // The spare is taken off the list only once the source has delivered, so a refusal leaves it
    // for the next index.
    if (!node) return nullptr;
    _spare.pop_back();
    // The source may refill the old node and return it, in which case the item already shows it.
    if (node != recycled) item->setNormalImage(node);
    placeItem(item, index);
    item->setVisible(true);
    return item;
}

engine::MenuItem* GridView::itemAt(int index) const {
    if (index < _builtFrom || index >= _builtFrom + int(_built.size())) return nullptr;
    return _built[size_t(index - _builtFrom)];
}

void GridView::layoutHorizontally(const Size& itemSize, int count) {
    const int columns = ceilDiv(count, rowCount);
    // Gaps lie only between columns: 10 items in 4 rows make 3 columns and 2 gaps.
    const float width = leftMargin + columns * itemSize.width + (columns - 1) * columnGap + rightMargin;
    _step = itemSize.width + columnGap;
    _container->setContentSize(Size(width, getContentSize().height));
    _lowestHorizontalOffset = getContentSize().width - width;
    // Content no wider than the view gives a lowest offset of 0 or more, which leaves nothing to
    // scroll.
    _scrollable = _lowestHorizontalOffset < 0;
    _scrollView->setContentOffset(Vec2(0, 0));
}

void GridView::layoutVertically(const Size& itemSize, int count) {
    const int rows = ceilDiv(count, columnCount);
    const float height = topMargin + rows * itemSize.height + (rows - 1) * rowGap + bottomMargin;
    _step = itemSize.height + rowGap;
    _container->setContentSize(Size(getContentSize().width, height));
    _lowestVerticalOffset = getContentSize().height - height;
    _scrollable = _lowestVerticalOffset < 0;
    // Shows the first row. Content shorter than the view gets a positive offset, such as 400 - 300
    // = 100, which holds it against the top.
    _scrollView->setContentOffset(Vec2(0, _lowestVerticalOffset));
}

engine::MenuItemImage* GridView::addItem(engine::Node* node, int index) {
    auto* item = engine::MenuItemImage::create();
    if (!item) return nullptr;
    item->setNormalImage(node);
    item->setCallback([this](engine::Ref* sender) { menuCallback(sender); });
    // Matches itemPosition, which returns top-left corners.
    item->setAnchorPoint(Vec2(0, 1));
    placeItem(item, index);
    _menu->addChild(item, 1);
    return item;
}

void GridView::placeItem(engine::MenuItemImage* item, int index) {
    item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    // The picture's own bounding size is used here, while the step came from the layout's item
    // size; the two must agree or items drift from the steps.
    item->setPosition(itemPosition(index, item->getNormalImage()->boundingBox().size));
}

void GridView::setItemClickCallback(GridViewItemClickCallBack* listener) {
    if (listener) _itemClickCallback = listener;
}

void GridView::addSelectedNode(engine::Sprite* marker) {
    _selectedNode = marker;
    if (marker) marker->setAnchorPoint(Vec2(0.5f, 0.5f));
}

void GridView::showSelectedNode() {
    if (_selectedNode) _selectedNode->setVisible(true);
}

void GridView::hiddenSelectedNode() {
    if (_selectedNode) _selectedNode->setVisible(false);
}

void GridView::menuCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItemImage*>(sender);
    if (!item || !_itemClickCallback || !_itemSource) return;
    const auto index = static_cast<int>(reinterpret_cast<intptr_t>(item->getUserData()));
    if (index < 0 || index >= _itemCount) return;
    // The listener may replace the data; keep the tapped item and its data alive for the marker.
    engine::RefPtr<engine::MenuItemImage> keep(item);
    engine::RefPtr<engine::Ref> data(item->getNormalImage());
    _itemClickCallback->onGridItemClick(data.get(), index);
    const Size size = item->getContentSize();
    // The item is anchored at its top-left corner, so its centre lies half a width right and half
    // a height down.
    moveMarkerTo(item->getPosition() + Vec2(size.width / 2, -size.height / 2));
}

void GridView::moveMarkerTo(const Vec2& target) {
    if (!_selectedNode) return;
    // At the first tap there is no earlier place to slide from, so the marker appears right at the
    // target.
    if (!_selectedNode->getParent()) {
        _selectedNode->setPosition(target);
        _container->addChild(_selectedNode.get(), -1);
        return;
    }
    _selectedNode->runAction(engine::MoveTo::create(kMarkerSlideSeconds, target));
}

// Also ends the touch that started the snap, which finishTouch leaves marked as running so that
// new touches are refused meanwhile.
void GridView::unlock() {
    _locked = false;
    _touching = false;
}

// Only the part of the drag beyond whole steps matters. With a step of 100, a drag of 230 leaves
// 30 and goes back by 30, while 270 leaves 70 and goes on by 30; exactly half a step goes on.
// Negative drags mirror this.
void GridView::adjustScrollView(float delta) {
    if (_step == 0) {
        unlock();
        return;
    }
    _locked = true;
    const float rest = delta - std::trunc(delta / _step) * _step;
    const float current = axisOffset();
    float move = 0;
    float target = 0;
    if (static_cast<int>(std::fabs(rest) / _step + 0.5f) == 0) {
        move = rest;
        target = current - rest;
    } else {
        move = rest > 0 ? _step - rest : -(_step - std::fabs(rest));
        target = current + move;
    }
    // A full step would take one second, so a snap lasts half a second at most.
    const float seconds = std::fabs(move) / _step;
    _scrollView->unscheduleAllSelectors();
    _scrollView->setContentOffsetInDuration(isHorizontal() ? Vec2(target, 0) : Vec2(0, target), seconds);
    // Waits as long as the move itself, so the lock ends with the snap.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create([this] { unlock(); })}));
}

void GridView::glideToward(float offset) {
    // Besides skipping pointless glides, this keeps the clamp bounds in order, since the lowest
    // offset is below 0 only when the grid scrolls.
    if (_step == 0 || !_scrollable) return;
    const float start = startOffset(), end = isHorizontal() ? lowestOffset() : 0;
    const float wanted = std::clamp(offset, lowestOffset(), 0.0f);
    // The far end need not lie on a whole step: it is where the last items show.
    const float target = std::fabs(wanted - end) < _step / 2
                             ? end
                             : std::clamp(start + std::round((wanted - start) / _step) * _step, lowestOffset(), 0.0f);
    _scrollView->glideTo(isHorizontal() ? Vec2(target, 0) : Vec2(0, target));
}

void GridView::glideBySteps(float steps) {
    // Keys pressed in quick succession add up: each goes on from where the last one's glide will end.
    const Vec2 target = _scrollView->getGlideTarget();
    const float from = _scrollView->isGliding() ? (isHorizontal() ? target.x : target.y) : axisOffset();
    glideToward(from + steps * _step * towardsEnd());
}

void GridView::glideToStart() {
    glideToward(startOffset());
}

void GridView::glideToEnd() {
    glideToward(isHorizontal() ? lowestOffset() : 0);
}

int GridView::stepsInView() const {
    if (_step <= 0) return 1;
    const Size view = _scrollView->getViewSize();
    return std::max(1, int((isHorizontal() ? view.width : view.height) / _step));
}

void GridView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    // Whatever moved the content (a finger, a glide, a snap, the game), the frame shows the items now near.
    if (isVisible()) buildItemsNearView();
    Layer::visit(renderer, parentToWorld);
}

void GridView::onEnter() {
    // A touch cut short by leaving the stage must not block the ones that follow.
    _touching = false;
    setTouchMode(engine::TouchMode::OneByOne);
    Layer::onEnter();
}

bool GridView::touchBegan(engine::Touch* touch) {
    // The bounding box is in the parent's space, so the finger is converted to that space before
    // the test.
    const Vec2 inParent =
        getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!boundingBox().containsPoint(inParent) || _touching) return false;
    _touching = true;
    _caughtGlide = _scrollView->getGlideSpeed() >= kCatchSpeed;
    if (!_caughtGlide) _scrollView->landGlide();
    _touchStartPoint = touch->getLocation();
    // Read after a slow glide has landed, because the snap is measured from here.
    _touchStartOffset = axisOffset();
    if (!_locked) _scrollView->touchBegan(touch);
    return true;
}

void GridView::touchMoved(engine::Touch* touch) {
    if (!_locked) _scrollView->touchMoved(touch);
}

void GridView::touchEnded(engine::Touch* touch) {
    finishTouch(touch, true);
}

void GridView::touchCancelled(engine::Touch* touch) {
    finishTouch(touch, false);
}

// A touch ends in one of three ways: with no further movement when the grid is locked, cannot
// scroll or is pulled past an end; with a glide; or with a snap. The scroll view hears of the end
// first, before its offset and fling velocity are read.
void GridView::finishTouch(engine::Touch* touch, bool ended) {
    if (_locked) {
        _touching = false;
        return;
    }
    if (ended)
        _scrollView->touchEnded(touch);
    else
        _scrollView->touchCancelled(touch);
    const Vec2 travel = touch->getLocation() - _touchStartPoint;
    const bool tap = std::fabs(isHorizontal() ? travel.x : travel.y) < kTapDistance;
    // Comes before the scroll check, so a grid too small to scroll still takes taps.
    if (ended && tap && !_caughtGlide) offerTapToMenu(touch);
    // Read after the tap, since the listener may have laid out new content.
    const float offset = axisOffset();
    if (!_scrollable || offset < lowestOffset() || offset > 0) {
        _touching = false;
        return;
    }
    const Vec2 fling = _scrollView->getFlingVelocity();
    const float speed = isHorizontal() ? fling.x : fling.y;
    // A caught glide goes on even when the finger was slow or the touch was cancelled: it was
    // stopped between steps, so a snap measured from there could rest off the grid.
    if (momentum && (_caughtGlide || (ended && std::fabs(speed) >= kFlingSpeed))) {
        _touching = false;
        glideToward(offset + speed * ScrollView::kGlideSeconds);
        return;
    }
    // _touching stays set here until unlock clears it.
    adjustScrollView(offset - _touchStartOffset);
}

void GridView::offerTapToMenu(engine::Touch* touch) {
    // The menu's touchEnded can run menuCallback, whose listener may let go of the grid; this
    // reference holds it until the menu returns.
    engine::RefPtr<GridView> keep(this);
    // The content may have moved since the last frame (a glide landed by this touch).
    buildItemsNearView();
    if (_menu->touchBegan(touch)) _menu->touchEnded(touch);
}
