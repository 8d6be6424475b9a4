/*
 * Runs a timed change between two scenes, itself being the scene that is on stage meanwhile.
 * initWith() retains both scenes, onEnter() starts a scheduled tick that feeds progress() to
 * apply(), and finish() clears the pose and asks the director for the incoming scene. finished_
 * tells onExit() and cleanup() whether that scene lives on or goes down with the transition.
 */
#include "engine/transition.h"

#include <algorithm>

#include "engine/director.h"

namespace hx {

namespace {
constexpr double kTolerance = 1e-4;
}

TransitionScene::~TransitionScene() {
    // Either pointer may still be null, because initWith() can fail before it sets them.
    if (in_) in_->release();
    if (out_) out_->release();
}

bool TransitionScene::initWith(float duration, Scene* in) {
    if (!in || !Scene::init()) return false;
    duration_ = std::max(duration, 0.0f);
    in_ = in;
    in_->retain();
    out_ = Director::instance().getRunningScene();
    if (!out_) {  // nothing to take out: an empty scene stands in
        out_ = Scene::create();
    }
    out_->retain();
    // False when the incoming scene is already the running one. Both references are held by then,
    // and the destructor gives them back.
    return in_ != out_;
}

float TransitionScene::progress() const {
    if (duration_ <= 0) return 1;
    return std::min(1.0f, elapsed_ / duration_);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    cleanupOut_ = Director::instance().isSendCleanupToScene();
    out_->onExitTransitionDidStart();
    in_->onEnter();
    // Sets the starting pose before the first tick, so the incoming scene does not appear at its
    // final place.
    apply(0);
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            apply(progress());
            // The tolerance absorbs float drift in the sum: with a duration of 0.5, an elapsed
            // time of 0.49995 already finishes. A zero duration finishes on the first tick.
            if (!finished_ && elapsed_ + kTolerance >= duration_) finish();
        },
        "transition");
}

void TransitionScene::finish() {
    finished_ = true;
    unschedule("transition");
    // Undoes what apply() left on the scenes. A position, scale or rotation that a scene had of
    // its own is reset too.
    for (Scene* s : {in_, out_}) {
        s->setPosition({0, 0});
        s->setScale(1);
        s->setRotation(0);
        s->setSkewY(0);
        s->setVisible(true);
    }
    out_->setVisible(false);
    Director::instance().replaceScene(in_);  // applies on the next frame, in_ is already running
}

void TransitionScene::onExit() {
    Scene::onExit();
    out_->onExit();
    if (finished_) in_->onEnterTransitionDidFinish();
    else in_->onExit();  // taken off the stack before its time: the incoming scene never runs
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (cleanupOut_) out_->cleanup();
    // After a finished run the incoming scene carries on without the transition, so only an
    // unfinished one is cleaned up here.
    if (!finished_) in_->cleanup();
}

void TransitionScene::visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty) {
    // The scene visited second is drawn over the first.
    Scene* first = inOnTop() ? out_ : in_;
    Scene* second = inOnTop() ? in_ : out_;
    first->visit(r, parentWorld, parentDirty);
    second->visit(r, parentWorld, parentDirty);
    Scene::visit(r, parentWorld, parentDirty);
}

TransitionSlideIn* TransitionSlideIn::create(float duration, Scene* in, Edge from) {
    auto* t = new TransitionSlideIn();
    t->from_ = from;
    return autoreleased(t, t->initWith(duration, in));
}

void TransitionSlideIn::apply(float t) {
    const Size s = Director::instance().getWinSize();
    Vec2 start;
    switch (from_) {
        case Edge::Left: start = {-s.width, 0}; break;
        case Edge::Right: start = {s.width, 0}; break;
        case Edge::Top: start = {0, s.height}; break;
        case Edge::Bottom: start = {0, -s.height}; break;
    }
    // With a width of 800 and Edge::Left, t = 0.25 puts the incoming scene at x = -600 and the
    // outgoing one at x = 200, so they stay edge to edge.
    in_->setPosition(start * (1 - t));
    out_->setPosition(-start * t);
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* in, bool backward) {
    auto* t = new TransitionPageTurn();
    t->backward_ = backward;
    return autoreleased(t, t->initWith(duration, in));
}

// The turning page folds about its left edge: its width shrinks and it leans
// as it goes; the page below stays flat.
void TransitionPageTurn::apply(float t) {
    Scene* page = backward_ ? in_ : out_;
    // Backward plays the fold in reverse on the incoming scene: at t = 0.25 fold is 0.75, giving a
    // width of 0.25 and a skew of -9.
    const float fold = backward_ ? 1 - t : t;
    // The floor keeps the width above zero at full fold, as a zero scale has no inverse transform.
    page->setScaleX(std::max(0.0001f, 1 - fold));
    page->setScaleY(1);
    page->setSkewY(-12 * fold);
    page->setPosition({0, 0});
    (backward_ ? out_ : in_)->setPosition({0, 0});
}

}  // namespace hx
