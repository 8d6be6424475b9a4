/*
 * Puts the queued message boxes on screen one at a time, over whichever scene is running. A frame
 * hook looks at the pending queue; when no box is up and a scene runs, it builds a panel from the
 * front entry and attaches it. A tap ends the box through closeBox, and a later frame brings the
 * next one. The panel and its tap listener sit in two globals that are set and cleared together.
 */
#include "platform/message_box_overlay.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/host.h"
#include "engine/label_ttf.h"
#include "engine/scene.h"
#include "platform/message_box.h"

namespace {

constexpr int kOverlayZ = 1 << 20;                 // above everything a screen draws
hx::RefPtr<hx::Node> g_panel;                      // the box on screen, or null
hx::RefPtr<hx::EventListenerTouchOneByOne> g_tap;  // its tap, before every other listener

// The listener has a fixed priority and is not tied to the panel, so it must be removed by hand or
// it would go on swallowing taps. With no box up this does nothing.
void closeBox() {
    if (g_tap) hx::EventDispatcher::instance().removeEventListener(g_tap.get());
    if (g_panel) g_panel->removeFromParent();
    g_tap = nullptr;
    g_panel = nullptr;
}

// A dimmed full-screen layer with the title and the text; a tap closes it.
hx::Node* makePanel(const PlatformMessageBox& box) {
    const hx::Size win = hx::Director::instance().getWinSize();
    hx::LayerColor* panel = hx::LayerColor::create({0, 0, 0, 190});
    if (auto* title = hx::LabelTTF::create(box.title, "", 40, {win.width * 0.8f, 0}, hx::TextAlignment::Center)) {
        title->setPosition({win.width / 2, win.height * 0.65f});
        title->setColor({255, 220, 120});
        panel->addChild(title);
    }
    if (auto* text = hx::LabelTTF::create(box.text, "", 30, {win.width * 0.8f, 0}, hx::TextAlignment::Center)) {
        text->setPosition({win.width / 2, win.height * 0.45f});
        panel->addChild(text);
    }
    g_tap = hx::EventListenerTouchOneByOne::create();
    g_tap->setSwallowTouches(true);
    g_tap->onTouchBegan = [](hx::Touch*, hx::Event*) { return true; };
    g_tap->onTouchEnded = [](hx::Touch*, hx::Event*) { closeBox(); };
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(g_tap.get(), -1000);
    return panel;
}

void check() {
    if (g_panel && g_panel->getParent()) return;
    if (g_panel) closeBox();  // its scene went away
    std::deque<PlatformMessageBox>& pending = platform_pendingMessageBoxes();
    hx::Scene* scene = hx::Director::instance().getRunningScene();
    if (pending.empty() || !scene) return;
    // The entry leaves the queue once its panel is built, so a box whose scene goes away is not
    // shown again.
    g_panel = makePanel(pending.front());
    pending.pop_front();
    scene->addChild(g_panel.get(), kOverlayZ);
}

}  // namespace

void platform_msgBoxOverlayInstall(hx::Host& host) {
    host.addFrameHook(check);
    hx::Director::instance().addEndHook(closeBox);  // no box outlives the director
}

bool platform_msgBoxOverlayShowing() { return g_panel && g_panel->getParent(); }
