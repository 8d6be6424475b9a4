// Framework start-up: qv_init's steps in their order, the capped scheduler and
// the seams through which tests and the network module reach start-up.
//
// Order matters in two places. The initialised flag is set before the engine
// check, so a check that ends the process (or a test seam that returns) never
// runs start-up twice. MyScheduler replaces the engine's scheduler before any
// screen schedules anything: callbacks already on the old scheduler are not
// moved (the director moves only its action manager; the sound player
// re-registers itself on the scheduler it finds).
#include "qvframework/startup.h"

#include <cstdio>   // Required for: std::snprintf (the text self-test)
#include <cstdlib>  // Required for: std::exit
#include <cstring>  // Required for: std::strlen, std::strcmp

#include "engine/audio_engine.h"         // Required for: hx::AudioEngine (start-up sound, the background's pause)
#include "engine/director.h"             // Required for: hx::Director (scheduler, end)
#include "engine/event_dispatcher.h"     // Required for: hx::EventDispatcher (multi-touch switch)
#include "engine/file_utils.h"           // Required for: hx::FileUtils (the start-up sound's path)
#include "engine/texture.h"              // Required for: hx::Texture2D (default pixel format)
#include "qvcore/files.h"                // Required for: qv_fileEnumResource (the resource check)
#include "qvcore/ini.h"                  // Required for: qv_iniInit, qv_iniSetBuiltIn
#include "qvcore/text.h"                 // Required for: qv_utf8ToGbk, qv_gbkToUtf8
#include "qvcore/log.h"                  // Required for: __QVLOG2, qv_msgBox, qv_msgBoxUTF8
#include "qvframework/back_key.h"        // Required for: qv_backKeyInstall, qv_backKeyUninstall
#include "qvframework/geometry.h"        // Required for: qv_dsAutoSet
#include "qvframework/resource_files.h"  // Required for: qv_fileInstallEngineBackend
#include "qvframework/sprite_sheet.h"    // Required for: qv_gateInstallSheetLoader, qv_gateRegisterResourceSheets
#include "qvframework/version_check.h"   // Required for: QV_VERSION_MAJOR, QV_VERSION_MINOR
#include "startup_internal.h"            // Required for: qv_startupHooksReset, qv_startupConfigReset

namespace {

// Texts (GBK)
constexpr const char* kTxtEngineTitle = "\xbb\xbb\xbf\xe2\xd0\xe8\xd2\xaa\xbb\xbb\xc8\xab";  // 换库需要换全
// 引擎目录没有换成与框架库配套的版本：框架库 = V%d.%03d，引擎 = %s
constexpr const char* kTxtEngineText =
    "\xd2\xfd\xc7\xe6\xc4\xbf\xc2\xbc\xc3\xbb\xd3\xd0\xbb\xbb\xb3\xc9\xd3\xeb\xbf\xf2\xbc\xdc\xbf\xe2\xc5\xe4\xcc\xd7"
    "\xb5\xc4\xb0\xe6\xb1\xbe\xa3\xba\xbf\xf2\xbc\xdc\xbf\xe2 = V%d.%03d\xa3\xac\xd2\xfd\xc7\xe6 = %s";
constexpr const char* kStartSound = "nothing2play.wav";
constexpr const char* kResourceList = "qvfiles.dat";

struct Seams {
    std::function<void()> heartbeat;
    std::function<void()> foregroundAd;
    std::function<std::string()> engineVersion;
    std::function<void(int)> exit;
    std::function<void()> endApplication;
};

Seams& seams() {
    static Seams s;
    return s;
}

bool g_initialised = false;

void playStartSound() {
    const std::string path = hx::FileUtils::instance().fullPathForFilename(kStartSound);
    if (path.empty()) {
        __QVLOG(__FILE__, __LINE__)("start-up sound %s not found", kStartSound);
        return;
    }
    hx::AudioEngine::instance().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

// Without the resource list no sprite sheet is known and every screen is
// black: the player is told which file is wrong and how to mend it.
void checkResourceList() {
    bool named = false;
    qv_fileEnumResource([&named](const std::string&) { return named = true; });
    if (named) return;
    const bool missing = qv_fileGetResourceData(kResourceList).empty();
    qv_msgBoxUTF8("Damaged resources", "The resource list %s is %s, so the game has no pictures. Rebuild the resources: ./dev.sh build",
                  qv_gbkToUtf8(qv_fileGetResourcePath(kResourceList)).c_str(),
                  missing ? "missing (or the resource directory is empty)" : "damaged or lists nothing");
}

void installScheduler() {
    MyScheduler* s = MyScheduler::create();
    hx::Director::instance().setScheduler(s);  // the director holds it and moves its action manager onto it
}

void installLifecycleHooks() {
    qv_hookAtEnterBackground([] {
        if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(true);
        hx::AudioEngine::instance().pauseBackgroundMusic();
        hx::AudioEngine::instance().pauseAllEffects();  // a looping sound too: nothing is heard from the background
    });
    qv_hookAtEnterForeground([] {
        if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(false);
        hx::AudioEngine::instance().resumeBackgroundMusic();
        hx::AudioEngine::instance().resumeAllEffects();
        if (seams().foregroundAd) seams().foregroundAd();
    });
}

}  // namespace

// [SECTION] Start-up
void qv_init() {
    if (g_initialised) return;
    qv_textSelfTest();
    qv_fileInstallEngineBackend();
    qv_iniSetBuiltIn(QV_INI_DEFAULT_FILE, qv_utf8ToGbk(qv_builtInTuningUtf8));
    qv_gateInstallSheetLoader();
    playStartSound();
    __QVLOG2("V%d.%03d\n", QV_VERSION_MAJOR, QV_VERSION_MINOR);
    qv_multiTouchSetEnabled(false);
    g_initialised = true;
    if (!qv_engineBuildCheck()) return;  // only a test's exit seam comes back here
    checkResourceList();
    qv_gateRegisterResourceSheets();
    installScheduler();
    hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA4444);
    // The engine always has its view (the host made it); "My Game" has no place to go.
    installLifecycleHooks();
    qv_dsAutoSet();
    qv_iniInit();
    qv_backKeyInstall();
    if (seams().heartbeat) seams().heartbeat();
}

bool qv_isInitialised() { return g_initialised; }

bool qv_textSelfTest() {
    char out[64] = {};
    std::snprintf(out, sizeof out, QV_TEST_TEXT_FORMAT, 100, "_OK");
    if (std::strcmp(out, QV_TEST_TEXT_RESULT) == 0 && std::strlen(out) == 10) return true;
    qv_msgBox("Invalid NDK", "Need A NDK with CJK Support.");
    return false;
}

bool qv_engineBuildCheck() {
    const std::string reported = qv_engineVersionText();
    if (reported == QV_ENGINE_BUILD_TEXT) return true;
    qv_msgBox(kTxtEngineTitle, kTxtEngineText, QV_VERSION_MAJOR, QV_VERSION_MINOR, reported.c_str());
    qv_startupExit(0);
    return false;
}

void qv_multiTouchSetEnabled(bool on) { hx::EventDispatcher::instance().setMultipleTouchEnabled(on); }

// [SECTION] Seams
void qv_startupSetHeartbeat(std::function<void()> fn) { seams().heartbeat = std::move(fn); }
void qv_startupSetForegroundAd(std::function<void()> fn) { seams().foregroundAd = std::move(fn); }
void qv_startupSetEngineVersion(std::function<std::string()> fn) { seams().engineVersion = std::move(fn); }
void qv_startupSetExit(std::function<void(int)> fn) { seams().exit = std::move(fn); }
void qv_startupSetEndApplication(std::function<void()> fn) { seams().endApplication = std::move(fn); }

void qv_startupEndApplication() {
    if (seams().endApplication) seams().endApplication();
    else hx::Director::instance().end();
}

void qv_startupExit(int status) {
    if (seams().exit) seams().exit(status);
    else std::exit(status);
}

// The engine is built from the same tree as the framework and carries no
// version text of its own, so its build is the one this framework names;
// tests put another text in through the seam.
std::string qv_engineVersionText() {
    return seams().engineVersion ? seams().engineVersion() : std::string(QV_ENGINE_BUILD_TEXT);
}

void qv_startupShutdown() {
    qv_backKeyUninstall();
    g_initialised = false;
    seams() = Seams{};
    qv_startupHooksReset();
    qv_startupConfigReset();
}

// [SECTION] MyScheduler
MyScheduler* MyScheduler::create() { return hx::autoreleased(new MyScheduler(), true); }

float MyScheduler::cappedStep(float dt) { return dt > kMaxStep ? kNominalStep : dt; }

void MyScheduler::update(float dt) {
    if (loopPaused_) return;
    hx::Scheduler::update(cappedStep(dt));
}

MyScheduler* qv_myScheduler() { return dynamic_cast<MyScheduler*>(hx::Director::instance().getScheduler()); }
