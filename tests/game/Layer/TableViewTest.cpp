// The paging TableView: the page a drag settles on (drift past the begin page, both ends), the page sound
// and the page report half a second later by finger travel, and the page count.
#include "tests/support/StageTest.h"

#include "Classes/Layer/TableDelegate.h"
#include "Classes/Layer/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"

#include <vector>

using engine::Size;
using engine::Vec2;

namespace {

// Puts a horizontal paging table on a stage and checks where it rests after a touch, and what its
// listener hears. Cells feeds the table equal cells and PageRecorder keeps the calls made on the
// listener. Many tests set the content offset by hand between touch down and touch up, so that the
// distance the content moved and the distance the finger moved can differ. After the lift, frames
// are stepped by count: the sound is expected at once, the report on the thirtieth frame.
class Cells : public engine::TableViewDataSource {
public:
    Cells(unsigned count, float width) : _count(count), _width(width) {}
    unsigned numberOfCellsInTableView(engine::TableView*) override { return _count; }
    Size cellSizeForTable(engine::TableView*) override { return Size(_width, 100); }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned) override {
        // A recycled cell is used first; a new one is created only when the table has none to give
        // back.
        engine::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : engine::TableViewCell::create();
    }

private:
    unsigned _count;
    float _width;
};

class PageRecorder : public TableDelegate {
public:
    // Reports are appended rather than overwritten, so a page reported twice would fail the
    // comparison with a one-element vector.
    void onScrollEnd(int pageIndex) override { reports.push_back(pageIndex); }
    void playScrollSound() override { ++sounds; }
    std::vector<int> reports;
    int sounds = 0;
};

::TableView* horizontalTable(engine::TableViewDataSource* cells) {
    ::TableView* table = ::TableView::create(cells, Size(600, 100));
    table->setDirection(engine::ScrollView::Direction::Horizontal);
    table->reloadData();
    return table;
}

// A category bar of four 600 point pages (twelve 200 point cells) with drift 200, lower-left at (0, 100).
class PagingTest : public StageTest {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests use table
    // without checking it for null.
    void SetUp() override {
        StageTest::SetUp();
        table = horizontalTable(&cells);
        ASSERT_NE(table, nullptr);
        table->setScrollDelegate(&pages);
        table->setDrift(600.0f / 3);
        // The view spans y 100 to 200, so the touches at y 150 land halfway up.
        table->setPosition(0, 100);
        scene->addChild(table);
    }
    float offset() const { return table->getContentOffset().x; }

    Cells cells{12, 200};
    PageRecorder pages;
    ::TableView* table = nullptr;
};

TEST_F(PagingTest, TheDriftTurnsThePageTheFingerTravelSoundsAndReportsIt) {
    struct Case {
        const char* name;
        // begin and end are content offsets, where page n rests at -600 * n; travel is the
        // finger's way to the left, negative when it moves right.
        float begin, end, travel, target;
        int page;
        bool reported;
    };
    for (const Case c : {
             // From -600 to -820 is 220 points, more than the drift of 200, so page 2 at -1200
             // follows. At -790 only 190 are passed and the bar returns to -600. The finger's
             // travel decides separately about sound and report: 170 stays silent and 180 does
             // not, even when the page is unchanged.
             Case{"220 past page 1, finger 170", -600, -820, 170, -1200, 2, false},
             Case{"220 past page 1, finger 180", -600, -820, 180, -1200, 2, true},
             Case{"190 past page 1, finger 170", -600, -790, 170, -600, 1, false},
             Case{"190 past page 1, finger 180", -600, -790, 180, -600, 1, true},
             Case{"exactly the drift past page 1", -600, -800, 180, -1200, 2, true},
             Case{"220 back from page 2", -1200, -980, -180, -600, 1, true},
             Case{"exactly the drift back from page 2", -1200, -1000, -180, -600, 1, true},
             Case{"190 back from page 2", -1200, -1010, -180, -1200, 2, true},
             Case{"beyond the first page", 0, 50, -300, 0, 0, true},
             Case{"beyond the last page", -1800, -1950, 300, -1800, 3, true},
         }) {
        SCOPED_TRACE(c.name);
        // Assigning a fresh recorder clears it in place; its address, which the table was given in
        // SetUp, stays the same.
        pages = PageRecorder();
        table->setContentOffset(Vec2(c.begin, 0));
        app.step();
        const Vec2 down(300, 150);
        app.touchDown(1, down);
        table->setContentOffset(Vec2(c.end, 0));
        // A positive travel lifts to the left: 180 ends at x 120, while -300 ends at x 600.
        app.touchUp(1, down - Vec2(c.travel, 0));
        EXPECT_EQ(pages.sounds, c.reported ? 1 : 0) << "the sound plays at once";
        // With the next single step this pins the report to frame 30, neither earlier nor later.
        app.step(29);
        EXPECT_TRUE(pages.reports.empty());
        app.step();
        EXPECT_EQ(pages.reports, c.reported ? std::vector<int>{c.page} : std::vector<int>{});
        EXPECT_EQ(offset(), c.target);
        EXPECT_EQ(table->getCurrentPageIndex(), c.page);
    }
}

TEST_F(PagingTest, ADragEndsOnThePageWithoutCoasting) {
    table->setContentOffset(Vec2(-600, 0));
    app.step();
    press(Vec2(500, 150), Vec2(-1, 0), engine::ScrollView::kMoveThreshold, 230, 10);
    // -600 less the 230 points of drag; the threshold distance adds nothing to the offset. 230
    // exceeds the drift of 200, so page 2 follows.
    ASSERT_EQ(offset(), -830);
    app.touchUp(1, fingerAt);
    EXPECT_EQ(pages.sounds, 1);
    app.step(30);
    EXPECT_EQ(pages.reports, std::vector<int>{2});
    // A second more after the report, so that leftover momentum would show as an offset other than
    // -1200.
    app.step(60);
    EXPECT_EQ(offset(), -1200);
}

TEST_F(PagingTest, WithoutAPageListenerTheBarStillSnaps) {
    table->setScrollDelegate(nullptr);
    table->setContentOffset(Vec2(-600, 0));
    app.step();
    app.touchDown(1, Vec2(300, 150));
    table->setContentOffset(Vec2(-820, 0));
    // The finger travels 300 points, more than the 180 that sound in the table of cases, so the
    // silence comes from the missing listener.
    app.touchUp(1, Vec2(0, 150));
    app.step(30);
    EXPECT_EQ(offset(), -1200);
    EXPECT_EQ(pages.sounds, 0);
    EXPECT_TRUE(pages.reports.empty());
}

TEST_F(PagingTest, AListenerTakenAwayBeforeTheReportHearsNoReport) {
    table->setContentOffset(Vec2(-600, 0));
    app.step();
    app.touchDown(1, Vec2(300, 150));
    table->setContentOffset(Vec2(-820, 0));
    app.touchUp(1, Vec2(0, 150));
    ASSERT_EQ(pages.sounds, 1);
    // Taken away between the sound, already played, and the report, still due.
    table->setScrollDelegate(nullptr);
    app.step(30);
    EXPECT_TRUE(pages.reports.empty());
    EXPECT_EQ(table->getCurrentPageIndex(), 2) << "the page settles all the same";
}

TEST_F(PagingTest, ACancelledTouchSnapsAndIsJudgedByThePreviousLift) {
    table->setContentOffset(Vec2(-600, 0));
    app.step();
    app.touchDown(1, Vec2(500, 150));
    // This lift at x 300 is the one the cancelled touch is measured against: it begins at 300 too,
    // so its travel counts as 0.
    app.touchUp(1, Vec2(300, 150));
    // The first touch's report must come before the recorder is cleared, or it would be counted
    // for the second touch.
    app.step(30);
    pages = PageRecorder();
    app.touchDown(2, Vec2(300, 150));
    table->setContentOffset(Vec2(-820, 0));
    app.touchCancel(2);
    app.step(30);
    EXPECT_EQ(offset(), -1200);
    EXPECT_EQ(pages.sounds, 0) << "the previous touch ended where this one began";
}

class PageCountTest : public StageTest {};

TEST_F(PageCountTest, APartialLastPageCounts) {
    struct Case {
        unsigned cells;
        int pages;
    };
    // Cells are 100 points wide and a page is 600: 13 cells make 1300 points, two full pages and a
    // rest, so 3; 12 fill exactly 2; a single cell is still 1 page.
    for (const Case c : {Case{13, 3}, Case{12, 2}, Case{18, 3}, Case{19, 4}, Case{1, 1}}) {
        SCOPED_TRACE(c.cells * 100);
        Cells cells(c.cells, 100);
        ::TableView* table = horizontalTable(&cells);
        ASSERT_EQ(table->getContentSize().width, c.cells * 100.0f);
        EXPECT_EQ(table->getCountPage(), c.pages);
    }
}

TEST_F(PageCountTest, TheDefaultDriftIsAThirdOfTheViewWidth) {
    struct Case {
        float end, settled;
    };
    Cells cells(12, 200);
    // No drift is set here. -790 is 190 past page 1 and falls back; -800 is exactly 200, a third
    // of 600, and turns the page.
    for (const Case c : {Case{-790, -600}, Case{-800, -1200}}) {
        SCOPED_TRACE(c.end);
        ::TableView* table = horizontalTable(&cells);
        table->setPosition(0, 100);
        scene->addChild(table);
        table->setContentOffset(Vec2(-600, 0));
        app.step();
        app.touchDown(1, Vec2(300, 150));
        table->setContentOffset(Vec2(c.end, 0));
        app.touchUp(1, Vec2(100, 150));
        app.step(30);
        EXPECT_EQ(table->getContentOffset().x, c.settled) << "200 points of a 600 point view turn the page";
        // The next case puts its table on the same spot, so this one must not stay there to take
        // the touches.
        table->removeFromParent();
    }
}

} // namespace
