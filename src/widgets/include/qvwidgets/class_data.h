// qvwidgets/class_data.h - QVClassDataGetter: static accessors into engine
// state that the framework must read or change: the director's scene
// bookkeeping, touches, touch listeners, transitions and the loaded textures.
//
// Where the engine hands out its own field by reference (a listener's claimed
// touches) the accessor returns that reference, and writing through it changes
// the engine. Where the engine offers a setter (the next scene, the cleanup
// flag) the accessor has one too; where it only offers a getter, the accessor
// returns the value, read only.
// Not offered, because hxengine keeps no such field or keeps it private with
// no accessor: getConfigFileList and getRelateData (the armature data manager keeps
// neither a list of loaded configuration files nor a relative-data map).
// Pointers passed in must not be null unless stated.
// Dependencies: hxengine (director, event_dispatcher, touch, transition).
// Main thread only; the results are valid while the engine objects live.
//
//   hx::Scene* next = QVClassDataGetter::getSceneNext();
//   auto* l = QVClassDataGetter::getSceneGraphPriorityOneByOneListener(button);
//   if (l) QVClassDataGetter::getClaimedTouches(l).clear();  // hand the touch over
#pragma once

#include <string>         // Required for: texture keys
#include <unordered_map>  // Required for: the texture cache's map
#include <vector>         // Required for: std::vector (scene stack, claimed touches)

#include "engine/ref.h"    // Required for: hx::RefPtr (cached textures)
#include "engine/types.h"  // Required for: hx::Vec2 (touch points)

namespace hx {
class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Texture2D;
class Touch;
class TransitionScene;
}  // namespace hx

class QVClassDataGetter {
public:
    // Scenes (hx::Director)
    static hx::Scene* getSceneRunning();                    // the running scene, or null (read only)
    static hx::Scene* getSceneNext();                       // the scene that runs from the next frame on, or null
    static void setSceneNext(hx::Scene* scene);             // null drops the pending change; else a scene on the stack
    static const std::vector<hx::Scene*>& getSceneStack();  // bottom first (read only)
    static bool getSceneSendCleanupFlag();                  // whether the outgoing scene is cleaned up
    static void setSceneSendCleanupFlag(bool cleanup);
    static hx::Scene* getTransitionInScene(const hx::TransitionScene* transition);  // the scene it brings in; null for a null transition

    // Textures (hx::TextureCache)
    static const std::unordered_map<std::string, hx::RefPtr<hx::Texture2D>>& getTextures();  // the cache's textures by key (read only)

    // Touches (design points, read only)
    static hx::Vec2 getTouchStartPoint(const hx::Touch* touch);    // where the finger went down
    static hx::Vec2 getTouchCurrentPoint(const hx::Touch* touch);  // where it is now
    static hx::Vec2 getTouchPrevPoint(const hx::Touch* touch);     // where it was at the event before

    // Touch listeners
    static std::vector<hx::Touch*>& getClaimedTouches(hx::EventListenerTouchOneByOne* listener);  // its claimed touches; writable
    static hx::EventListenerTouchOneByOne* getSceneGraphPriorityOneByOneListener(hx::Node* node);  // the node's first one-by-one touch listener with fixed priority 0, or null
    static bool getListenerRigistered(const hx::EventListener* listener);  // registered with the dispatcher; false for null
    static int getListenerFixPriority(const hx::EventListener* listener);  // its fixed priority (0: scene-graph priority); 0 for null
};
