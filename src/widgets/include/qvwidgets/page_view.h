// qvwidgets/page_view.h - QVPageView: a horizontal scroll view of equal
// pages that always comes to rest on a whole page, with a row of page dots.
//
// Pages are engine layers in the container, tag and z-order = page index
// (0-based), each the size of the view, page i at x = i x (view width +
// margin), margin = view width x margin ratio. A release slides the content
// to a page over 0.5 s: the next one once the content was pulled more than
// 70 points from the current page's rest position, as many pages as the drag
// covered (rounded up). A delegate, or the two callbacks, hears
// shouldScrollToPage(target) when a slide to another page starts and
// didScrollToPage(target) when it ends. Units: points, seconds.
//
//   QVPageView* pv = QVPageView::create(qv_dsSize(), 0.0625f);
//   pv->setPageViewDelegate(this);              // not owned
//   pv->appendPage(5);
//   pv->getPage(0)->addChild(levelButton);
//   pv->setCurrentPage(savedPage);
//
// Lifetime: autoreleased; pages are the container's children. Dependencies:
// scroll_view.h, composite_actions.h (QVSequence), engine (actions, renderer),
// qvframework (geometry). Main thread only.
//
// [SECTION] index: Input, Delegate, Page view
//
// [SECTION] Input
// Three pages of step 1360 (a 1280-point view, margin 80), on page 0; c = the
// container's x; d = c + getPageX(current) at the release. While the finger
// is down the scroll view's rules move the content (scroll_view.h): the first
// move beyond the threshold only sets the baseline. One event per 1/60 s
// frame; replayed by PageViewTest.FrameTable (ReleaseRule and RefusedTouches
// replay the other rows).
//
//   frame  event          rule                                   after the frame
//   -      began          refused with no pages, while a touch   -
//                         is tracked (a second finger), or when
//                         the scroll view refuses
//   1      began 640,360  tracked; actions on the view node stop c 0
//                         (a running page slide goes on)
//   2      moved 635      baseline                               c 0
//   3      moved 575      drag                                   c -60
//   4      ended          d = -60, |d| <= 70: glide dropped,     slide frame 1
//                         0.5 s slide back, no callback
//   33     (frame)        slide done                             c 0, page 0
//   34-36  began, 635, 555 the same drag, 80 points              c -80
//   37     ended          d = -80: shouldScrollToPage(1) now     slide frame 1
//   66     (frame)        slide done: page 1, didScrollToPage(1) c -1360
//   -      ended          d = -2040 (1.5 steps): ceil = 2 pages  page 2
//   -      ended          d = +100 on page 0: target -1 -> 0     back to 0, no callback
#pragma once

#include <functional>  // Required for: the page callbacks

#include "engine/types.h"           // Required for: Color4F, Vec2, Size
#include "qvwidgets/scroll_view.h"  // Required for: QVScrollView (the base)

class QVPageView;

// [SECTION] Delegate
class QVPageViewDelegate {
public:
    virtual ~QVPageViewDelegate() = default;
    virtual void didScrollToPage(QVPageView* view, int page) = 0;  // a slide ended on `page` (current page already set)
    virtual void shouldScrollToPage(QVPageView* view, int page) = 0;  // a slide to another page starts
};

// [SECTION] Page view
class QVPageView : public QVScrollView {
public:
    using PageCallback = std::function<void(QVPageView*, int)>;  // (the view, the page index)

    static constexpr float kSlideSeconds = 0.5f;  // every slide to a page
    static constexpr float kSwipePoints = 70;     // a pull beyond this changes the page

    static QVPageView* create(hx::Size viewSize, float marginRatio);  // autoreleased; null when init fails
    using QVScrollView::init;
    bool init(hx::Size viewSize, float marginRatio);  // initWithContentSize, HORIZONTAL, the ratio; true
    void setContentSize(hx::Size viewSize) override;  // the view size, the layout, the indicator at 1/8 height
    void assignStackLevel(int level) override;        // "QVPageView"
    void assignFileLine(const std::string& file, int line) override;

    // Pages (index = tag = z-order)
    void appendPage(int n);      // n new layers at the end
    void insertPage(int index);  // a new layer at index (0..count); later ones shift up; else ignored
    void removePage(int index);  // 0..count-1, else ignored; a current page past the end steps back
    hx::Node* getPage(int index) const {
        return getContainer() ? getContainer()->getChildByTag(index) : nullptr;
    }  // null if none
    int getPageCount() const { return pageCount_; }
    int getPageCurrent() const { return currentPage_; }
    void setCurrentPage(int index);  // at once, with both callbacks; not checked
    void moveToPage(int index);      // 0.5 s slide, with both callbacks; not checked

    // Geometry (points)
    float getPageWidthPixels() const { return contentSize_.width; }  // the view width
    float getPageMarginRadio() const { return marginRatio_; }        // gap / page width
    float getPageMarginPixels() const { return contentSize_.width * marginRatio_; }
    float getPageWidthWithMarginPixels() const {
        return getPageWidthPixels() + getPageMarginPixels();
    }                                  // the page step
    float getTotalPagesWidth() const;  // count x step - margin; 0 without pages
    float getPageX(int index) const {
        return static_cast<float>(index) * getPageWidthWithMarginPixels();
    }                                                   // in the container
    int getIndexForContainerX(int x) const;             // nearest page for a container x (may be out of range)
    int getIndexForNextPage() const;                    // the page a release now would slide to (clamped)
    hx::Vec2 getPositionOfCenterPage(int index) const;  // container offset that shows the page: (-pageX, current y)
    void updateLayout();  // container and page sizes and places; current page kept in range

    // Callbacks
    void setPageViewDelegate(QVPageViewDelegate* d);  // both callbacks call the delegate (not owned); null clears them
    void setDidScrollToPageCallback(PageCallback fn) { didScroll_ = std::move(fn); }
    void setShouldScrollToPageCallback(PageCallback fn) { shouldScroll_ = std::move(fn); }

    // Indicator: square dots, one per page, centred on the indicator position
    void setIndicatorVisible(bool on) {
        indicatorVisible_ = on;
        markChanged();
    }  // default true
    bool isIndicatorVisible() const { return indicatorVisible_; }
    void setIndicatorColor(hx::Color4F c) {
        indicatorColor_ = c;
        markChanged();
    }  // other pages; default grey 150/255
    hx::Color4F getIndicatorColor() const { return indicatorColor_; }
    void setCurrentIndicatorColor(hx::Color4F c) {
        currentColor_ = c;
        markChanged();
    }  // default white
    hx::Color4F getCurrentIndicatorColor() const { return currentColor_; }
    void setIndicatorPosition(hx::Vec2 p) {
        indicatorPosition_ = p;
        markChanged();
    }  // centre of the row, the view's space
    hx::Vec2 getIndicatorPosition() const { return indicatorPosition_; }
    void setIndicatorSpacing(float s) {
        indicatorSpacing_ = s;
        markChanged();
    }  // between dot centres; 32 after setContentSize
    float getIndicatorSpacing() const { return indicatorSpacing_; }
    void setIndicatorDotSize(float s) {
        dotSize_ = s;
        markChanged();
    }  // side of a dot; 12 after setContentSize
    float getIndicatorDotSize() const { return dotSize_; }
    hx::Vec2 getIndicatorDotCentre(int page) const;  // where page's dot is drawn, the view's space

    // Touch (only the one tracked touch)
    bool onTouchBegan(hx::Touch* touch, hx::Event* event) override;
    void onTouchMoved(hx::Touch* touch, hx::Event* event) override;
    void onTouchEnded(hx::Touch* touch, hx::Event* event) override;
    void onTouchCancelled(hx::Touch* touch, hx::Event* event) override;

    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // the view, then the dots on top

protected:
    QVPageView() = default;
    ~QVPageView() override = default;

private:
    void finishGesture(hx::Touch* touch, hx::Event* event, bool cancelled);
    void slideTo(int index, hx::Vec2 target, bool announce);  // 0.5 s move; announce: callbacks around it
    void drawIndicator(hx::Renderer& r, const hx::AffineTransform& world) const;
    void renumber(int from, int to, int delta);  // pages from..to (in that order) get tag and z + delta

    float marginRatio_ = 0.0625f;
    int pageCount_ = 0;
    int currentPage_ = 0;
    PageCallback didScroll_;
    PageCallback shouldScroll_;
    hx::RefPtr<hx::Touch> tracked_;
    hx::Color4F indicatorColor_{150.0f / 255, 150.0f / 255, 150.0f / 255, 1};
    hx::Color4F currentColor_{1, 1, 1, 1};
    hx::Vec2 indicatorPosition_;
    float indicatorSpacing_ = 0;
    float dotSize_ = 0;
    bool indicatorVisible_ = true;
};
