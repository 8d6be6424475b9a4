// qvframework/scene_stack.h - named screens and the push/pop/replace calls
//
// Every screen is a QVScene: an engine scene that knows its name (by
// convention its class name), can rebuild a fresh copy of itself through its
// clone callback, and remembers the transition it was last shown with. The
// screens sit on the engine director's stack, bottom (the root, index 0) to
// top; pushes, pops and replaces apply at the start of the next frame, so
// until then the running scene is still the old one.
//
// Popping a screen that came with a transition plays the reverse transition
// (0.5 s) onto the scene below; several screens popped at once play the
// reverse of the lowest one that goes. The "newest scene" is the scene that
// the last of these calls brought forward (the scene inside a transition);
// menus compare against it to ignore taps on screens on their way out. It is
// a non-owning pointer: compare it, never dereference it.
//
// Dependencies: engine (director, scene, transition), qvcore (logging), the
// sprite-sheet reader (the purge when a screen has come).
// Main thread only.
//
//   class GameShop : public hx::Layer { public: QV_CREATE_SCENE(GameShop) ... };
//   qv_scenePushSlideInLeft(GameShop::createScene(), 0.3f);
//   qv_scenePop();                        // slides the scene below in from the right
//   qv_sceneGetSceneStackString();        // "GameMain,GameLv"
#pragma once

#include <functional>  // Required for: std::function (the clone callback)
#include <string>      // Required for: std::string (names, the stack string)
#include <vector>      // Required for: std::vector (the engine's scene stack)

#include "engine/scene.h"               // Required for: hx::Scene (QVScene is one), hx::Node
#include "qvframework/version_check.h"  // Required for: qv_checkVersion (QV_CREATE_SCENE)

// [SECTION] The cloneable interface (an object that can build a copy of itself)
class QVCloneable {
public:
    virtual ~QVCloneable() = default;
    virtual QVCloneable* clone() const = 0;  // a new object of the same kind (autoreleased for engine objects), or null
};

// [SECTION] QVScene
class QVScene : public hx::Scene, public QVCloneable {
public:
    // How the scene was last brought on screen by a push or a replace.
    enum TRANSITION : int {
        NONE = 0,             // no transition
        SLIDE_IN_LEFT = 1,    // slid in from the left edge (popped: the scene below comes from the right)
        SLIDE_IN_RIGHT = 2,   // from the right edge (popped: from the left)
        SLIDE_IN_TOP = 3,     // from the top edge (popped: from the bottom)
        SLIDE_IN_BOTTOM = 4,  // from the bottom edge (popped: from the top)
        PAGE_FORWARD = 5,     // page turn forward (popped: page turn backward)
        PAGE_BACKWARD = 6,    // page turn backward (popped: page turn forward)
    };
    using CloneCallback = std::function<QVScene*()>;

    static QVScene* create();  // autoreleased, sized to the design canvas; null when init fails

    QVScene* clone() const override;  // the cloneable interface, answered by cloneScene()
    virtual QVScene* cloneScene() const;  // the clone callback's scene (a fresh, fully built screen); null and a log line when no callback is set
    virtual const char* getSceneName();           // "<null>" until set; valid until the next setSceneName
    virtual void setSceneName(const char* name);  // also the node name (the harness shows it); null sets "<null>"

    TRANSITION getTransition() const { return transition_; }   // NONE until a push or replace sets it
    void setTransition(TRANSITION t) { transition_ = t; }      // written by the qv_scene* calls
    CloneCallback getCloneCallback() const { return clone_; }  // a copy; empty until set
    void setCloneCallback(CloneCallback fn) { clone_ = std::move(fn); }

    bool init() override;     // the engine scene's init
    void onEnter() override;  // the engine scene's onEnter
    // Once the scene is fully on screen (its transition, if any, is done),
    // the sheets that no stacked scene holds any more are purged at the start
    // of the next frame, when the scene that left has been let go; what the
    // new scene shares with the old one is kept, not reloaded.
    void onEnterTransitionDidFinish() override;
    void onExit() override;  // the engine scene's onExit

protected:
    QVScene() = default;

private:
    CloneCallback clone_;
    std::string name_ = "<null>";
    TRANSITION transition_ = NONE;
};

// [SECTION] Scene creation of a screen class (the createScene() pattern)
// Builds a screen's scene: qv_checkVersion(3, 406), QVScene::create(), the
// name, `cloneWith` as the clone callback, then the layer from `makeLayer`
// (a new object with one reference) sized to the window, added to the scene,
// and only then its init(). Returns the autoreleased scene; null when the
// scene or the layer could not be made. An init() that fails is logged and
// the scene is returned as built.
QVScene* qv_sceneCreateForLayer(const char* name, QVScene::CloneCallback cloneWith, const std::function<hx::Node*()>& makeLayer);

// Inside a screen class body: declares `static QVScene* createScene()`, which
// builds the scene named after the class around a `new Class()` (so the
// constructor may stay protected).
#define QV_CREATE_SCENE(Class)                                                                                 \
    static QVScene* createScene() {                                                                            \
        return qv_sceneCreateForLayer(#Class, &Class::createScene, []() -> hx::Node* { return new Class(); }); \
    }

// [SECTION] Push and replace (each sets the newest scene to the scene coming forward)
void qv_scenePush(hx::Scene* s);  // the engine's push; s runs from the next frame on; null: nothing
void qv_sceneReplace(hx::Scene* s, bool inheritTransition);  // replaces the top; inherit: s (a QVScene) takes the running scene's transition (NONE when that is no QVScene)
void qv_scenePushSlideInLeft(hx::Scene* s, float t);  // s's transition := SLIDE_IN_LEFT, pushed sliding in from the left over t seconds
void qv_scenePushSlideInRight(hx::Scene* s, float t);   // the same from the right (SLIDE_IN_RIGHT)
void qv_scenePushSlideInTop(hx::Scene* s, float t);     // the same from the top (SLIDE_IN_TOP)
void qv_scenePushSlideInBottom(hx::Scene* s, float t);  // the same from the bottom (SLIDE_IN_BOTTOM)
void qv_scenePushPageForward(hx::Scene* s, float t);    // pushed with a forward page turn (PAGE_FORWARD)
void qv_scenePushPageBackward(hx::Scene* s, float t);   // pushed with a backward page turn (PAGE_BACKWARD)
void qv_sceneReplaceSlideInLeft(hx::Scene* s, bool inheritTransition, float t);  // replaces the top by a slide-in from the left; s's transition is inherited or SLIDE_IN_LEFT
void qv_sceneReplaceSlideInRight(hx::Scene* s, bool inheritTransition, float t);   // the same from the right
void qv_sceneReplaceSlideInTop(hx::Scene* s, bool inheritTransition, float t);     // the same from the top
void qv_sceneReplaceSlideInBottom(hx::Scene* s, bool inheritTransition, float t);  // the same from the bottom
void qv_sceneReplacePageForward(hx::Scene* s, bool inheritTransition, float t);    // the same with a forward page turn
void qv_sceneReplacePageBackward(hx::Scene* s, bool inheritTransition, float t);   // the same with a backward page turn

// [SECTION] Pops (a popped QVScene that came with a transition leaves with its reverse, 0.5 s)
void qv_scenePop();           // removes the top; with one scene (or none) the engine's pop, which ends the application
void qv_scenePopBack(int n);  // removes the top n scenes when 1 <= n < size; otherwise nothing
void qv_scenePopToRoot();     // keeps only the root
void qv_scenePopToLevel(int level);  // keeps indices 0 .. level-1; level >= size: nothing; level <= 0: logged, then the engine's (0 ends the application)
void __qv_scenePopToClass(const std::string& name);  // pops to the QVScene named `name` nearest the top; the running one or no match: nothing
bool qv_sceneCanPop(const std::string& name);  // some stacked scene is a QVScene named `name`

// [SECTION] The engine's stack, read through
hx::Scene* qv_sceneGetRunning();                         // the running scene (a transition while one plays), or null
hx::Scene* qv_sceneGetNext();                            // the scene that runs from the next frame on, or null
const std::vector<hx::Scene*>& qv_sceneGetSceneStack();  // bottom first; valid until the next stack change
bool qv_sceneGetSendCleanupFlag();                       // the outgoing scene is cleaned up at the change
std::string qv_sceneGetSceneStackString();  // names bottom first joined by ","; "*null" for an entry that is no QVScene

// [SECTION] The newest scene (for menus; not held)
void qv_setNewestSceneForMenu(hx::Scene* s);  // newest scene := s (null: any menu may take the next tap)
hx::Scene* qv_sceneGetNewest();               // the newest scene, or null at start; only to compare: it may be gone
