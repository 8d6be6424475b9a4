// QVPageView driven headless on a 1280x720 frame: the page geometry, page
// operations, the 70-point release rule with its callbacks and 0.5 s slides,
// and the indicator dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_dispatcher.h"  // Required for: multi-touch
#include "qvwidgets/page_view.h"
#include "stage_fixture.h"

namespace {

// Writes both notifications into one list, so a test can check their order relative to each other
// as well as their number.
struct Recorder : QVPageViewDelegate {
    std::vector<std::string> log;
    void didScrollToPage(QVPageView*, int page) override { log.push_back("did " + std::to_string(page)); }
    void shouldScrollToPage(QVPageView*, int page) override { log.push_back("should " + std::to_string(page)); }
};

using Log = std::vector<std::string>;

class PageViewTest : public widgetstest::StageTest {
protected:
    // The level pages' set-up: the design size, margin 1/16, `pages` pages, on the stage.
    QVPageView* make(int pages) {
        QVPageView* v = QVPageView::create({1280, 720}, 0.0625f);
        // The delegate is set before the pages are added, so a notification caused by adding them
        // would be logged. FrameTable relies on there being none.
        v->setPageViewDelegate(&rec_);
        v->appendPage(pages);
        scene_->addChild(v);
        h_->step();
        return v;
    }
    // Down at x, a 5-point baseline move to the left, then `pull` more points (one frame each), release.
    void swipe(float x, float pull) {
        // The first move sets the point from which the drag is measured and does not shift the
        // content. The pull therefore counts from x - 5: swipe(640, -80) goes 640, 635, 555 and
        // drags by exactly -80.
        h_->touchDown({x, 360});
        h_->step();
        h_->touchMove({x - 5, 360});
        h_->step();
        h_->touchMove({x - 5 + pull, 360});
        h_->step();
        // Lifts at the point of the last move, so the release adds no distance of its own. The
        // step after it is already the first frame of the slide.
        h_->touchUp({x - 5 + pull, 360});
        h_->step();
    }
    Recorder rec_;
};

}  // namespace

// [SECTION] The input table of page_view.h

TEST_F(PageViewTest, FrameTable) {
    QVPageView* v = make(3);
    // Reads the offset anew at each call, so the checks below see the current frame's value.
    auto x = [v] { return v->getInnerContentOffset().x; };

    h_->touchDown({640, 360});
    h_->step();
    EXPECT_EQ(v->getTrackedTouchCount(), 1u) << "1 began: tracked";
    h_->touchMove({635, 360});
    h_->step();
    EXPECT_EQ(x(), 0.0f) << "2 baseline";
    h_->touchMove({575, 360});
    h_->step();
    // 575 - 635 = -60: the 5 points of the first move are not part of the drag.
    EXPECT_EQ(x(), -60.0f) << "3 dragged";
    h_->touchUp({575, 360});
    h_->step();
    EXPECT_FALSE(v->isGliding()) << "4 the glide is dropped";
    EXPECT_TRUE(rec_.log.empty()) << "4 |d| <= 70: no callback";
    // With the frame stepped right after the release this makes 30 frames, 0.5 s at 1/60 s each.
    h_->step(29);
    EXPECT_EQ(x(), 0.0f) << "slid back to page 0 in 0.5 s";
    EXPECT_EQ(v->getPageCurrent(), 0);
    EXPECT_TRUE(rec_.log.empty());

    swipe(640, -80);
    // The "should" notification comes with the release, while the current page number stays the
    // old one until the slide has ended.
    EXPECT_EQ(rec_.log, (Log{"should 1"})) << "5 d = -80: at the release";
    // swipe() has stepped one frame of the slide already, so 28 more make 29. The page must still
    // be the old one here, and the next step completes the 30.
    h_->step(28);
    EXPECT_EQ(v->getPageCurrent(), 0) << "not before the slide ends";
    h_->step();
    EXPECT_EQ(rec_.log, (Log{"should 1", "did 1"}));
    EXPECT_EQ(v->getPageCurrent(), 1);
    // One page step is the page width plus the margin, 1280 + 80, and the content moves left,
    // hence the minus sign.
    EXPECT_EQ(x(), -1360.0f);
}

TEST_F(PageViewTest, ReleaseRule) {
    // A pull beyond 70 points turns to the neighbour. A longer one goes to the nearest page: 2040
    // is 1.5 steps of 1360 and lands on page 2. Pulls past the first or last page slide back
    // without a notification, since the page does not change.
    struct Case {
        const char* what;
        int from;
        float pull;  // after the baseline, points (negative: to the left)
        int page;
        Log log;
    } cases[] = {
        {"60 left", 0, -60, 0, {}},
        {"80 left", 0, -80, 1, {"should 1", "did 1"}},
        {"1.5 steps left", 0, -2040, 2, {"should 2", "did 2"}},
        {"right on page 0", 0, 100, 0, {}},
        {"80 right on page 2", 2, 80, 1, {"should 1", "did 1"}},
        {"left on the last page", 2, -200, 2, {}},
    };
    for (const Case& c : cases) {
        QVPageView* v = make(3);
        v->setCurrentPage(c.from);
        // setCurrentPage has sent its own notifications, which are not part of the swipe under
        // test.
        rec_.log.clear();
        swipe(640, c.pull);
        // Together with the step inside swipe() this is 31 frames, one more than the slide needs.
        h_->step(30);
        EXPECT_EQ(v->getPageCurrent(), c.page) << c.what;
        EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{-v->getPageX(c.page), 0})) << c.what;
        EXPECT_EQ(rec_.log, c.log) << c.what;
        // Each case builds a view on the same stage, so the old one has to go, or it would lie
        // there alongside the next and could take its touches.
        v->removeFromParent();
    }
}

TEST_F(PageViewTest, RefusedTouches) {
    QVPageView* empty = make(0);
    h_->touchDown({640, 360});
    EXPECT_EQ(empty->getTrackedTouchCount(), 0u) << "no pages: refused";
    h_->touchUp({640, 360});
    empty->removeFromParent();

    // Switched on before two fingers are used, so the limit to one finger tested below is the
    // view's own.
    hx::EventDispatcher::instance().setMultipleTouchEnabled(true);
    QVPageView* v = make(3);
    h_->touchDown({640, 360}, 0);
    h_->touchDown({700, 360}, 1);
    EXPECT_EQ(v->getTrackedTouchCount(), 1u) << "a second finger is refused";
    EXPECT_TRUE(v->isDragging());
    h_->touchMove({600, 360}, 1);
    h_->touchUp({600, 360}, 1);
    // The second finger moved 100 points, which would have shifted the content had the view
    // followed it.
    EXPECT_EQ(v->getInnerContentOffset().x, 0.0f) << "the refused finger moves nothing";
    h_->touchUp({640, 360}, 0);
    EXPECT_EQ(v->getTrackedTouchCount(), 0u);
}

// [SECTION] Geometry and pages

TEST_F(PageViewTest, Geometry) {
    QVPageView* v = make(3);
    EXPECT_EQ(v->getPosition(), (hx::Vec2{0, 0}));
    EXPECT_EQ(v->getDirection(), QVScrollView::HORIZONTAL);
    EXPECT_EQ(v->getPageWidthPixels(), 1280.0f);
    EXPECT_EQ(v->getPageMarginRadio(), 0.0625f);
    // 1280 * 0.0625 = 80.
    EXPECT_EQ(v->getPageMarginPixels(), 80.0f);
    EXPECT_EQ(v->getPageWidthWithMarginPixels(), 1360.0f);
    // Margins lie between pages and not after the last one: 3 * 1280 + 2 * 80 = 4000.
    EXPECT_EQ(v->getTotalPagesWidth(), 4000.0f);
    EXPECT_EQ(v->getInnerContentSize(), (hx::Size{4000, 720}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(v->getPage(i), nullptr);
        EXPECT_EQ(v->getPage(i)->getPosition(), (hx::Vec2{1360.0f * i, 0}));
        EXPECT_EQ(v->getPage(i)->getContentSize(), (hx::Size{1280, 720}));
        EXPECT_EQ(v->getPage(i)->getLocalZOrder(), i);
    }
    // The index is -x / 1360 rounded to the nearest page, with the half going to the next: 679
    // gives 0 and 680 gives 1. It is not limited to existing pages, as 700 gives -1 and -5000
    // gives 4 in a view of three, so a caller has to check the range.
    struct IndexCase {
        int x, index;
    } idx[] = {{0, 0}, {-679, 0}, {-680, 1}, {-1360, 1}, {-2040, 2}, {1, 0}, {700, -1}, {-5000, 4}};
    for (const IndexCase& c : idx) EXPECT_EQ(v->getIndexForContainerX(c.x), c.index) << c.x;

    // Within 70 points either way the page stays; from 71 it changes. Unlike the index above, the
    // result stays on an existing page: -1500 puts the content at -2860 and gives the last page,
    // 2.
    struct NextCase {
        float d;  // pull from page 1's rest position
        int next;
    } next[] = {{0, 1}, {70, 1}, {-70, 1}, {71, 0}, {-71, 2}, {-1500, 2}, {2000, 0}};
    v->setCurrentPage(1);
    for (const NextCase& c : next) {
        // Moving the content does not change the current page, so each row is still measured from
        // page 1.
        v->setInnerContentOffset({-1360 + c.d, 0}, false, false);
        EXPECT_EQ(v->getIndexForNextPage(), c.next) << c.d;
    }
    // The general formula would give 0 * 1280 - 80 = -80 here, so the empty view needs its own
    // case.
    EXPECT_EQ(QVPageView::create({1280, 720}, 0.0625f)->getTotalPagesWidth(), 0.0f) << "no pages";
}

TEST_F(PageViewTest, InsertAndRemovePages) {
    QVPageView* v = make(3);
    // Keeps the page nodes, so the checks below can tell that pages were moved to new indexes and
    // not rebuilt.
    std::vector<hx::Node*> old = {v->getPage(0), v->getPage(1), v->getPage(2)};
    v->insertPage(1);
    ASSERT_EQ(v->getPageCount(), 4);
    EXPECT_EQ(v->getPage(0), old[0]);
    EXPECT_EQ(v->getPage(2), old[1]);
    EXPECT_EQ(v->getPage(3), old[2]);
    // The pages behind the new one shift by a step, in position and in z order.
    EXPECT_EQ(v->getPage(3)->getPosition().x, 3 * 1360.0f);
    EXPECT_EQ(v->getPage(3)->getLocalZOrder(), 3);
    hx::Node* added = v->getPage(1);
    EXPECT_EQ(added->getPosition().x, 1360.0f);
    v->insertPage(4);  // at the end: allowed
    EXPECT_EQ(v->getPageCount(), 5);
    // Inserting accepts 0 up to the page count, here 5, while removing accepts one less. That is
    // why 5 is tried with removePage alone, below.
    for (int bad : {6, -1}) {
        v->insertPage(bad);
        v->removePage(bad);
    }
    v->removePage(5);
    EXPECT_EQ(v->getPageCount(), 5) << "out of range: ignored";

    v->removePage(0);
    EXPECT_EQ(v->getPageCount(), 4);
    EXPECT_EQ(v->getPage(0), added);
    EXPECT_EQ(v->getPage(0)->getPosition().x, 0.0f);
    EXPECT_EQ(v->getPage(2), old[2]);
    // The width follows the new count: 4 * 1360 - 80 = 5360, again without a margin after the last
    // page.
    EXPECT_EQ(v->getInnerContentSize().width, 4 * 1360.0f - 80);

    v->setCurrentPage(3);
    v->removePage(3);
    EXPECT_EQ(v->getPageCount(), 3);
    EXPECT_EQ(v->getPageCurrent(), 2) << "the current last page steps back";
    // The content has to move with the corrected page number: 2 * 1360 = 2720. Otherwise the view
    // would show the gap left by the removed page.
    EXPECT_EQ(v->getInnerContentOffset().x, -2720.0f);

    // Removes index 0 each time because the rest move down after each removal. The current page
    // starts at 2 and must end at 0 when none are left.
    for (int i = 0; i < 3; ++i) v->removePage(0);
    EXPECT_EQ(v->getPageCount(), 0);
    EXPECT_EQ(v->getPageCurrent(), 0);
    EXPECT_EQ(v->getInnerContentOffset().x, 0.0f);
}

TEST_F(PageViewTest, SetCurrentAndMoveToPage) {
    QVPageView* v = make(4);
    v->setCurrentPage(2);
    EXPECT_EQ(rec_.log, (Log{"should 2", "did 2"})) << "at once";
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{-2720, 0}));
    EXPECT_EQ(v->getPageCurrent(), 2);
    rec_.log.clear();

    v->moveToPage(0);
    // In contrast to setCurrentPage, the move is animated: "should" comes at once, "did" and the
    // new page number after 30 frames.
    EXPECT_EQ(rec_.log, (Log{"should 0"}));
    h_->step(29);
    EXPECT_EQ(v->getPageCurrent(), 2);
    h_->step();
    EXPECT_EQ(rec_.log, (Log{"should 0", "did 0"}));
    EXPECT_EQ(v->getPageCurrent(), 0);
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{0, 0}));

    Log cb;
    v->setPageViewDelegate(nullptr);
    // The "?" would show up in the log if the callback were handed a view other than the one that
    // changed page.
    v->setDidScrollToPageCallback(
        [&](QVPageView* pv, int p) { cb.push_back("did " + std::to_string(p) + (pv == v ? "" : "?")); });
    v->setCurrentPage(3);
    EXPECT_EQ(cb, (Log{"did 3"}));
    EXPECT_EQ(rec_.log.size(), 2u) << "the cleared delegate hears nothing";
}

// [SECTION] Indicator

TEST_F(PageViewTest, IndicatorDots) {
    QVPageView* v = make(3);
    EXPECT_EQ(v->getIndicatorPosition(), (hx::Vec2{640, 90})) << "one eighth of the visible height";
    EXPECT_EQ(v->getIndicatorSpacing(), 32.0f);
    EXPECT_EQ(v->getIndicatorDotSize(), 12.0f);
    EXPECT_EQ(v->getIndicatorColor(), (hx::Color4F{150.0f / 255, 150.0f / 255, 150.0f / 255, 1}));
    EXPECT_EQ(v->getCurrentIndicatorColor(), (hx::Color4F{1, 1, 1, 1}));
    // The dots are centred as a group on x 640 with 32 points between centres: 608, 640 and 672.
    EXPECT_EQ(v->getIndicatorDotCentre(0), (hx::Vec2{608, 90}));
    EXPECT_EQ(v->getIndicatorDotCentre(2), (hx::Vec2{672, 90}));
    h_->step();
    // frame pixels: top-left origin, so y 90 is row 630
    EXPECT_EQ(pixel(608, 630), (hx::Color4B{255, 255, 255, 255})) << "the current page's dot";
    EXPECT_EQ(pixel(640, 630), (hx::Color4B{150, 150, 150, 255}));
    // The pixel lies 4 points right of and below the centre of the last dot, within its half size
    // of 6.
    EXPECT_EQ(pixel(676, 634), (hx::Color4B{150, 150, 150, 255})) << "a 12-point square";
    // x 624 is midway between two dots, which end at 614 and begin again at 634, so the dark
    // background shows.
    EXPECT_EQ(pixel(624, 630).r, 0) << "between the dots";
    v->setCurrentPage(2);
    h_->step();
    EXPECT_EQ(pixel(672, 630).r, 255);
    EXPECT_EQ(pixel(608, 630).r, 150);
    v->setIndicatorVisible(false);
    h_->step();
    EXPECT_EQ(pixel(672, 630).r, 0) << "hidden";

    v->setContentSize({600, 400});
    // Half of 600 and an eighth of 400: the indicator is placed anew when the view's size changes.
    EXPECT_EQ(v->getIndicatorPosition(), (hx::Vec2{300, 50})) << "another size: its own eighth";
    // The margin is a share of the width and scales with it: 600 + 37.5 = 637.5.
    EXPECT_EQ(v->getPage(1)->getPosition().x, 600 * 1.0625f) << "the layout follows the view size";
}
