// The Back key: one fixed-priority keyboard listener that asks the running
// screen's layers. The listener is held here as well as by the dispatcher, so
// that a dispatcher reset (tests, the harness) is noticed: the listener is then
// no longer registered and the next install adds it again.
#include "qvframework/back_key.h"

#include <vector>  // Required for: std::vector (the children, topmost first)

#include "engine/director.h"          // Required for: hx::Director (running scene, pending change)
#include "engine/event_dispatcher.h"  // Required for: hx::EventListenerKeyboard, hx::KeyCode

namespace {

constexpr int kBackPriority = 1;  // after every scene-graph listener (none takes keys today)

hx::RefPtr<hx::EventListenerKeyboard>& listener() {
    static hx::RefPtr<hx::EventListenerKeyboard> l;
    return l;
}

void onKey(hx::KeyCode key, hx::Event*) {
    if (key != hx::KeyCode::Back) return;
    hx::Director& d = hx::Director::instance();
    if (d.getNextScene()) return;  // a stack change is pending: the running screen is on its way out
    qv_backKeyDispatch(d.getRunningScene());
}

}  // namespace

bool qv_backKeyDispatch(hx::Scene* scene) {
    if (!scene || scene->isTransition()) return false;
    scene->sortAllChildren();
    std::vector<hx::RefPtr<hx::Node>> children(scene->getChildren().begin(), scene->getChildren().end());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // drawn last = on top = asked first
        hx::Node* child = it->get();
        auto* handler = dynamic_cast<QVBackHandler*>(child);
        if (!handler || !child->isVisible() || child->getParent() != scene) continue;
        if (handler->onBackQV()) return true;
    }
    return false;
}

void qv_backKeyInstall() {
    if (qv_backKeyIsInstalled()) return;
    hx::EventListenerKeyboard* l = hx::EventListenerKeyboard::create();
    l->onKeyPressed = onKey;
    listener() = l;
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(l, kBackPriority);
}

void qv_backKeyUninstall() {
    if (!listener()) return;
    hx::EventDispatcher::instance().removeEventListener(listener().get());
    listener() = nullptr;
}

bool qv_backKeyIsInstalled() { return listener() && listener()->isRegistered(); }
