// Lifecycle hooks: background and foreground listeners, and the exit
// functions held by __QVHookClass.
//
// The exit holder's lifetime. The scheduler keeps the holder alive through a
// paused schedule whose callback owns a share of it; when the director ends it
// drops that schedule (an end hook registered with the first exit function),
// and Director::reset drops every schedule. The last share does not release
// the holder on the spot, inside the scheduler's list update: it hands it to
// the autorelease pool, which the director drains at the end of its shutdown,
// so the exit functions run after the scenes are gone and may touch the
// scheduler freely.
#include <memory>  // Required for: std::shared_ptr (the schedule's share of the holder)

#include "engine/director.h"          // Required for: hx::Director (scheduler, end hooks)
#include "engine/event_dispatcher.h"  // Required for: hx::EventListenerCustom, the two event names
#include "qvframework/startup.h"
#include "startup_internal.h"  // Required for: qv_startupHooksReset

namespace {

constexpr const char* kHookKey = "__QVHookClass";
constexpr float kHookInterval = 1.0f;  // seconds; never fires (paused)
constexpr int kHookPriority = 1;       // fixed priority of the lifecycle listeners; order of adding among them

__QVHookClass* g_hooks = nullptr;  // the live holder (not owned)
bool g_hooksMade = false;          // the first qv_hookAtExit has run

// Hands the holder to the autorelease pool when the schedule's last copy goes.
struct HookShare {
    __QVHookClass* holder;
    ~HookShare() { holder->autorelease(); }
};

void addLifecycleListener(const char* event, std::function<void()> fn) {
    auto* l = hx::EventListenerCustom::create(event, [fn = std::move(fn)](hx::EventCustom*) { fn(); });
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(l, kHookPriority);
}

}  // namespace

void qv_hookAtEnterBackground(std::function<void()> fn) {
    addLifecycleListener(hx::kEventComeToBackground, std::move(fn));
}
void qv_hookAtEnterForeground(std::function<void()> fn) {
    addLifecycleListener(hx::kEventComeToForeground, std::move(fn));
}

__QVHookClass* __QVHookClass::instance() { return g_hooks; }

__QVHookClass::~__QVHookClass() {
    g_hooks = nullptr;
    for (auto& fn : hooks_) fn();
}

void qv_hookAtExit(std::function<void()> fn) {
    if (!g_hooksMade) {
        g_hooksMade = true;
        g_hooks = new __QVHookClass();  // one reference: the schedule's share below
        std::shared_ptr<HookShare> share(new HookShare{g_hooks});
        hx::Director& d = hx::Director::instance();
        d.getScheduler()->schedule([share](float) {}, g_hooks, kHookInterval, true, kHookKey);
        __QVHookClass* target = g_hooks;
        d.addEndHook([target] { hx::Director::instance().getScheduler()->unschedule(kHookKey, target); });
    }
    if (g_hooks) g_hooks->add(std::move(fn));
}

void qv_startupHooksReset() {
    g_hooksMade = false;
    // A holder still alive stays scheduled and runs its functions at its end.
}
