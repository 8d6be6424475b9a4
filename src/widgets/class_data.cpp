// class_data.cpp - QVClassDataGetter: the engine's public accessors, gathered
// under the names the framework uses.
#include "qvwidgets/class_data.h"

#include "engine/director.h"          // Required for: scene bookkeeping
#include "engine/event_dispatcher.h"  // Required for: listeners of a node
#include "engine/texture_cache.h"     // Required for: the loaded textures
#include "engine/touch.h"             // Required for: touch points
#include "engine/transition.h"        // Required for: the incoming scene

// Passes calls through to the engine's singletons or to the object handed in and keeps no state of
// its own, so a result reflects the engine at the moment of the call. Scene and texture accessors
// ask the director and the texture cache, while touch and listener accessors work from their
// argument.
hx::Scene* QVClassDataGetter::getSceneRunning() { return hx::Director::instance().getRunningScene(); }
hx::Scene* QVClassDataGetter::getSceneNext() { return hx::Director::instance().getNextScene(); }
void QVClassDataGetter::setSceneNext(hx::Scene* scene) { hx::Director::instance().setNextScene(scene); }
const std::vector<hx::Scene*>& QVClassDataGetter::getSceneStack() { return hx::Director::instance().getSceneStack(); }

// Hands out a reference, not a copy: code that may load or drop textures while looping over the
// map should copy it first.
const std::unordered_map<std::string, hx::RefPtr<hx::Texture2D>>& QVClassDataGetter::getTextures() {
    return hx::TextureCache::instance().textures();
}
bool QVClassDataGetter::getSceneSendCleanupFlag() { return hx::Director::instance().isSendCleanupToScene(); }
void QVClassDataGetter::setSceneSendCleanupFlag(bool cleanup) {
    hx::Director::instance().setSendCleanupToScene(cleanup);
}

hx::Scene* QVClassDataGetter::getTransitionInScene(const hx::TransitionScene* transition) {
    return transition ? transition->getInScene() : nullptr;
}

hx::Vec2 QVClassDataGetter::getTouchStartPoint(const hx::Touch* touch) { return touch->getStartLocation(); }
hx::Vec2 QVClassDataGetter::getTouchCurrentPoint(const hx::Touch* touch) { return touch->getLocation(); }
hx::Vec2 QVClassDataGetter::getTouchPrevPoint(const hx::Touch* touch) { return touch->getPreviousLocation(); }

std::vector<hx::Touch*>& QVClassDataGetter::getClaimedTouches(hx::EventListenerTouchOneByOne* listener) {
    return listener->getClaimedTouches();
}

hx::EventListenerTouchOneByOne* QVClassDataGetter::getSceneGraphPriorityOneByOneListener(hx::Node* node) {
    if (!node) return nullptr;
    for (hx::EventListener* l : hx::EventDispatcher::instance().getEventListenersForTarget(node)) {
        // The type test must come before the cast, since static_cast checks nothing at run time.
        // With a one-by-one listener at priority -1 followed by one at 0, the first is skipped and
        // the second returned.
        if (l->getType() == hx::EventListener::Type::TouchOneByOne && l->getFixedPriority() == 0)
            return static_cast<hx::EventListenerTouchOneByOne*>(l);
    }
    return nullptr;
}

bool QVClassDataGetter::getListenerRigistered(const hx::EventListener* listener) {
    return listener && listener->isRegistered();
}

// A result of 0 is ambiguous, as a null listener and a scene-graph one both give it; callers who
// care must test the pointer themselves.
int QVClassDataGetter::getListenerFixPriority(const hx::EventListener* listener) {
    return listener ? listener->getFixedPriority() : 0;
}
