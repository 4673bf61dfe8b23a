// Table views: cell layout with differing sizes in both fill orders, cells created only in sight and reused,
// taps on cells reported (drags not), highlight, and reloading.
#include "tests/support/WidgetSupport.h"

#include "engine/ui/TableView.h"

#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Cells of 213 except cell 6, 320 wide (the dress scene's category bar); heights the same numbers.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // Read again on reloadData, so a test changes count first and then reloads.
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTableIndex(TableView*, unsigned idx) override {
        const float length = idx == 6 ? 320 : 213;
        // Square cells let one source serve both horizontal and vertical tables. Ten of them add
        // up to 9 × 213 + 320 = 2237.
        return Size(length, length);
    }
    // Takes a recycled cell before making a new one and records each request in order. The index
    // is not set here, yet the callbacks below read it from the cell, so the table has to assign
    // it.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell)
            ++reused;
        else
            cell = TableViewCell::create();
        asked.push_back(idx);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        journal.push_back("hi" + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        journal.push_back("lo" + std::to_string(cell->getIdx()));
    }

    unsigned count = 10;
    int reused = 0;
    std::vector<unsigned> asked, touched;
    std::vector<std::string> journal;
};

class TableViewTest : public StageTest {
protected:
    // Direction and delegate are set before reloadData, so the first layout already uses them. The
    // scene keeps the table, and a caller may ignore the returned pointer.
    TableView* horizontal(const Size& viewSize = Size(640, 234)) {
        TableView* table = TableView::create(&source, viewSize);
        table->setDirection(ScrollView::Direction::Horizontal);
        table->setDelegate(&source);
        table->reloadData();
        table->setPosition(0, 100);
        scene->addChild(table);
        return table;
    }
    Source source;
};

TEST_F(TableViewTest, CellsOfDifferentSizesFollowOneAnother) {
    TableView* table = horizontal();
    const float expected[] = {0, 213, 426, 639, 852, 1065, 1278, 1598, 1811, 2024};
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(table->offsetFromIndex(i), Vec2(expected[i], 0)) << i;
    EXPECT_EQ(table->getContentSize(), Size(2237, 234));
    // A cell owns its start but not its end: cell 6 covers 1278 up to 1598, so 1598 is already
    // cell 7, and the total length 2237 belongs to none.
    EXPECT_EQ(table->indexFromOffset(Vec2(1597, 10)), 6u);
    EXPECT_EQ(table->indexFromOffset(Vec2(1598, 10)), 7u);
    EXPECT_EQ(table->indexFromOffset(Vec2(2237, 10)), TableViewCell::kInvalidIndex);
    // Only the cells in sight exist, at their offsets.
    ASSERT_NE(table->cellAtIndex(3), nullptr);
    // Cell 3 starts at 639 in a view 640 wide, so a single unit in sight is enough for it to
    // exist.
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Vec2(639, 0));
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
}

TEST_F(TableViewTest, VerticalFillOrderPutsCellZeroAtTheTopOrTheBottom) {
    TableView* table = TableView::create(&source, Size(300, 500));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->reloadData();
    const float height = 2237;
    // Top-down offsets are counted from the far end: height - start - length. Cell 6 gives 2237 -
    // 1278 - 320 = 639, while bottom-up it sits at its plain start, 1278.
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, height - 213));
    EXPECT_EQ(table->offsetFromIndex(6), Vec2(0, height - 1278 - 320));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 500 - height)) << "the top of the list shows";
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(9), nullptr);

    table->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    // The new order is followed by a reload, which lays the cells out afresh.
    table->reloadData();
    EXPECT_EQ(table->offsetFromIndex(6), Vec2(0, 1278));
    EXPECT_EQ(table->indexFromOffset(Vec2(5, 1300)), 6u);
}

TEST_F(TableViewTest, ScrolledAwayCellsAreReused) {
    TableView* table = horizontal();
    // The first layout has already asked for cells 0 to 3, so the records are emptied to show the
    // scroll alone.
    source.asked.clear();
    source.reused = 0;
    table->setContentOffset(Vec2(-1400, 0)); // shows 1400…2040: cells 6 to 9
    EXPECT_EQ(source.asked, (std::vector<unsigned>{6, 7, 8, 9}));
    // The four cells that left the view, 0 to 3, supply all four new ones, so the container still
    // has just four children.
    EXPECT_EQ(source.reused, 4);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 4u);
}

TEST_F(TableViewTest, ATapOnACellIsReportedAndADragIsNot) {
    horizontal();
    app.touchDown(1, Vec2(300, 200)); // x 300 is in cell 1 (213…426)
    EXPECT_EQ(source.journal, (std::vector<std::string>{"hi1"}));
    // Three units of travel still count as a tap.
    app.touchUp(1, Vec2(303, 200));
    EXPECT_EQ(source.touched, (std::vector<unsigned>{1}));
    EXPECT_EQ(source.journal, (std::vector<std::string>{"hi1", "lo1"}));

    app.touchDown(1, Vec2(300, 200));
    // The travel of 50 turns this touch into a drag: the highlight is taken back and touched keeps
    // only the entry from the first tap.
    app.touchMove(1, Vec2(280, 200));
    app.touchMove(1, Vec2(250, 200));
    app.touchUp(1, Vec2(250, 200));
    EXPECT_EQ(source.touched.size(), 1u) << "a drag is not a tap";
    EXPECT_EQ(source.journal.back(), "lo1");
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndKeepsTheOffset) {
    TableView* table = horizontal();
    table->setContentOffset(Vec2(-500, 0));
    source.count = 8;
    table->reloadData();
    // Cells 0 to 7 include the wide one: 7 × 213 + 320 = 1811. The offset can stay, since the new
    // range reaches down to 640 - 1811 = -1171.
    EXPECT_EQ(table->getContentSize(), Size(1811, 234));
    EXPECT_EQ(table->getContentOffset(), Vec2(-500, 0));
    EXPECT_NE(table->cellAtIndex(2), nullptr);
    // An empty source must also clear the cells that were on show.
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

} // namespace
