// qvframework/startup.h - framework start-up, the capped scheduler, the
// lifecycle hooks and the application's configuration
//
// qv_init() runs once, first thing at launch, before the first scene: a text
// self-test (warns only), the framework's file backend on the engine and its
// sprite-sheet reader for every sheet the engine loads, the start-up sound,
// the version line "V3.406" in the log, one finger at a time, the engine-build
// check (a mismatch ends the process, status 0), the records of every sheet
// of the resource list, MyScheduler as the engine's scheduler, RGBA4444
// textures, the background/foreground hooks (loop, music and sound pause; an ad on
// return), the design resolution, the INI start-up check, the Back key
// listener and the first heartbeat. A second call does nothing.
//
// The heartbeat and the ad request belong to the network module; they reach
// start-up through two seams that do nothing until connected:
//   qv_startupSetHeartbeat([] { qv_httpSendHeartBeat(); });
//   qv_startupSetForegroundAd([] { qv_adShowAdEx(false, true, true, true); });
//
// The application's configuration: the game defines qv_callback(), which calls
// qv_set_share_url_android() and qv_set_android_admob(); the getters run it
// once (qv_call_callback) and check it. The library's own qv_callback() is a
// weak one that sets nothing (every identifier then gets its message box).
//
// Dependencies: engine (director, scheduler, events, textures, audio),
// qvcore (log, message boxes, INI, texts), resource_files, sprite_sheet,
// geometry, back_key. Main thread only.
#pragma once

#include <functional>  // Required for: std::function (hooks and seams)
#include <string>      // Required for: std::string (the engine's version text)
#include <vector>      // Required for: std::vector (the exit functions)

#include "engine/ref.h"        // Required for: hx::Ref (__QVHookClass)
#include "engine/scheduler.h"  // Required for: hx::Scheduler (MyScheduler)

// [SECTION] Start-up
inline constexpr const char* QV_ENGINE_BUILD_TEXT = "hxengine 1.0 / QV V3.406";  // the engine build that goes with this framework
inline constexpr const char* QV_TEST_TEXT_FORMAT = "\xd6\xd0\xce\xc4%d%s";  // 中文%d%s: the self-test's GBK format
inline constexpr const char* QV_TEST_TEXT_RESULT =
    "\xd6\xd0\xce\xc4"
    "100_OK";  // 中文100_OK: what it must give (10 bytes)

void qv_init();              // framework start-up (see the file comment); only the first call has an effect
bool qv_isInitialised();     // qv_init has set its flag
bool qv_textSelfTest();      // step 2 alone: true when sprintf keeps GBK bytes; false shows "Invalid NDK"
bool qv_engineBuildCheck();  // step 8 alone: true when the engine's text is QV_ENGINE_BUILD_TEXT; else the box "换库需要换全" and the exit (status 0)
void qv_multiTouchSetEnabled(bool on);  // the engine's multi-touch switch (qv_init turns it off)

// [SECTION] Seams (the network module, tests)
void qv_startupSetHeartbeat(std::function<void()> fn);     // qv_init's last step; empty: nothing is sent
void qv_startupSetForegroundAd(std::function<void()> fn);  // asked on every return to the foreground; empty: nothing
void qv_startupSetEngineVersion(std::function<std::string()> fn);  // FOR TESTS: the engine's version text; empty: the engine's own
void qv_startupSetExit(std::function<void(int)> fn);  // FOR TESTS: how a fatal start-up fault ends the process; empty: std::exit
void qv_startupSetEndApplication(std::function<void()> fn);  // FOR TESTS: how a version mismatch ends the application; empty: the director's end()
void qv_startupEndApplication();                             // ends the application the way the last seam says
void qv_startupExit(int status);                             // ends the process the way the seam says
std::string qv_engineVersionText();  // the engine build's version text (through the seam)
void qv_startupShutdown();  // undoes qv_init at the application's shut-down: the Back listener goes; the flag, seams, exit-hook arming and configuration are forgotten, so a later qv_init starts afresh

// [SECTION] The scheduler with the capped step
// A step above kMaxStep seconds (a stall, a pause, the return from the
// background) runs as one nominal frame of kNominalStep instead, so timers
// and actions never jump. While the loop is paused (background) a step runs
// nothing.
class MyScheduler : public hx::Scheduler {
public:
    static constexpr float kMaxStep = 0.2f;           // seconds; a step of exactly 0.2 s runs unchanged
    static constexpr float kNominalStep = 1.0f / 60;  // seconds, what a longer step counts as

    static MyScheduler* create();                              // autoreleased
    void update(float dt) override;                            // capped step, time scale applied
    void setLoopPaused(bool paused) { loopPaused_ = paused; }  // the background's pause of the frame loop
    bool isLoopPaused() const { return loopPaused_; }
    static float cappedStep(float dt);  // dt, or kNominalStep when dt > kMaxStep

private:
    bool loopPaused_ = false;
};
MyScheduler* qv_myScheduler();  // the engine's scheduler when it is a MyScheduler, else null

// [SECTION] Lifecycle hooks
void qv_hookAtEnterBackground(std::function<void()> fn);  // runs fn on every "event_come_to_background"; never removed; in order of registration
void qv_hookAtEnterForeground(std::function<void()> fn);  // the same on "event_come_to_foreground"
void qv_hookAtExit(std::function<void()> fn);  // runs fn once when the engine shuts down, in the order of the calls; after the shutdown: dropped

// The holder of the exit functions: one per process, kept alive by a paused
// schedule on the engine's scheduler; destroyed when the engine drops its
// schedules at shutdown, it then runs the functions in order.
class __QVHookClass : public hx::Ref {
public:
    static __QVHookClass* instance();  // the live holder, or null (before the first hook, after the shutdown)
    void add(std::function<void()> fn) { hooks_.push_back(std::move(fn)); }
    ~__QVHookClass() override;  // forgets the process-wide pointer, then runs the hooks in order

private:
    friend void qv_hookAtExit(std::function<void()> fn);
    __QVHookClass() = default;
    std::vector<std::function<void()>> hooks_;
};

// [SECTION] The application's configuration
void qv_callback();       // supplied by the application: the qv_set_* calls below
void qv_call_callback();  // first call only: more-apps address, qv_callback(), the checks of the three identifiers
void qv_set_share_url_android(const char* title, const char* url);  // url must contain "details?id=", else the box "ERROR" and the old values stay
void qv_set_share_url_iphone(const char* title, const char* url);  // another platform's: ignored
void qv_set_android_admob(const char* key, const char* sign);  // the first ad service's application key and signature
void qv_set_iphone_admob(const char* key, const char* sign);   // another platform's: ignored
const char* qv_get_app_name();                                 // the title; "游戏名称" while none is stored
const char* qv_get_app_url();                                  // the store page; "游戏网址" while none is stored
const char* qv_get_cb_key();                                   // the first ad service's key, or ""
const char* qv_get_cb_sign();                                  // its signature, or ""
const char* qv_get_admob_key();                                // the second ad service's unit, fixed in the library
