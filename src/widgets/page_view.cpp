// QVPageView: page layout, the page operations, the release rule and the
// indicator. The frame-by-frame input table is in page_view.h.
#include "qvwidgets/page_view.h"

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::ceil

#include "engine/actions.h"               // Required for: MoveTo, CallFunc
#include "engine/renderer.h"              // Required for: drawSolidRect (the dots)
#include "qvframework/geometry.h"         // Required for: qv_vsAt, qv_dsWidth, qv_dsHeight
#include "qvwidgets/composite_actions.h"  // Required for: QVSequence (slide, then callback)

// [SECTION] Creating

QVPageView* QVPageView::create(hx::Size viewSize, float marginRatio) {
    auto* v = new QVPageView();
    return hx::autoreleased(v, v->init(viewSize, marginRatio));
}

bool QVPageView::init(hx::Size viewSize, float marginRatio) {
    if (!initWithContentSize(viewSize)) return false;
    setDirection(HORIZONTAL);
    marginRatio_ = marginRatio;
    return true;
}

void QVPageView::assignStackLevel(int level) { debugHint().assignStackLevel("QVPageView", this, level); }
void QVPageView::assignFileLine(const std::string& file, int line) {
    debugHint().assignFileLine("QVPageView", this, file, line);
}

// On the design canvas the dots sit at one eighth of the visible screen's
// height; a view of another size puts them at one eighth of its own.
void QVPageView::setContentSize(hx::Size viewSize) {
    // The base class goes first because updateLayout gives the pages the view's contentSize_. Each
    // call also sets the dots' position, spacing and size again, so a caller's own values must be
    // set after it.
    QVScrollView::setContentSize(viewSize);
    updateLayout();
    if (viewSize.width == qv_dsWidth() || viewSize.height == qv_dsHeight()) indicatorPosition_ = qv_vsAt(0.5f, 0.125f);
    else indicatorPosition_ = {viewSize.width * 0.5f, viewSize.height * 0.125f};
    indicatorSpacing_ = 32;
    dotSize_ = 12;
}

// [SECTION] Geometry

float QVPageView::getTotalPagesWidth() const {
    if (pageCount_ <= 0) return 0;
    // n pages have n - 1 gaps, so the last margin comes off: 3 pages at a step of 110 with a
    // margin of 10 give 320.
    return static_cast<float>(pageCount_) * getPageWidthWithMarginPixels() - getPageMarginPixels();
}

// Rounds a container position to the nearest page; the container moves left, to negative x, as the
// pages go on. With a step of 110, x = -170 gives 2 and x = -160 gives 1, while x = 60 gives -1,
// which updateLayout takes as before the first page.
int QVPageView::getIndexForContainerX(int x) const {
    const float step = getPageWidthWithMarginPixels();
    if (step <= 0) return 0;
    if (x < 1) return static_cast<int>(static_cast<float>(-x) / step + 0.5f);
    return -static_cast<int>(static_cast<float>(x) / step + 0.5f);
}

// d is how far the content is from the current page's resting place, positive when dragged right
// towards earlier pages. Past kSwipePoints, ceil makes a part of a page count as a whole one: with
// a step of 110, d = -130 gives ceil(1.18) = 2 pages on.
int QVPageView::getIndexForNextPage() const {
    const float step = getPageWidthWithMarginPixels();
    const float d = getPageX(currentPage_) + getInnerContentOffset().x;
    int move = 0;
    if (d > kSwipePoints) move = -static_cast<int>(std::ceil(d / step));
    else if (d < -kSwipePoints) move = static_cast<int>(std::ceil(-d / step));
    return std::max(std::min(currentPage_ + move, pageCount_ - 1), 0);
}

hx::Vec2 QVPageView::getPositionOfCenterPage(int index) const { return {-getPageX(index), getInnerContentOffset().y}; }

void QVPageView::updateLayout() {
    hx::Node* c = getContainer();
    if (c) {
        const float x = c->getPosition().x;
        setInnerContentSize({getTotalPagesWidth(), contentSize_.height});
        setInnerContentOffset({x, getInnerContentOffset().y}, false, false);
    }
    for (int i = 0; i < pageCount_; ++i) {
        if (hx::Node* page = getPage(i)) {
            page->setContentSize(contentSize_);
            page->setPositionX(getPageX(i));
        }
    }
    if (!c) return;
    const int index = getIndexForContainerX(static_cast<int>(c->getPosition().x));
    // A position still near an existing page is left as it is. Otherwise, say when the last of 3
    // pages was removed while in view, the container jumps to the new last page; with no pages
    // this test always fails and currentPage_ becomes 0.
    if (index >= 0 && index < pageCount_) return;
    currentPage_ = index < 0 ? 0 : std::max(pageCount_ - 1, 0);
    markChanged();  // the dots
    c->setPositionX(-getPageX(currentPage_));
}

// [SECTION] Pages

void QVPageView::appendPage(int n) {
    hx::Node* c = getContainer();
    if (!c || n <= 0) return;
    // The z order and the tag are both the page's index, which renumber keeps true; pageCount_
    // grows after the loop because the indices count from its old value.
    for (int k = 0; k < n; ++k) c->addChild(hx::Layer::create(), pageCount_ + k, pageCount_ + k);
    pageCount_ += n;
    updateLayout();
}

// Both ends are included. Callers start at the end next to the free index so that no two pages
// share a tag: an insert at 1 of 3 moves 2 to 3, then 1 to 2.
void QVPageView::renumber(int from, int to, int delta) {
    const int dir = from <= to ? 1 : -1;
    for (int i = from; i != to + dir; i += dir) {
        if (hx::Node* page = getPage(i)) {
            page->setTag(i + delta);
            getContainer()->reorderChild(page, i + delta);
        }
    }
}

void QVPageView::insertPage(int index) {
    hx::Node* c = getContainer();
    if (!c || index < 0 || index > pageCount_) return;
    if (pageCount_ > index) renumber(pageCount_ - 1, index, +1);
    c->addChild(hx::Layer::create(), index, index);
    ++pageCount_;
    updateLayout();
}

void QVPageView::removePage(int index) {
    hx::Node* c = getContainer();
    if (!c || index < 0 || index >= pageCount_) return;
    if (hx::Node* page = getPage(index)) c->removeChild(page, true);
    if (index + 1 < pageCount_) renumber(index + 1, pageCount_ - 1, -1);
    --pageCount_;
    // Removing the only page makes this -1 for a moment; updateLayout sets it back to 0.
    if (currentPage_ >= pageCount_) --currentPage_;
    updateLayout();
}

// [SECTION] Moving between pages

void QVPageView::slideTo(int index, hx::Vec2 target, bool announce) {
    hx::Node* c = getContainer();
    if (!c) return;
    // After a release that stays on the current page the content only settles back, so neither
    // callback runs.
    if (!announce) {
        c->runAction(hx::MoveTo::create(kSlideSeconds, target));
        return;
    }
    if (shouldScroll_) shouldScroll_(this, index);
    // currentPage_ changes only when the slide ends; a stopAllActions on the container before that
    // drops the change and didScroll_ with it.
    c->runAction(QVSequence::create(hx::MoveTo::create(kSlideSeconds, target), hx::CallFunc::create([this, index] {
                                        currentPage_ = index;
                                        markChanged();
                                        if (didScroll_) didScroll_(this, index);
                                    }),
                                    nullptr));
}

// The index is not clamped here, so it must be that of an existing page.
void QVPageView::moveToPage(int index) {
    stopScroll();
    if (getContainer()) getContainer()->stopAllActions();
    slideTo(index, getPositionOfCenterPage(index), true);
}

// The form without a slide: shouldScroll_ runs while the old page is current, didScroll_ once the
// new one is, both before this returns.
void QVPageView::setCurrentPage(int index) {
    stopScroll();
    if (getContainer()) getContainer()->stopAllActions();
    if (shouldScroll_) shouldScroll_(this, index);
    setInnerContentOffset(getPositionOfCenterPage(index), false, false);
    currentPage_ = index;
    markChanged();
    if (didScroll_) didScroll_(this, index);
}

void QVPageView::setPageViewDelegate(QVPageViewDelegate* d) {
    if (!d) {
        didScroll_ = nullptr;
        shouldScroll_ = nullptr;
        return;
    }
    // The callbacks hold d as a plain pointer, so it must outlive them or be cleared with null.
    didScroll_ = [d](QVPageView* v, int page) { d->didScrollToPage(v, page); };
    shouldScroll_ = [d](QVPageView* v, int page) { d->shouldScrollToPage(v, page); };
}

// [SECTION] Touch

bool QVPageView::onTouchBegan(hx::Touch* touch, hx::Event* event) {
    // The base class is asked last, so it starts no gesture for a second finger or for a view
    // without pages.
    if (pageCount_ <= 0 || tracked_ || !QVScrollView::onTouchBegan(touch, event)) return false;
    stopAllActions();  // the view's own; a page slide runs on the container and goes on
    tracked_ = touch;
    return true;
}

void QVPageView::onTouchMoved(hx::Touch* touch, hx::Event* event) {
    if (tracked_ && tracked_.get() == touch) QVScrollView::onTouchMoved(touch, event);
}

// The release always ends on a whole page: the glide the scroll view has
// just scheduled is dropped before it runs a single frame.
void QVPageView::finishGesture(hx::Touch* touch, hx::Event* event, bool cancelled) {
    if (!tracked_ || tracked_.get() != touch) return;
    const hx::RefPtr<hx::Touch> keep = tracked_;
    if (cancelled) QVScrollView::onTouchCancelled(touch, event);
    else QVScrollView::onTouchEnded(touch, event);
    stopScroll();
    const int target = getIndexForNextPage();
    slideTo(target, {-getPageX(target), 0}, target != currentPage_);
    tracked_ = nullptr;
}

void QVPageView::onTouchEnded(hx::Touch* touch, hx::Event* event) { finishGesture(touch, event, false); }
void QVPageView::onTouchCancelled(hx::Touch* touch, hx::Event* event) { finishGesture(touch, event, true); }

// [SECTION] Indicator

hx::Vec2 QVPageView::getIndicatorDotCentre(int page) const {
    // The row is centred: 4 pages at a spacing of 32 put the dots at -48, -16, 16 and 48 from the
    // middle.
    const float fromMiddle = static_cast<float>(page) - static_cast<float>(pageCount_ - 1) / 2;
    return {indicatorPosition_.x + fromMiddle * indicatorSpacing_, indicatorPosition_.y};
}

void QVPageView::drawIndicator(hx::Renderer& r, const hx::AffineTransform& world) const {
    const hx::Color4B other = indicatorColor_.toBytes(), current = currentColor_.toBytes();
    for (int i = 0; i < pageCount_; ++i) {
        const hx::Vec2 at = getIndicatorDotCentre(i);
        r.drawSolidRect({at.x - dotSize_ / 2, at.y - dotSize_ / 2, dotSize_, dotSize_}, world, i == currentPage_ ? current : other);
    }
}

// The dots come after everything the view draws, outside its clip.
void QVPageView::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    QVScrollView::visit(r, parentWorld, parentDirty);
    // The dots are drawn here, after the base class's visit, so a hidden view needs this test of
    // its own to keep them off the screen.
    if (!visible_ || !indicatorVisible_) return;
    drawIndicator(r, nodeToParentTransform().concat(parentWorld));
}
