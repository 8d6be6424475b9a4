// The application object and the game's configuration for the framework.
//
// The heartbeat and the foreground ad request are the network module's; the
// application ties them into start-up before qv_init, which sends the first
// heartbeat as its last step and asks for an ad on every return to the
// foreground.
#include "screens/app_delegate.h"

#include "engine/director.h"          // Required for: hx::Director (frame interval, first scene)
#include "play/play_routes.h"         // Required for: play_routes (cleared at shut-down)
#include "qvframework/ad_policy.h"    // Required for: qv_adShowAdEx (the foreground ad)
#include "qvframework/heartbeat.h"    // Required for: qv_httpSendHeartBeat
#include "qvframework/iap.h"          // Required for: qv_iapSetStore (the store goes first at shut-down)
#include "qvframework/scene_stack.h"  // Required for: qv_setNewestSceneForMenu
#include "qvframework/startup.h"      // Required for: qv_init, qv_startupShutdown, the seams, MyScheduler, qv_set_*
#include "qvwidgets/key_focus.h"      // Required for: qv_keyFocusInstall (menus from the keyboard)
#include "qvwidgets/sound_player.h"   // Required for: QVPlayer (the two switches)
#include "screens/game_buy.h"         // Required for: GameBuy::stampClock (the heart clock)
#include "screens/game_main.h"        // Required for: GameMain (the first scene)
#include "screens/screen_nav.h"       // Required for: screens_installPlayRoutes
#include "state/game_data.h"          // Required for: GameData (sound, music)

namespace {

constexpr double kFrameInterval = 1.0 / 60;  // seconds

// The game's title and store page, as shared texts name them.
constexpr const char* kAppName = "Hexpop";
constexpr const char* kAppUrl = "https://play.google.com/store/apps/details?id=org.hexpop.game";
// The first ad service's application identifier and signature, in their
// encoded text form (qv_base64EncodeString of the text: 32 and 56 characters). The desktop
// game shows no real ads: these encode stand-ins ("hexpop-desktop-app-id-00",
// "hexpop-desktop-standin-app-signature-00000"); no account lives in the program.
constexpr const char* kAdKey = "b3mZnqq4gsbU7/QKEiDqK0dUHmdvRVVi";
constexpr const char* kAdSign = "b3mZnqq4gsbU7/QKEiDqPUtFX2J0hlKTr7yG2dzn+/sbKTMzCBglMj9M";

}  // namespace

void qv_callback() {
    qv_set_share_url_android(kAppName, kAppUrl);
    qv_set_android_admob(kAdKey, kAdSign);
}

void AppDelegate::installSoundSwitches() {
    QVPlayer::getInstance()->setSoundEnableFunc([] { return GameData::getInstance()->sound != 0; });
    QVPlayer::getInstance()->setMusicEnableFunc([] { return GameData::getInstance()->music != 0; });
}

QVScene* AppDelegate::firstScene() { return GameMain::createScene(); }

bool AppDelegate::applicationDidFinishLaunching() {
    qv_startupSetHeartbeat([] { qv_httpSendHeartBeat(); });
    qv_startupSetForegroundAd([] { qv_adShowAdEx(false, true, true, true); });
    qv_init();
    qv_keyFocusInstall();  // menus and dialogs from the keyboard, after the Back key's listener
    screens_installPlayRoutes();
    installSoundSwitches();
    hx::Director& d = hx::Director::instance();  // always has its view; it shows no frame statistics
    d.setAnimationInterval(kFrameInterval);
    QVScene* menu = firstScene();
    GameBuy::stampClock();
    d.runWithScene(menu);
    qv_setNewestSceneForMenu(menu);  // the first scene comes without a scene-stack call
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(true);
}

void AppDelegate::applicationWillEnterForeground() {
    if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(false);
}

AppDelegate::~AppDelegate() { applicationWillTerminate(); }

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;
    qv_iapSetStore(nullptr);
    hx::Director& d = hx::Director::instance();
    d.endNow();
    GameData::writePending();
    d.shutdown();
    qv_startupShutdown();
    play_routes() = PlayRoutes{};
    qv_setNewestSceneForMenu(nullptr);
    GameData::purgeInstance();
}
