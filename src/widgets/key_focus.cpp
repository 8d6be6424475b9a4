// The keyboard's way through menus and dialogs: which buttons the keys can
// reach, how the ring moves among them, and the listener that routes the
// keys (the ring's drawing is in focus_ring.cpp).
//
// Index of this file:
//   [SECTION] The topmost touchable layer
//   [SECTION] Moving the ring
//   [SECTION] The listener
#include "qvwidgets/key_focus.h"

#include <algorithm>  // Required for: std::stable_sort, std::find
#include <cmath>      // Required for: std::fabs, std::lround
#include <map>        // Required for: the receivers of held keys

#include "engine/director.h"    // Required for: the running scene, the visible rectangle
#include "focus_ring.h"         // Required for: QVFocusRing, qv_focusBox
#include "qvwidgets/qv_menu.h"  // Required for: QVMenu, QVScrollParent (buttons in scroll views)

namespace {

// [SECTION] The topmost touchable layer

constexpr float kCoverSlack = 1;  // points: an item this close to covering the screen is a blocker
constexpr float kRowHeight = 24;  // points: centres this close in height read as one row

// Nodes in drawing order (children with z < 0, the node, the other
// children), hidden subtrees left out: no finger reaches them.
void drawnNodes(hx::Node* n, std::vector<hx::Node*>& out) {
    if (!n->isVisible()) return;
    n->sortAllChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawnNodes(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) drawnNodes(kids[i], out);
}

bool coversScreen(const hx::Rect& box, const hx::Rect& screen) {
    return box.minX() <= screen.minX() + kCoverSlack && box.minY() <= screen.minY() + kCoverSlack &&
           box.maxX() >= screen.maxX() - kCoverSlack && box.maxY() >= screen.maxY() - kCoverSlack;
}

// A button in a scroll view counts only while its centre shows in the view.
bool insideScrollView(hx::MenuItem* item, hx::Vec2 centre) {
    auto* menu = dynamic_cast<QVMenu*>(item->getParent());
    hx::Node* scroll = menu ? menu->getScrollParentNode() : nullptr;
    const auto* parent = dynamic_cast<const QVScrollParent*>(scroll);
    if (!parent) return true;
    return hx::Rect({0, 0}, parent->getScrollViewSizeQV()).contains(scroll->convertToNodeSpace(centre));
}

hx::Vec2 centreOf(const hx::MenuItem* item) {
    const hx::Rect box = qv_focusBox(item);
    return {box.midX(), box.midY()};
}

// Top row first (the canvas's y points up), then left to right.
void sortInReadingOrder(std::vector<hx::MenuItem*>& items) {
    auto row = [](const hx::MenuItem* m) { return -std::lround(centreOf(m).y / kRowHeight); };
    std::stable_sort(items.begin(), items.end(), [&](const hx::MenuItem* a, const hx::MenuItem* b) {
        if (row(a) != row(b)) return row(a) < row(b);
        return centreOf(a).x < centreOf(b).x;
    });
}

}  // namespace

QVKeyLayer qv_keyFocusLayer(hx::Scene* scene) {
    QVKeyLayer layer;
    if (!scene) return layer;
    std::vector<hx::Node*> drawn;
    drawnNodes(scene, drawn);
    const hx::Rect screen = hx::Director::instance().getView().visibleRect();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {  // drawn last = on top = first
        if (dynamic_cast<QVKeyReceiver*>(*it)) {
            layer.receiver = *it;
            break;
        }
        auto* item = dynamic_cast<hx::MenuItem*>(*it);
        const auto* menu = item ? dynamic_cast<const hx::Menu*>(item->getParent()) : nullptr;
        if (!menu || !menu->isReachable() || !item->isEnabled()) continue;
        const hx::Rect box = qv_focusBox(item);
        if (coversScreen(box, screen)) break;  // a blocker: nothing below takes a finger
        const hx::Vec2 centre{box.midX(), box.midY()};
        if (screen.contains(centre) && insideScrollView(item, centre)) layer.buttons.push_back(item);
    }
    sortInReadingOrder(layer.buttons);
    return layer;
}

namespace {

// [SECTION] Moving the ring

// The largest button; the first in reading order among equals.
hx::MenuItem* defaultButton(const std::vector<hx::MenuItem*>& buttons) {
    hx::MenuItem* best = nullptr;
    float bestArea = -1;
    for (hx::MenuItem* b : buttons) {
        const hx::Rect box = qv_focusBox(b);
        const float area = box.size.width * box.size.height;
        if (area <= bestArea + 0.5f) continue;
        best = b;
        bestArea = area;
    }
    return best;
}

hx::Vec2 directionOf(hx::KeyCode key) {
    switch (key) {
        case hx::KeyCode::Left: return {-1, 0};
        case hx::KeyCode::Right: return {1, 0};
        case hx::KeyCode::Up: return {0, 1};
        default: return {0, -1};
    }
}

// The nearest button whose centre lies ahead in the direction of the key; a
// button off the line counts twice its sideways distance. Null when none.
hx::MenuItem* nearestToward(hx::MenuItem* from, hx::KeyCode key, const std::vector<hx::MenuItem*>& buttons) {
    const hx::Vec2 dir = directionOf(key), c = centreOf(from);
    hx::MenuItem* best = nullptr;
    float bestCost = 0;
    for (hx::MenuItem* b : buttons) {
        const hx::Vec2 d = centreOf(b) - c;
        const float ahead = d.x * dir.x + d.y * dir.y;
        if (b == from || ahead < 1) continue;
        const float cost = ahead + 2 * std::fabs(d.x * dir.y - d.y * dir.x);
        if (best && cost >= bestCost) continue;
        best = b;
        bestCost = cost;
    }
    return best;
}

hx::MenuItem* nextInReadingOrder(hx::MenuItem* from, const std::vector<hx::MenuItem*>& buttons) {
    const auto it = std::find(buttons.begin(), buttons.end(), from);
    return buttons[(static_cast<size_t>(it - buttons.begin()) + 1) % buttons.size()];
}

// A navigation key on the scene's buttons; true when the ring used it.
bool moveRing(hx::Scene* scene, const std::vector<hx::MenuItem*>& buttons, hx::KeyCode key) {
    if (buttons.empty()) return false;
    QVFocusRing* ring = QVFocusRing::of(scene, true);
    hx::MenuItem* focused = qv_keyFocusGetFocused(scene);
    if (!focused || std::find(buttons.begin(), buttons.end(), focused) == buttons.end()) {
        ring->showOn(defaultButton(buttons));  // the first key shows where the ring is
        return true;
    }
    if (key == hx::KeyCode::Enter || key == hx::KeyCode::Space) {
        auto* menu = dynamic_cast<hx::Menu*>(focused->getParent());
        if (menu) menu->pressItem(focused);
        return true;
    }
    hx::MenuItem* next = key == hx::KeyCode::Tab ? nextInReadingOrder(focused, buttons) : nearestToward(focused, key, buttons);
    if (next) ring->showOn(next);
    return true;
}

// [SECTION] The listener

struct Listeners {
    hx::RefPtr<hx::EventListenerKeyboard> keys;
    hx::RefPtr<hx::EventListenerTouchOneByOne> touches;  // sees every touch first, takes none
    std::map<hx::KeyCode, hx::RefPtr<hx::Node>> held;    // the receiver that took each key still down
};

Listeners& listeners() {
    static Listeners l;
    return l;
}

constexpr int kKeyPriority = 2;        // after the Back key's listener; the receivers' are fixed too
constexpr int kTouchPriority = -2000;  // before every other touch listener

bool isNavigation(hx::KeyCode k) {
    return k == hx::KeyCode::Tab || k == hx::KeyCode::Left || k == hx::KeyCode::Right || k == hx::KeyCode::Up ||
           k == hx::KeyCode::Down || k == hx::KeyCode::Enter || k == hx::KeyCode::Space;
}

// The scene the keys act on: none while a transition plays or a change is pending.
hx::Scene* keyScene() {
    hx::Director& d = hx::Director::instance();
    hx::Scene* s = d.getRunningScene();
    if (!s || s->isTransition() || d.getNextScene()) return nullptr;
    return s;
}

bool toReceiver(hx::Node* node, hx::KeyCode key) {
    auto* receiver = dynamic_cast<QVKeyReceiver*>(node);
    if (!receiver || !receiver->onKeyQV(key, true)) return false;
    listeners().held[key] = node;
    return true;
}

bool onPressed(hx::KeyCode key) {
    hx::Scene* scene = keyScene();
    if (!scene || key == hx::KeyCode::Back) return false;
    const QVKeyLayer layer = qv_keyFocusLayer(scene);
    const bool ringUses = key == hx::KeyCode::Tab || (key == hx::KeyCode::Enter && qv_keyFocusGetFocused(scene));
    if (layer.receiver && !(ringUses && !layer.buttons.empty())) {
        qv_keyFocusHide(scene);
        return toReceiver(layer.receiver, key);
    }
    return isNavigation(key) && moveRing(scene, layer.buttons, key);
}

bool onReleased(hx::KeyCode key) {
    auto& held = listeners().held;
    const auto it = held.find(key);
    if (it == held.end()) return false;
    const hx::RefPtr<hx::Node> node = it->second;
    held.erase(it);
    auto* receiver = dynamic_cast<QVKeyReceiver*>(node.get());
    return receiver && receiver->onKeyQV(key, false);
}

}  // namespace

hx::MenuItem* qv_keyFocusGetFocused(hx::Scene* scene) {
    QVFocusRing* ring = QVFocusRing::of(scene, false);
    return ring && ring->isVisible() ? ring->getItem() : nullptr;
}

void qv_keyFocusHide(hx::Scene* scene) {
    if (QVFocusRing* ring = QVFocusRing::of(scene, false)) ring->hide();
}

void qv_keyFocusInstall() {
    if (qv_keyFocusIsInstalled()) return;
    Listeners& l = listeners();
    l.keys = hx::EventListenerKeyboard::create();
    l.keys->onKeyPressed = [](hx::KeyCode k, hx::Event* e) {
        if (onPressed(k)) e->stopPropagation();
    };
    l.keys->onKeyReleased = [](hx::KeyCode k, hx::Event* e) {
        if (onReleased(k)) e->stopPropagation();
    };
    l.touches = hx::EventListenerTouchOneByOne::create();
    l.touches->onTouchBegan = [](hx::Touch*, hx::Event*) {
        qv_keyFocusHide(hx::Director::instance().getRunningScene());
        return false;
    };
    hx::EventDispatcher& events = hx::EventDispatcher::instance();
    events.addEventListenerWithFixedPriority(l.keys.get(), kKeyPriority);
    events.addEventListenerWithFixedPriority(l.touches.get(), kTouchPriority);
}

void qv_keyFocusUninstall() {
    Listeners& l = listeners();
    if (l.keys) hx::EventDispatcher::instance().removeEventListener(l.keys.get());
    if (l.touches) hx::EventDispatcher::instance().removeEventListener(l.touches.get());
    l = Listeners{};
}

bool qv_keyFocusIsInstalled() { return listeners().keys && listeners().keys->isRegistered(); }
