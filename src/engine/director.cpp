/*
 * Runs the game one frame at a time: mainLoop advances the scheduler, drains the main queue, swaps
 * in a pending scene, draws if something asked for it and then empties the autorelease pool. Calls
 * such as pushScene, replaceScene and popScene edit the stack and set next_; the running scene
 * changes later, in applyNextScene. The stack and running_ hold separate references, so a scene
 * can leave the stack while it is still running. Ending is deferred too: end sets a flag and the
 * following mainLoop purges, whereas endNow purges at once.
 */
#include "engine/director.h"

#include <algorithm>  // Required for: std::find (a next scene is on the stack)
#include <cstdlib>    // Required for: std::getenv (HEXPOP_CHECK_DAMAGE)
#include <vector>     // Required for: the pixels the damage check compares

#include "engine/audio_engine.h"
#include "engine/event_dispatcher.h"
#include "engine/main_queue.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "engine_log.h"

namespace hx {

Director& Director::instance() {
    static Director* d = new Director();  // outlives every static destroyed at exit: they may still unschedule
    return *d;
}

Director::Director() : scheduler_(new Scheduler()), actionManager_(new ActionManager()) {
    const char* check = std::getenv("HEXPOP_CHECK_DAMAGE");
    damageCheck_ = check && *check && *check != '0';
    scheduler_->release();  // RefPtr holds the only reference
    actionManager_->release();
    ActionManager* am = actionManager_.get();
    // The action manager's own address is the key of this update, so setScheduler can take it off
    // again by that pointer.
    scheduler_->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::kPrioritySystem, false);
}

void Director::setScheduler(Scheduler* s) {
    if (!s || s == scheduler_.get()) return;
    // Must come before the assignment: afterwards scheduler_ is the new one, and the old one, if
    // held elsewhere, would go on advancing the same actions.
    scheduler_->unscheduleUpdate(actionManager_.get());
    scheduler_ = s;
    ActionManager* am = actionManager_.get();
    scheduler_->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::kPrioritySystem, false);
}

void Director::runWithScene(Scene* s) {
    if (!s || running_ || !stack_.empty()) return;
    pushScene(s);
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    // The covered scene stays on the stack and comes back later, so applyNextScene must let it
    // exit without cleanup.
    sendCleanup_ = false;
    s->retain();
    stack_.push_back(s);
    next_ = s;
}

// Swaps the top of the stack and leaves the rest alone. With [A, B] and B running, replacing with
// C gives [A, C]; B then lives on the reference in running_ until applyNextScene lets it go.
void Director::replaceScene(Scene* s) {
    if (!s) return;
    if (stack_.empty()) {
        runWithScene(s);
        return;
    }
    if (s == next_) return;
    if (next_ && next_ != running_) {  // a change still pending: it never runs
        if (next_->isRunning()) next_->onExit();
        next_->cleanup();
    }
    next_ = nullptr;
    sendCleanup_ = true;
    s->retain();
    Scene* old = stack_.back();
    stack_.back() = s;
    next_ = s;
    old->release();  // the running scene keeps its own reference
}

void Director::popScene() {
    if (stack_.empty()) return;
    Scene* top = stack_.back();
    stack_.pop_back();
    // A running scene gets its exit and cleanup from applyNextScene, or from purge if this was the
    // last one.
    if (top != running_) top->cleanup();
    top->release();
    if (stack_.empty()) {
        end();
        return;
    }
    sendCleanup_ = true;
    next_ = stack_.back();
}

// The level is the number of scenes to keep: with four on the stack, level 2 drops the upper two
// and makes the second from the bottom next. Zero or less ends the game; a level at or above the
// current size changes nothing.
void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    if (level >= static_cast<int>(stack_.size())) return;
    while (static_cast<int>(stack_.size()) > level) {
        Scene* top = stack_.back();
        stack_.pop_back();
        if (top != running_) {  // the running one exits when the next scene comes
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    next_ = stack_.back();
    sendCleanup_ = true;
}

// next_ holds no reference of its own, so the stack has to keep the scene alive until
// applyNextScene retains it. Null is accepted and cancels a pending change.
void Director::setNextScene(Scene* s) {
    if (s && std::find(stack_.begin(), stack_.end(), s) == stack_.end()) {
        engineLog("a next scene must be on the scene stack; the pending change is kept");
        return;
    }
    next_ = s;
}

void Director::applyNextScene() {
    const bool nextIsTransition = next_->isTransition();
    if (!nextIsTransition && running_) {  // a transition takes the outgoing scene out itself
        running_->onExitTransitionDidStart();
        running_->onExit();
        if (sendCleanup_) running_->cleanup();
    }
    Scene* old = running_;
    running_ = next_;
    setNeedsDrawNow();
    running_->retain();
    // Cleared before onEnter, so a scene change requested from there stays pending for the next
    // frame instead of being wiped.
    next_ = nullptr;
    if (old) old->release();
    if (!running_->isRunning()) {  // a finished transition has already brought its scene in
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

bool Director::mainLoop(float dt) {
    if (ended_) return false;
    // A call to end() during a frame lets that frame finish; the purge waits until here.
    if (ending_) {
        purge();
        return false;
    }
    dt_ = dt;
    scheduler_->update(dt);
    MainQueue::instance().drain();
    // Comes after the scheduler and the queue, so a change they request shows in this very frame.
    if (next_) applyNextScene();
    const bool drew = drawFrame();
    // Last, so that autoreleased objects made during the frame survive its drawing.
    AutoreleasePool::current().drain();
    ++frames_;
    return drew;
}

bool Director::drawFrame() {
    if (!renderer_) return false;
    if (view_.frameSize() != drawnFrame_ || view_.viewport() != drawnViewport_) {
        setNeedsDrawNow();
        renderer_->forgetFrame();  // a window's new surface holds no picture yet
    }
    // Time also adds up while nothing needs drawing, so the first change after a quiet spell is
    // not held back. With an interval of 0.05 and steps of 0.02, steady changes draw at 0.06, the
    // third step. The small tolerance below keeps rounding from costing an extra frame.
    sinceDraw_ += dt_;
    if (!needsDraw_) return false;
    const float interval = running_ ? running_->getAnimationDrawInterval() : 0;
    if (!drawNow_ && sinceDraw_ + 1e-4f < interval) return false;
    needsDraw_ = drawNow_ = false;  // before drawing: what the drawing itself changes shows next frame
    sinceDraw_ = 0;
    drawnFrame_ = view_.frameSize();
    drawnViewport_ = view_.viewport();
    Renderer::setCurrent(renderer_);
    renderer_->beginFrame(clear_);
    if (running_) drawRunning();
    renderer_->endFrame();
    ++drawnFrames_;
    return true;
}

// Where the renderer keeps its last picture, a first visit only notes what changed and a second
// one draws it, unless nothing did. Otherwise the damage stays Whole and one visit draws
// everything.
void Director::drawRunning() {
    Renderer::Damage damage = Renderer::Damage::Whole;
    if (renderer_->keepsFrame()) {
        renderer_->beginNoting();
        running_->visit(*renderer_, AffineTransform::identity(), false);
        damage = renderer_->endNoting();
    }
    if (damage != Renderer::Damage::None) running_->visit(*renderer_, AffineTransform::identity(), false);
    if (damageCheck_ && damage != Renderer::Damage::Whole) checkAgainstWhole();
}

void Director::checkAgainstWhole() {
    const Rect part = checked_.lastDamage = renderer_->damage();
    renderer_->endFrame();
    std::vector<uint8_t> drawn, whole;
    int w = 0, h = 0;
    renderer_->readPixels(drawn, w, h);
    renderer_->beginFrame(clear_);
    running_->visit(*renderer_, AffineTransform::identity(), false);
    renderer_->endFrame();
    renderer_->readPixels(whole, w, h);
    renderer_->keepNotes();
    ++checked_.partFrames;
    if (drawn == whole) return;
    ++checked_.differing;
    // Counts in pixels of four bytes. At a width of 100, index 250 is reported as (50, 2).
    size_t first = 0;
    while (first * 4 < drawn.size() &&
           std::equal(drawn.begin() + first * 4, drawn.begin() + first * 4 + 4, whole.begin() + first * 4))
        ++first;
    engineLog("damage check: frame %u drawn within %gx%g at (%g, %g) differs from the whole frame at pixel (%zu, %zu)",
              frames_, part.size.width, part.size.height, part.origin.x, part.origin.y,
              first % static_cast<size_t>(w > 0 ? w : 1), first / static_cast<size_t>(w > 0 ? w : 1));
}

void Director::end() { ending_ = true; }

void Director::endNow() {
    if (!ended_) purge();
}

void Director::purge() {
    if (damageCheck_ && checked_.partFrames > 0)
        engineLog("damage check: %u frames drawn in part, %u of them not as drawn whole", checked_.partFrames, checked_.differing);
    // The hooks run while the running scene and the stack are still in place.
    for (auto& hook : endHooks_) hook();
    endHooks_.clear();
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    for (Scene* s : stack_) {
        s->cleanup();
        s->release();
    }
    stack_.clear();
    next_ = nullptr;
    AutoreleasePool::current().drain();
    ended_ = true;
}

void Director::reset() {
    endNow();
    ending_ = ended_ = false;
    frames_ = drawnFrames_ = 0;
    checked_ = {};
    setNeedsDrawNow();
    sendCleanup_ = false;
    scheduler_->unscheduleAll();
    ActionManager* am = actionManager_.get();
    // unscheduleAll has also removed the action manager's update; without this line no action
    // would advance after a reset.
    scheduler_->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::kPrioritySystem, false);
}

// Each service goes before the ones it uses: listeners and schedules hold
// nodes, nodes hold textures, and the key-value store comes last because the
// scenes' exits and the exit functions may still write to it.
void Director::shutdown() {
    reset();
    EventDispatcher::instance().reset();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    AudioEngine::instance().end();
    UserDefault::instance().close();
}

}  // namespace hx
