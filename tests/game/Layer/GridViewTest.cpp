// GridView: item layout in both directions, the snap after a drag and its timing, taps told from drags,
// the lock during a snap, and the marker behind the tapped item.
#include "tests/support/StageTest.h"

#include "Classes/Layer/GridView.h"
#include "engine/base/Values.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

// The two vectors grow together, so entry i of both comes from the same click. Tests read the size
// of indexes as the number of clicks.
class Clicks : public GridViewItemClickCallBack {
public:
    void onGridItemClick(engine::Ref* item, int index) override {
        items.push_back(item);
        indexes.push_back(index);
    }
    std::vector<engine::Ref*> items;
    std::vector<int> indexes;
};

// The sizes are cut down to whole points for blankSprite. A count of zero gives an empty array,
// not null.
engine::Array* blankItems(int count, Size size) {
    auto* items = engine::Array::create();
    for (int i = 0; i < count; ++i)
        items->addObject(blankSprite(static_cast<int>(size.width), static_cast<int>(size.height)));
    return items;
}

// The user data of a menu child holds the item's index as a plain integer, not a pointer, so it is
// cast back and must not be dereferenced. The result is null when no child has the index, or when
// the child that has it is not a MenuItem.
engine::MenuItem* itemWithIndex(GridView* grid, int index) {
    for (engine::Node* child : grid->getMenu()->getChildren())
        if (reinterpret_cast<intptr_t>(child->getUserData()) == index)
            return dynamic_cast<engine::MenuItem*>(child);
    return nullptr;
}

// A one-row icon bar as the dress scene builds it: ten 50 x 100 icons with the default column gap of 50,
// so one step is 100 and the 950 wide row scrolls in a 400 wide view. Its lower-left corner is at (100, 200).
class IconBarTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        grid = GridView::create(Size(400, 100));
        ASSERT_NE(grid, nullptr);
        // Direction, row count and gap are in place before the data is handed over, as in the
        // other set-ups here; the expected positions below count on all three.
        grid->setDirection(ScrollView::Direction::Horizontal);
        grid->rowCount = 1;
        grid->rowGap = 0;
        // The fixture keeps its own reference to the array so that a test can compare a reported
        // node with the one at the same index.
        data = blankItems(10, Size(50, 100));
        grid->setContentData(data.get());
        grid->setPosition(100, 200);
        scene->addChild(grid);
    }
    // The offset is 0 with the first icon at the left edge and falls as the content moves left.
    // The far end is 400 - 950 = -550.
    float offset() const { return grid->getScrollView()->getContentOffset().x; }
    // World point inside icon i.
    static Vec2 onIcon(int i) { return Vec2(125 + 100 * i, 250); }
    // Drags the content by `distance` (after the scroll view's start slack) and lifts the finger.
    void dragBy(float distance) {
        // The sign of the distance goes into the direction vector, so the travel itself is passed
        // as a positive number. The threshold is handed over apart from it, which is why the
        // content ends up moved by exactly `distance`.
        press(Vec2(300, 250), Vec2(distance < 0 ? -1 : 1, 0), ScrollView::kMoveThreshold, std::fabs(distance),
              10);
        // The finger lifts where press left it; any other point would add travel to the drag.
        app.touchUp(1, fingerAt);
    }

    GridView* grid = nullptr;
    engine::RefPtr<engine::Array> data;
    Clicks clicks;
};

// The snap picks the nearest step, and its length is the distance left as a share of a whole step,
// at 60 frames a step. A drag to -130 has 30 of 100 left to reach -100, so it takes 18 frames; one
// to -145 has 45 left and takes 27. Halfway, at -150, it goes on to -200 in 30 frames. From -400 a
// drag of 170 ends at -230 and goes back to -200.
TEST_F(IconBarTest, ADragSnapsToAWholeStepInTheShareOfAStepItStillHasToGo) {
    ASSERT_EQ(grid->getStep(), 100);
    struct Case {
        float start, drag, target;
        int frames;
    };
    for (const Case c : {Case{0, -130, -100, 18}, Case{0, -170, -200, 18}, Case{0, -150, -200, 30},
                         Case{0, -145, -100, 27}, Case{-400, 170, -200, 18}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << " from " << c.start);
        // The cases share one grid, so each puts the content back at its own start.
        grid->getScrollView()->setContentOffset(Vec2(c.start, 0));
        dragBy(c.drag);
        ASSERT_EQ(offset(), c.start + c.drag) << "the content followed the finger";
        EXPECT_TRUE(grid->isLocked());
        // One frame before the end the content must still be short of the target and the grid
        // locked; the next frame ends both. Together the two checks pin the length of the snap
        // exactly.
        app.step(c.frames - 1);
        EXPECT_NE(offset(), c.target);
        EXPECT_TRUE(grid->isLocked());
        app.step();
        EXPECT_EQ(offset(), c.target);
        EXPECT_FALSE(grid->isLocked());
        app.step(30);
        EXPECT_EQ(offset(), c.target) << "no deceleration after the snap";
    }
}

TEST_F(IconBarTest, ACancelledDragSnapsToo) {
    // The content is left at -170, which has 30 to go to -200, so the snap takes the same 18
    // frames as after a lifted finger.
    press(Vec2(300, 250), Vec2(-1, 0), ScrollView::kMoveThreshold, 170, 10);
    app.touchCancel(1);
    EXPECT_TRUE(grid->isLocked());
    app.step(18);
    EXPECT_EQ(offset(), -200);
    EXPECT_FALSE(grid->isLocked());
}

TEST_F(IconBarTest, ADragPastEitherEndDoesNotSnapAndBouncesBack) {
    struct Case {
        float start, drag;
    };
    // The starts are the two ends of the range, 0 and -550, and each drag pulls further outwards.
    // There is no step to land on out there, so the grid must stay unlocked while the content
    // returns to the end it left.
    for (const Case c : {Case{0, 60}, Case{-550, -60}}) {
        SCOPED_TRACE(c.drag);
        grid->getScrollView()->setContentOffset(Vec2(c.start, 0));
        dragBy(c.drag);
        EXPECT_FALSE(grid->isLocked());
        app.step(120);
        EXPECT_EQ(offset(), c.start);
    }
}

TEST_F(IconBarTest, ATouchDuringASnapIsRefusedUntilTheSnapEnds) {
    // The recorder counts the touches that get past the grid, which tells a refused touch from one
    // that was taken.
    auto* below = TouchRecorder::create(0);
    scene->addChild(below);
    dragBy(-130);
    ASSERT_EQ(below->began, 0) << "the grid swallows the touches it takes";
    // The snap from -130 takes 18 frames, so after 17 it has one left and the grid is still
    // locked.
    app.step(17);
    app.tap(onIcon(2), 2);
    EXPECT_EQ(below->began, 1) << "refused during the snap";
    app.step();
    ASSERT_FALSE(grid->isLocked());
    app.tap(onIcon(2), 2);
    EXPECT_EQ(below->began, 1) << "taken again once the snap ended";
}

TEST_F(IconBarTest, OnlyAFingerTravelBelowTenPointsIsATap) {
    grid->setItemClickCallback(&clicks);
    struct Case {
        float travel;
        bool taps;
    };
    // The limit is tested in both directions and just to either side: 9.9 still taps, exactly 10
    // does not.
    for (const Case c : {Case{9.9f, true}, Case{10, false}, Case{-9.9f, true}, Case{-10, false}}) {
        SCOPED_TRACE(c.travel);
        clicks.indexes.clear();
        // Icon 0 covers x from 100 to 150, and the finger ends between 110 and 130. It stays on
        // the icon in all four cases, so a missing click can come only from the length of the
        // travel.
        const Vec2 start(120, 250), end(120 + c.travel, 250);
        app.touchDown(1, start);
        app.touchMove(1, end);
        app.step();
        app.touchUp(1, end);
        app.step(2);
        EXPECT_EQ(clicks.indexes, c.taps ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(IconBarTest, ATapReportsTheDataNodeAndItsIndex) {
    grid->setItemClickCallback(&clicks);
    app.tap(onIcon(3));
    ASSERT_EQ(clicks.indexes, std::vector<int>{3});
    // The listener gets the node from the data array, not the menu item that the grid built around
    // it.
    EXPECT_EQ(clicks.items[0], data->objectAtIndex(3));
}

TEST_F(IconBarTest, WithoutAListenerATapDoesNotMoveTheMarker) {
    engine::Sprite* marker = blankSprite(60, 110);
    grid->addSelectedNode(marker);
    app.tap(onIcon(1));
    app.step();
    // addSelectedNode alone does not attach the marker; it has no parent until a tap that is
    // reported to a listener.
    EXPECT_EQ(marker->getParent(), nullptr);
}

TEST_F(IconBarTest, TheFirstTapPutsTheMarkerBehindTheItemAndLaterTapsSlideIt) {
    engine::Sprite* marker = blankSprite(60, 110);
    grid->addSelectedNode(marker);
    grid->setItemClickCallback(&clicks);
    app.tap(onIcon(0));
    ASSERT_EQ(marker->getParent(), grid->getContainer());
    EXPECT_EQ(marker->getZOrder(), -1);
    EXPECT_EQ(marker->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The middle of the first 50 x 100 icon. Icon 2 starts two steps further on, at 200, so its
    // middle is at 225.
    EXPECT_EQ(marker->getPosition(), Vec2(25, 50));
    app.step();
    app.tap(onIcon(2));
    // The second tap does not move the marker at once. It slides over the following frames and
    // arrives with the sixth, not the fifth.
    EXPECT_EQ(marker->getPosition(), Vec2(25, 50));
    app.step(5);
    EXPECT_NE(marker->getPosition(), Vec2(225, 50));
    app.step();
    EXPECT_EQ(marker->getPosition(), Vec2(225, 50));
}

TEST_F(IconBarTest, TheGridTakesTouchesAtMinus129OnlyWhileOnTheStage) {
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    ASSERT_TRUE(touches->isRegistered(grid));
    EXPECT_EQ(touches->getPriority(grid), GridView::kTouchPriority);
    // The scroll view and the menu are not registered themselves, so touches have to reach them
    // through the grid. Were they registered too, they could take a touch that the grid refuses
    // during a snap.
    EXPECT_FALSE(touches->isRegistered(grid->getScrollView()));
    EXPECT_FALSE(touches->isRegistered(grid->getMenu()));
    // The extra reference keeps the grid alive after it leaves its parent. The last check is then
    // about leaving the stage, not about the grid being destroyed.
    engine::RefPtr<GridView> keep(grid);
    grid->removeFromParent();
    EXPECT_FALSE(touches->isRegistered(grid));
}

class GridLayoutTest : public StageTest {};

TEST_F(GridLayoutTest, ItemsFillRowsWhenVerticalAndColumnsWhenHorizontal) {
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        Size view;
        int index;
        // The upper left corner of the item, measured from the bottom of the container. Item 5 of
        // the vertical case has x = 7 + 50 + 10 = 67 and y = 102 - 5 - 40 - 15 = 42.
        Vec2 position;
        // Margins, items and the gaps between them: 5 + 2 * 40 + 15 + 2 = 102 high when vertical,
        // 7 + 4 * 50 + 3 * 10 + 3 = 240 wide when horizontal. The other side is that of the view.
        Size container;
        // One item and one gap along the scroll direction: 40 + 15 = 55 when vertical, 50 + 10 =
        // 60 when horizontal.
        float step;
        bool scrollable;
        // A vertical grid starts with its top row at the top of the view, so the offset is view
        // height less container height: 80 - 102 = -22. For the short content it is 300 - 102 =
        // 198, positive because the container is lower than the view.
        Vec2 offset;
    };
    // Seven 50 x 40 items, margins top 5, left 7, right 3, bottom 2, gaps 10 across and 15 down.
    for (const Case c : {
             // Four columns give two rows; item 5 is in row 1, column 1.
             Case{"vertical item 5", ScrollView::Direction::Vertical, Size(400, 80), 5, Vec2(67, 42),
                  Size(400, 102), 55, true, Vec2(0, -22)},
             Case{"vertical item 3", ScrollView::Direction::Vertical, Size(400, 80), 3, Vec2(187, 97),
                  Size(400, 102), 55, true, Vec2(0, -22)},
             Case{"vertical, short", ScrollView::Direction::Vertical, Size(400, 300), 4, Vec2(7, 42),
                  Size(400, 102), 55, false, Vec2(0, 198)},
             // Two rows filled column by column: item 3 is in row 1, column 1.
             Case{"horizontal item 3", ScrollView::Direction::Horizontal, Size(200, 100), 3, Vec2(67, 40),
                  Size(240, 100), 60, true, Vec2(0, 0)},
             Case{"horizontal item 6", ScrollView::Direction::Horizontal, Size(200, 100), 6, Vec2(187, 95),
                  Size(240, 100), 60, true, Vec2(0, 0)},
         }) {
        SCOPED_TRACE(c.name);
        GridView* grid = GridView::create(c.view);
        ASSERT_NE(grid, nullptr);
        grid->setDirection(c.direction);
        grid->topMargin = 5;
        grid->leftMargin = 7;
        grid->rightMargin = 3;
        grid->bottomMargin = 2;
        grid->columnGap = 10;
        grid->rowGap = 15;
        // The column count is not set, so the vertical cases rely on the default of four.
        grid->rowCount = 2;
        grid->setContentData(blankItems(7, Size(50, 40)));
        scene->addChild(grid);
        EXPECT_EQ(grid->getMenu()->getChildrenCount(), 7u);
        engine::MenuItem* item = itemWithIndex(grid, c.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPosition(), c.position);
        EXPECT_EQ(item->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(grid->getContainer()->getContentSize(), c.container);
        EXPECT_EQ(grid->getStep(), c.step);
        EXPECT_EQ(grid->isScrollable(), c.scrollable);
        EXPECT_EQ(grid->getScrollView()->getContentOffset(), c.offset);
        // Each case builds a grid of its own; taking it off the stage keeps it from overlapping
        // the next one.
        grid->removeFromParent();
    }
}

TEST_F(GridLayoutTest, NewDataReplacesEveryItemAndEmptyDataLeavesNone) {
    // This grid is not put on the stage: the items must be there as soon as setContentData
    // returns.
    GridView* grid = GridView::create(Size(400, 100));
    grid->setContentData(blankItems(7, Size(50, 40)));
    grid->setContentData(blankItems(3, Size(50, 40)));
    EXPECT_EQ(grid->getMenu()->getChildrenCount(), 3u);
    // Null and an empty array differ: null leaves the present items alone, an empty array removes
    // them.
    grid->setContentData(nullptr);
    EXPECT_EQ(grid->getMenu()->getChildrenCount(), 3u) << "a null array is ignored";
    grid->setContentData(engine::Array::create());
    EXPECT_EQ(grid->getMenu()->getChildrenCount(), 0u);
}

} // namespace

// The album's grid: thirty 100 x 150 cards, three a row, 10 apart, so one step is 160 and the ten rows
// scroll in a 340 x 500 view at (0, 0), with momentum.
class MomentumGridTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        grid = GridView::create(Size(340, 500));
        grid->columnCount = 3;
        grid->columnGap = 10;
        grid->rowGap = 10;
        grid->momentum = true;
        data = blankItems(30, Size(100, 150));
        grid->setContentData(data.get());
        grid->setItemClickCallback(&clicks);
        scene->addChild(grid);
    }
    float offset() const { return grid->getScrollView()->getContentOffset().y; }
    // Rows moved on from the top one.
    float rows() const { return (offset() - top) / 160; }
    // A drag up by `travel` over `frames` frames; the finger rests `restFrames` before it lifts.
    void flick(float travel, int frames, int restFrames = 0) {
        // An upward drag raises the offset and brings later rows into view. The same travel over
        // fewer frames means a faster finger at the moment it lifts.
        press(Vec2(170, 100), Vec2(0, 1), ScrollView::kMoveThreshold, travel, frames);
        app.step(restFrames);
        app.touchUp(1, fingerAt);
    }
    void settle() { app.step(240); }

    // Ten rows of 160 are 1600, but there is no gap after the last row, so 10 is taken off the
    // height again: 500 - 1590 = -1090.
    const float top = 500 - 1600 + 10; // the offset that shows the first row
    GridView* grid = nullptr;
    engine::RefPtr<engine::Array> data;
    Clicks clicks;
};

TEST_F(MomentumGridTest, AFlickGoesOnAsFarAsItsSpeedCarriesItAndLandsOnAWholeRow) {
    ASSERT_EQ(offset(), top);
    struct Case {
        const char* name;
        float travel;
        int frames, restFrames;
        // Both bounds are inclusive, and equal ones demand an exact landing. The slow drag and the
        // rested finger both leave the content at 200 / 160 = 1.25 rows, with no speed that would
        // carry it past row 1.
        float fewestRows, mostRows;
    };
    // 200 points over 20 frames is 600 points a second: 195 further, 2.5 rows in all. Over 5 frames, 2400 a
    // second: 780 further, 6.1 rows. The last row shows at 6.8125 rows.
    const Case cases[] = {{"slow drag, snapped as before", 200, 60, 0, 1, 1},
                          {"finger rested before lifting", 200, 5, 12, 1, 1},
                          {"a flick", 200, 20, 0, 2, 3},
                          {"a fast flick", 200, 5, 0, 6, 6},
                          {"past the last row", 600, 4, 0, 6.8125f, 6.8125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->getScrollView()->setContentOffset(Vec2(0, top));
        flick(c.travel, c.frames, c.restFrames);
        settle();
        EXPECT_GE(rows(), c.fewestRows);
        EXPECT_LE(rows(), c.mostRows);
        // The very end lies at 6.8125 rows, so it has to be let through the whole-row check
        // separately.
        const bool lastRow = offset() == 0;
        EXPECT_TRUE(lastRow || rows() == std::round(rows())) << "lands on a whole row: " << rows();
        EXPECT_FALSE(grid->getScrollView()->isGliding());
        EXPECT_FALSE(grid->isLocked());
    }
    EXPECT_TRUE(clicks.indexes.empty());
}

TEST_F(MomentumGridTest, ATouchStopsAGlideWhereItIsAndIsNoTap) {
    flick(200, 5);
    app.step(5);
    ASSERT_TRUE(grid->getScrollView()->isGliding());
    // Taken while the glide is still fast, five frames in. The offset may differ by a point
    // afterwards, since a frame passes before it is compared.
    const float caught = offset();
    app.touchDown(2, Vec2(170, 300));
    app.step();
    EXPECT_NEAR(offset(), caught, 1) << "the glide stops under the finger";
    app.touchUp(2, Vec2(170, 300));
    settle();
    EXPECT_TRUE(clicks.indexes.empty()) << "the touch that stopped it opens nothing";
    // The caught glide leaves the content between rows, so lifting the finger must still bring it
    // onto one.
    EXPECT_EQ(rows(), std::round(rows()));
    app.tap(Vec2(170, 300));
    app.step(30);
    EXPECT_EQ(clicks.indexes.size(), 1u) << "a tap on a grid at rest opens the card";
}

TEST_F(MomentumGridTest, ATouchOnAGlideSlowedToACrawlLandsItAndTapsTheCard) {
    flick(200, 5);
    ScrollView* view = grid->getScrollView();
    // Runs the glide down until it is just slower than the catch speed, the limit below which a
    // touch counts as a tap. The frame limit keeps the loop from running forever.
    for (int frame = 0; frame < 240 && view->getGlideSpeed() >= GridView::kCatchSpeed; ++frame) app.step();
    ASSERT_TRUE(view->isGliding()) << "still creeping on when the finger comes";
    // Read before the tap, which ends the glide. The content must then stand at this target, not
    // where the finger met it.
    const float target = view->getGlideTarget().y;
    app.tap(Vec2(170, 300));
    EXPECT_FALSE(view->isGliding());
    EXPECT_EQ(offset(), target) << "landed on its row";
    app.step(30);
    EXPECT_EQ(clicks.indexes.size(), 1u) << "the grid looked still, so the tap opens the card";
}

TEST_F(MomentumGridTest, StepsGlideFromWhereTheLastGlideEndsAndStopAtTheEnds) {
    grid->glideBySteps(1);
    app.step(2);
    // The second call comes while the first glide has hardly begun, yet its three steps count from
    // where that glide would end: 1 + 3 = 4 rows. Three is the number of whole steps in the view,
    // 500 / 160 rounded down.
    grid->glideBySteps(grid->stepsInView());
    settle();
    EXPECT_EQ(grid->stepsInView(), 3);
    EXPECT_EQ(rows(), 4);
    // Far more steps than there are rows; the glide has to stop at the first one.
    grid->glideBySteps(-100);
    settle();
    EXPECT_EQ(offset(), top);
    grid->glideToEnd();
    settle();
    EXPECT_EQ(offset(), 0);
    grid->glideToStart();
    settle();
    EXPECT_EQ(offset(), top);
}

namespace {

// Makes 100 x 150 nodes for a grid's items and keeps which node shows which item.
class CardMaker : public GridViewItemSource {
public:
    // A null `recycled` means there is no node to reuse, so a new one is made and counted. An
    // index must not be asked for again until gridItemGone has been called for it.
    engine::Node* gridItemNode(int index, engine::Node* recycled) override {
        engine::Node* node = recycled;
        if (!node) {
            node = blankSprite(100, 150);
            ++made;
        }
        EXPECT_EQ(shown.count(index), 0u) << "item " << index << " built twice";
        shown[index] = node;
        return node;
    }
    // The node handed back must be the one last given for this index, or the grid has mixed up its
    // items.
    void gridItemGone(int index, engine::Node* node) override {
        EXPECT_EQ(shown[index], node) << "item " << index;
        shown.erase(index);
    }
    std::map<int, engine::Node*> shown;
    int made = 0;
};

// Three thousand items in the album's shape (see MomentumGridTest: one step is 160), from a source, one row
// built beyond each side of the view.
class SourcedGridTest : public StageTest {
protected:
    static constexpr int kItems = 3000;
    void SetUp() override {
        StageTest::SetUp();
        grid = GridView::create(Size(340, 500));
        grid->columnCount = 3;
        grid->columnGap = 10;
        grid->rowGap = 10;
        grid->momentum = true;
        grid->stepsBuiltAhead = 1;
        // The source gives the item size up front, because the layout needs it for items that have
        // no node yet.
        grid->setItemSource(&cards, kItems, Size(100, 150));
        grid->setItemClickCallback(&clicks);
        scene->addChild(grid);
    }
    // Every item the view shows a part of is built where the layout puts it, with the node the source made
    // for it; few more are built, and the source heard of every item gone.
    void expectBuiltForTheView() const {
        // The offset is where the container's bottom lies in the view, so its negative is the
        // view's bottom edge in container coordinates, in which itemPosition answers.
        const float viewBottom = -grid->getScrollView()->getContentOffset().y, viewTop = viewBottom + 500;
        int inView = 0;
        for (int i = 0; i < kItems; ++i) {
            const Vec2 corner = grid->itemPosition(i, Size(100, 150));
            // The corner is the upper left one, so the item reaches from corner.y - 150 to
            // corner.y. An item that merely touches an edge of the view does not count as shown.
            if (corner.y <= viewBottom || corner.y - 150 >= viewTop) continue;
            ++inView;
            engine::MenuItem* item = grid->itemAt(i);
            ASSERT_NE(item, nullptr) << "item " << i << " in view";
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(item->getPosition(), corner);
            EXPECT_EQ(reinterpret_cast<intptr_t>(item->getUserData()), i);
            ASSERT_EQ(cards.shown.count(i), 1u);
            EXPECT_EQ(dynamic_cast<engine::MenuItemSprite*>(item)->getNormalImage(), cards.shown.at(i));
        }
        EXPECT_GT(inView, 0);
        // A row either side, and at most a row at each edge of which only the gap below it shows.
        EXPECT_LE(int(cards.shown.size()), inView + 4 * 3);
        // The menu may also hold hidden items that wait for reuse, so only the visible ones are
        // compared with what the source believes is shown.
        int visibleItems = 0;
        for (engine::Node* child : grid->getMenu()->getChildren()) visibleItems += child->isVisible();
        EXPECT_EQ(visibleItems, int(cards.shown.size()));
    }

    GridView* grid = nullptr;
    CardMaker cards;
    Clicks clicks;
};

TEST_F(SourcedGridTest, OnlyTheItemsNearTheViewAreBuiltThroughoutAGlideAndTheirNodesAreReused) {
    expectBuiltForTheView();
    const int first = cards.made;
    // At the top the view shows rows 0 to 2 and the first 20 points of row 3; with the row built
    // ahead that makes five rows, within the six allowed.
    EXPECT_LE(first, 6 * 3) << "three rows and a part in view, one row below";
    grid->glideToEnd();
    for (int frame = 0; frame < 600 && grid->getScrollView()->isGliding(); ++frame) {
        app.step();
        // A failed ASSERT leaves only the helper it stands in; this wrapper ends the test as well,
        // instead of failing again in each frame.
        ASSERT_NO_FATAL_FAILURE(expectBuiltForTheView()) << "frame " << frame;
    }
    EXPECT_FALSE(grid->getScrollView()->isGliding());
    EXPECT_EQ(grid->getScrollView()->getContentOffset().y, 0) << "at the end";
    EXPECT_NE(grid->itemAt(kItems - 1), nullptr);
    // The glide passes a thousand rows, yet at most two rows' worth of new nodes may be made on
    // the way.
    EXPECT_LE(cards.made, first + 2 * 3) << "the nodes of the items gone were reused";
}

TEST_F(SourcedGridTest, ATapOnAReusedItemReportsItsIndexAndNodeAndMovesTheMarkerThere) {
    engine::Sprite* marker = blankSprite(110, 160);
    grid->addSelectedNode(marker);
    app.tap(Vec2(50, 420));
    ASSERT_EQ(clicks.indexes, std::vector<int>{0});
    // Row 1500 / 3 = 500 at the top of the view: offset = lowest + 500 rows.
    const float lowest = 500 - grid->getContainer()->getContentSize().height;
    // Row 500 holds items 1500 to 1502. The middle one covers x from 110 to 210, so the tap at 170
    // hits item 1501.
    grid->getScrollView()->setContentOffset(Vec2(0, lowest + 500 * 160));
    app.step();
    ASSERT_EQ(grid->itemAt(0), nullptr);
    app.tap(Vec2(170, 420));
    app.step(10);
    ASSERT_EQ(clicks.indexes, (std::vector<int>{0, 1501}));
    EXPECT_EQ(clicks.items[1], cards.shown.at(1501));
    const Vec2 corner = grid->itemPosition(1501, Size(100, 150));
    // The corner is the upper left one, so the middle is half a width to the right and half a
    // height down: +50, -75.
    EXPECT_EQ(marker->getPosition(), corner + Vec2(50, -75));
}

TEST_F(SourcedGridTest, AnArrayAfterASourceIsBuiltWholeAndTheSourceIsLeftAlone) {
    grid->setContentData(blankItems(7, Size(100, 150)));
    EXPECT_EQ(grid->getMenu()->getChildrenCount(), 7u);
    // Taken after the switch, so the test does not say whether the source is told of its old
    // items. It says that scrolling no longer changes them.
    const size_t shown = cards.shown.size();
    grid->getScrollView()->setContentOffset(Vec2(0, 0));
    app.step();
    EXPECT_EQ(cards.shown.size(), shown) << "the source is no longer asked";
    EXPECT_NE(grid->itemAt(6), nullptr);
}

} // namespace
