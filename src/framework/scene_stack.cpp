// The scene stack: QVScene, the createScene() helper and the qv_scene* calls.
//
// Reverse transitions on pop. The engine's pop-to-level removes the scenes
// above the target and marks the target as the next scene. To bring the
// target in with a transition instead, the pending next scene is cleared
// first (otherwise the replace below would exit and clean up the target as a
// change that never ran) and the top of the stack - the target - is replaced
// by a transition that holds it; when the transition is done it replaces
// itself by the target again. The transition is made before the pop, while
// the leaving scene is still running, so that it takes that scene out.
#include "qvframework/scene_stack.h"

#include "engine/director.h"           // Required for: hx::Director (the stack, push, pop, replace)
#include "engine/transition.h"         // Required for: hx::TransitionSlideIn, hx::TransitionPageTurn
#include "qvframework/geometry.h"      // Required for: qv_vsRelayout (a scene coming back follows the screen)
#include "qvframework/sprite_sheet.h"  // Required for: qv_gatePurgeCachedData (sheets the last screen alone used)
#include "qvcore/log.h"                // Required for: __QVLOG
#include "scene_stack_texts.h"         // Required for: QV_TXT_SCENE_POP_OUT_OF_RANGE_F

namespace {

constexpr float kPopTransitionSeconds = 0.5f;  // every reverse transition on pop

hx::Scene* g_newest = nullptr;  // not held; only compared

hx::Director& director() { return hx::Director::instance(); }

// A transition of kind `t` that brings `in` in over `seconds`; null for NONE,
// values outside the table, or a scene the engine cannot bring in.
hx::Scene* makeTransition(QVScene::TRANSITION t, hx::Scene* in, float seconds) {
    switch (t) {
        case QVScene::SLIDE_IN_LEFT: return hx::TransitionSlideIn::create(seconds, in, hx::Edge::Left);
        case QVScene::SLIDE_IN_RIGHT: return hx::TransitionSlideIn::create(seconds, in, hx::Edge::Right);
        case QVScene::SLIDE_IN_TOP: return hx::TransitionSlideIn::create(seconds, in, hx::Edge::Top);
        case QVScene::SLIDE_IN_BOTTOM: return hx::TransitionSlideIn::create(seconds, in, hx::Edge::Bottom);
        case QVScene::PAGE_FORWARD: return hx::TransitionPageTurn::create(seconds, in, false);
        case QVScene::PAGE_BACKWARD: return hx::TransitionPageTurn::create(seconds, in, true);
        default: return nullptr;
    }
}

// Scheduled under one key, so that several scenes arriving in one frame purge once.
void purgeSheetsNextFrame() {
    static char tag;
    director().getScheduler()->schedule([](float) { qv_gatePurgeCachedData(); }, &tag, 0, 0, 0, false, "qvSheetPurge");
}

QVScene::TRANSITION reverseOf(QVScene::TRANSITION t) {
    switch (t) {
        case QVScene::SLIDE_IN_LEFT: return QVScene::SLIDE_IN_RIGHT;
        case QVScene::SLIDE_IN_RIGHT: return QVScene::SLIDE_IN_LEFT;
        case QVScene::SLIDE_IN_TOP: return QVScene::SLIDE_IN_BOTTOM;
        case QVScene::SLIDE_IN_BOTTOM: return QVScene::SLIDE_IN_TOP;
        case QVScene::PAGE_FORWARD: return QVScene::PAGE_BACKWARD;
        case QVScene::PAGE_BACKWARD: return QVScene::PAGE_FORWARD;
        default: return QVScene::NONE;
    }
}

QVScene::TRANSITION runningTransition() {
    auto* q = dynamic_cast<QVScene*>(director().getRunningScene());
    return q ? q->getTransition() : QVScene::NONE;
}

void setTransitionOf(hx::Scene* s, QVScene::TRANSITION t) {
    if (auto* q = dynamic_cast<QVScene*>(s)) q->setTransition(t);
}

void pushWith(hx::Scene* s, QVScene::TRANSITION t, float seconds) {
    if (!s) return;
    hx::Scene* transition = makeTransition(t, s, seconds);
    if (!transition) {
        __QVLOG(__FILE__, __LINE__)("cannot push scene with transition %d", static_cast<int>(t));
        return;
    }
    setTransitionOf(s, t);
    director().pushScene(transition);
    g_newest = s;
}

void replaceWith(hx::Scene* s, bool inheritTransition, QVScene::TRANSITION t, float seconds) {
    if (!s) return;
    hx::Scene* transition = makeTransition(t, s, seconds);
    if (!transition) {
        __QVLOG(__FILE__, __LINE__)("cannot replace scene with transition %d", static_cast<int>(t));
        return;
    }
    setTransitionOf(s, inheritTransition ? runningTransition() : t);
    qv_sceneReplace(transition, true);
    g_newest = s;
}

}  // namespace

// [SECTION] QVScene
QVScene* QVScene::create() {
    auto* s = new QVScene();
    return hx::autoreleased(s, s->init());
}

bool QVScene::init() { return hx::Scene::init(); }
// A scene that was covered or built before a resize follows the visible
// screen as it comes back.
void QVScene::onEnter() {
    hx::Scene::onEnter();
    qv_vsRelayout(this);
}
void QVScene::onEnterTransitionDidFinish() {
    hx::Scene::onEnterTransitionDidFinish();
    purgeSheetsNextFrame();
}
void QVScene::onExit() { hx::Scene::onExit(); }

QVScene* QVScene::clone() const { return cloneScene(); }

QVScene* QVScene::cloneScene() const {
    if (!clone_) {
        __QVLOG(__FILE__, __LINE__)("scene %s has no clone callback", name_.c_str());
        return nullptr;
    }
    return clone_();
}

const char* QVScene::getSceneName() { return name_.c_str(); }

void QVScene::setSceneName(const char* name) {
    name_ = name ? name : "<null>";
    setName(name_);
}

QVScene* qv_sceneCreateForLayer(const char* name, QVScene::CloneCallback cloneWith, const std::function<hx::Node*()>& makeLayer) {
    qv_checkVersion(3, 406);
    QVScene* scene = QVScene::create();
    if (!scene) return nullptr;
    scene->setSceneName(name);
    scene->setCloneCallback(std::move(cloneWith));
    hx::Node* layer = makeLayer ? makeLayer() : nullptr;
    if (!layer) {
        __QVLOG(__FILE__, __LINE__)("screen %s: no layer", scene->getSceneName());
        return nullptr;
    }
    layer->setContentSize(director().getWinSize());
    scene->addChild(layer);
    layer->release();  // the scene holds it now
    if (!layer->init()) __QVLOG(__FILE__, __LINE__)("screen %s: init failed", scene->getSceneName());
    return scene;
}

// [SECTION] Push and replace
void qv_scenePush(hx::Scene* s) {
    if (!s) return;
    director().pushScene(s);
    g_newest = s;
}

void qv_sceneReplace(hx::Scene* s, bool inheritTransition) {
    if (!s) return;
    if (inheritTransition) setTransitionOf(s, runningTransition());
    director().replaceScene(s);
    g_newest = s;
}

void qv_scenePushSlideInLeft(hx::Scene* s, float t) { pushWith(s, QVScene::SLIDE_IN_LEFT, t); }
void qv_scenePushSlideInRight(hx::Scene* s, float t) { pushWith(s, QVScene::SLIDE_IN_RIGHT, t); }
void qv_scenePushSlideInTop(hx::Scene* s, float t) { pushWith(s, QVScene::SLIDE_IN_TOP, t); }
void qv_scenePushSlideInBottom(hx::Scene* s, float t) { pushWith(s, QVScene::SLIDE_IN_BOTTOM, t); }
void qv_scenePushPageForward(hx::Scene* s, float t) { pushWith(s, QVScene::PAGE_FORWARD, t); }
void qv_scenePushPageBackward(hx::Scene* s, float t) { pushWith(s, QVScene::PAGE_BACKWARD, t); }

void qv_sceneReplaceSlideInLeft(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::SLIDE_IN_LEFT, t);
}
void qv_sceneReplaceSlideInRight(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::SLIDE_IN_RIGHT, t);
}
void qv_sceneReplaceSlideInTop(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::SLIDE_IN_TOP, t);
}
void qv_sceneReplaceSlideInBottom(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::SLIDE_IN_BOTTOM, t);
}
void qv_sceneReplacePageForward(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::PAGE_FORWARD, t);
}
void qv_sceneReplacePageBackward(hx::Scene* s, bool inherit, float t) {
    replaceWith(s, inherit, QVScene::PAGE_BACKWARD, t);
}

// [SECTION] Pops
void qv_scenePopToLevel(int level) {
    const std::vector<hx::Scene*>& stack = director().getSceneStack();
    const int size = static_cast<int>(stack.size());
    if (level <= 0) {
        __QVLOG(__FILE__, __LINE__)(QV_TXT_SCENE_POP_OUT_OF_RANGE_F, level, qv_sceneGetSceneStackString().c_str());
        director().popToSceneStackLevel(level);
        return;
    }
    if (level >= size) return;
    hx::Scene* target = stack[static_cast<size_t>(level - 1)];
    auto* leaving = dynamic_cast<QVScene*>(stack[static_cast<size_t>(level)]);
    g_newest = target;
    hx::Scene* reverse = leaving ? makeTransition(reverseOf(leaving->getTransition()), target, kPopTransitionSeconds)
                                 : nullptr;  // made while the leaving scene still runs
    director().popToSceneStackLevel(level);
    if (!reverse) return;
    director().setNextScene(nullptr);
    director().replaceScene(reverse);
}

void qv_scenePop() {
    const int size = static_cast<int>(director().getSceneStack().size());
    if (size >= 2) {
        qv_scenePopToLevel(size - 1);
        return;
    }
    director().popScene();
}

void qv_scenePopBack(int n) {
    const int size = static_cast<int>(director().getSceneStack().size());
    if (n >= 1 && n < size) qv_scenePopToLevel(size - n);
}

void qv_scenePopToRoot() { qv_scenePopToLevel(1); }

void __qv_scenePopToClass(const std::string& name) {
    const std::vector<hx::Scene*>& stack = director().getSceneStack();
    for (size_t i = stack.size(); i-- > 0;) {
        auto* q = dynamic_cast<QVScene*>(stack[i]);
        if (q && name == q->getSceneName()) {
            qv_scenePopToLevel(static_cast<int>(i) + 1);
            return;
        }
    }
}

bool qv_sceneCanPop(const std::string& name) {
    for (hx::Scene* s : director().getSceneStack()) {
        auto* q = dynamic_cast<QVScene*>(s);
        if (q && name == q->getSceneName()) return true;
    }
    return false;
}

// [SECTION] The engine's stack, read through
hx::Scene* qv_sceneGetRunning() { return director().getRunningScene(); }
hx::Scene* qv_sceneGetNext() { return director().getNextScene(); }
const std::vector<hx::Scene*>& qv_sceneGetSceneStack() { return director().getSceneStack(); }
bool qv_sceneGetSendCleanupFlag() { return director().isSendCleanupToScene(); }

std::string qv_sceneGetSceneStackString() {
    std::string out;
    const char* separator = "";
    for (hx::Scene* s : director().getSceneStack()) {
        auto* q = dynamic_cast<QVScene*>(s);
        out += separator;
        out += q ? q->getSceneName() : "*null";
        separator = ",";
    }
    return out;
}

// [SECTION] The newest scene
void qv_setNewestSceneForMenu(hx::Scene* s) { g_newest = s; }
hx::Scene* qv_sceneGetNewest() { return g_newest; }
