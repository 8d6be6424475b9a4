// The framework's side of the Java bridge: GBK texts in, UTF-8 to the
// installed backend; the never-rate marks, the publisher's pages, the
// screenshot share and the calls the Java side makes back.

#include "qvframework/bridge.h"

#include "engine/image.h"             // Required for: hx::Image (the shared screenshot)
#include "engine/user_default.h"      // Required for: hx::UserDefault (never-rate marks)
#include "platform/desktop_bridge.h"  // Required for: DesktopBridge (the default backend)
#include "qvcore/encoding.h"          // Required for: qv_base64DecodeString
#include "qvcore/log.h"               // Required for: __QVLOG, qv_msgBox, qv_osSetMsgBoxSink
#include "qvcore/text.h"              // Required for: qv_gbkToUtf8, qv_utf8ToGbk, qv_wcharToUtf8
#include "qvframework/snapshot.h"     // Required for: qv_snapShootImage
#include "qvframework/startup.h"      // Required for: the configuration getters, qv_myScheduler

namespace {

// A publisher account: the marker (a word between dots) that its
// application identifiers hold, its developer page and its privacy page.
struct Publisher {
    // Has to be written in lower case: findPublisher lowers the application identifier before
    // searching it, but not the marker. The dots on both sides make it match a whole word only, so
    // "com.hexpop.game" matches and "com.hexpopper.game" does not.
    const char* marker;
    const char* moreApps;
    const char* privacy;
};

// Searched from the top and the first match wins, so the order would matter only for an identifier
// that holds two markers.
constexpr Publisher kPublishers[] = {
    {".hexpop.", "https://play.google.com/store/apps/developer?id=Hexpop+Studio", "https://hexpop.github.io/privacy.html"},
    {".pelloria.", "https://play.google.com/store/apps/developer?id=Pelloria+Games", "https://hexpop.github.io/privacy.html"},
};

// Starts with the slash because it is appended directly to the SD card path: "/sdcard" becomes
// "/sdcard/_screen_.jpg".
constexpr char kShareFile[] = "/_screen_.jpg";
constexpr char kNeverRateSuffix[] = "NeverRate";

struct BridgeState {
    // Owned here. It is null until the first install, and qv_bridgeBackend fills it on demand.
    std::unique_ptr<PlatformBridge> backend;
    std::string moreAppsUrl;     // from the backend's application identifier
    bool moreAppsFound = false;  // moreAppsUrl was looked up for this backend
    bool routingBoxes = false;
    // The sink that was in place before routing began. It means something only while routingBoxes
    // is true, and is put back when routing ends.
    QVMsgBoxSink previousSink;
};

// Built on the first call, so the bridge can be used whatever the order in which other static
// objects are initialised.
BridgeState& state() {
    static BridgeState s;
    return s;
}

// The publisher whose marker occurs in the application identifier, or null.
const Publisher* findPublisher() {
    // Asks the backend for the identifier at each call, so a newly installed backend is taken into
    // account at once.
    const std::string id = qv_stringToLower(qv_wcharToUtf8(qv_platform_get_app_id()));
    for (const Publisher& p : kPublishers) {
        if (id.find(p.marker) != std::string::npos) return &p;
    }
    return nullptr;
}

// The version is part of the key, so a mark set under "1.2" is stored as "1.2NeverRate" and does
// not silence the prompt in "1.3".
std::string neverRateKey() { return qv_wcharToUtf8(qv_platform_get_app_version()) + kNeverRateSuffix; }

// A null text reaches the backend as an empty one.
std::string fromGbk(const char* text) { return text ? qv_gbkToUtf8(text) : std::string(); }

// A configuration value unscrambled, as the Java side wants it (UTF-8).
std::string unscrambled(const char* value) { return qv_gbkToUtf8(qv_base64DecodeString(value ? value : "")); }

// Fills the table of calls that the Java side makes into the game. Each entry looks up the
// scheduler or the configuration value when it is called, not now, so installing before the
// scheduler exists does no harm: pause and resume then do nothing.
void installNatives() {
    PlatformBridgeNatives& n = platform_bridgeNatives();
    n.pause = [] {
        if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(true);
    };
    n.resume = [] {
        if (MyScheduler* s = qv_myScheduler()) s->setLoopPaused(false);
    };
    n.firstAdAppId = [] { return unscrambled(qv_get_cb_key()); };
    n.firstAdSignature = [] { return unscrambled(qv_get_cb_sign()); };
    n.secondAdUnitId = [] { return unscrambled(qv_get_admob_key()); };
    n.neverRate = [] { qv_setNeverRate(); };
}

void routeMessageBoxes(bool on) {
    BridgeState& s = state();
    // Without this test a second switch-on would save our own sink as the previous one, and
    // switching off could no longer restore the real one.
    if (on == s.routingBoxes) return;
    if (on) {
        // The sink fetches the backend for each box instead of capturing it, so it holds no
        // pointer to a backend that may be replaced.
        s.previousSink = qv_osSetMsgBoxSink([](const std::wstring& title, const std::wstring& text) {
            qv_bridgeBackend().msgBox(qv_wcharToUtf8(title), qv_wcharToUtf8(text));
        });
    } else {
        qv_osSetMsgBoxSink(s.previousSink);
        s.previousSink = nullptr;
    }
    s.routingBoxes = on;
}

// Converts the arguments one for one and in order; an empty list stays empty.
std::vector<std::string> toUtf8(const std::vector<std::wstring>& args) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const std::wstring& a : args) out.push_back(qv_wcharToUtf8(a));
    return out;
}

std::wstring factOf(PlatformFact fact) { return qv_utf8ToWchar(qv_bridgeBackend().fact(fact)); }

void forgetMoreAppsUrl() {
    state().moreAppsUrl.clear();
    state().moreAppsFound = false;
}

}  // namespace

// [SECTION] The backend
void qv_bridgeInstall(std::unique_ptr<PlatformBridge> backend) {
    // Gives the old sink back before the backend changes. The new backend then decides afresh,
    // below, whether boxes are routed to it.
    routeMessageBoxes(false);
    state().backend = std::move(backend);
    forgetMoreAppsUrl();  // the next backend may report another application identifier
    // Installing null leaves no backend; the next qv_bridgeBackend call then creates the desktop
    // one.
    if (!state().backend) return;
    installNatives();
    routeMessageBoxes(state().backend->routesMessageBoxes());
}

PlatformBridge& qv_bridgeBackend() {
    // Does not recurse: the install stores the new backend before anything in it asks for the
    // current one.
    if (!state().backend) qv_bridgeInstall(std::make_unique<DesktopBridge>());
    return *state().backend;
}

void qv_bridgeUninstall() {
    routeMessageBoxes(false);
    state().backend.reset();
    forgetMoreAppsUrl();
    // An empty table drops the calls set by installNatives, so none of them stays behind without a
    // backend.
    platform_bridgeNatives() = PlatformBridgeNatives{};
}

// [SECTION] Dialogs and pages
void qv_osRate(const char* appName, const char* appUrl) { qv_bridgeBackend().rate(fromGbk(appName), fromGbk(appUrl)); }

void qv_osShowRate() { qv_osRate(qv_get_app_name(), qv_get_app_url()); }

// True until qv_setNeverRate has stored its mark for the running version; a missing mark counts as
// "not refused".
bool qv_isNeedRate() { return !hx::UserDefault::instance().getBoolForKey(neverRateKey(), false); }

void qv_setNeverRate() {
    hx::UserDefault& store = hx::UserDefault::instance();
    store.setBoolForKey(neverRateKey(), true);
    // Flushed here, so that the refusal does not depend on some later store being flushed.
    store.flush();
}

void qv_osConfirmURL(const char* title, const char* text, const char* url, const char* yes, const char* no) {
    qv_bridgeBackend().confirmUrl(fromGbk(title), fromGbk(text), fromGbk(url), fromGbk(yes), fromGbk(no));
}

void qv_osOpenURL(const char* url) { qv_bridgeBackend().openUrl(fromGbk(url)); }

// Always does a fresh lookup, whereas qv_osMoreAppsURL keeps the result.
void qv_osCreateMoreAppsURL() {
    const Publisher* p = findPublisher();
    state().moreAppsUrl = p ? p->moreApps : "";
    // Set even when no publisher was found, so that qv_osMoreAppsURL shows the error box once per
    // backend and not at each call.
    state().moreAppsFound = true;
    if (!p) qv_msgBox("error", "invalid app id, can't get moreapps url");
}

// The reference is to the stored text itself: installing or removing a backend empties it, so copy
// the text if it has to outlive that.
const std::string& qv_osMoreAppsURL() {
    if (!state().moreAppsFound) qv_osCreateMoreAppsURL();
    return state().moreAppsUrl;
}

void qv_osShowMoreApps() {
    const std::string& url = qv_osMoreAppsURL();
    if (url.empty()) {
        __QVLOG(__FILE__, __LINE__)("no more-apps page (the app id has no publisher marker)");
        return;
    }
    // Passed on unconverted, unlike in qv_osOpenURL: the address comes from the table above and
    // not from a GBK text.
    qv_bridgeBackend().openUrl(url);
}

void qv_adShowMoreApps() { qv_osShowMoreApps(); }

// The publisher is looked up at each call and nothing is kept, so an unknown identifier brings up
// the box every time.
void qv_show_privacypolicy() {
    const Publisher* p = findPublisher();
    if (!p) {
        qv_msgBox("Invalid App ID", "Invalid App ID");
        return;
    }
    qv_bridgeBackend().openUrl(p->privacy);
}

// [SECTION] Sharing and the SD card
std::string qv_shareText(const std::string& appName, const std::string& appUrl) {
    // The fixed words are plain ASCII, so the result stays in the encoding of the two arguments;
    // qv_osShareScreen later takes it as GBK.
    return "Check out " + appName + " on Google Play! " + appUrl;
}

void qv_shareScreen() {
    qv_call_callback();
    qv_osShareScreen(qv_shareText(qv_get_app_name(), qv_get_app_url()).c_str());
}

void qv_shareScreenText(const char* text) { qv_osShareScreen(text); }

void qv_osShareScreen(const char* text) {
    PlatformBridge& backend = qv_bridgeBackend();
    // Tested before the snapshot is taken, since the picture has nowhere to go without a card.
    if (!backend.hasSDCard()) {
        qv_msgBox("Need SDCard", "Need SDCard");
        return;
    }
    hx::Image* image = qv_snapShootImage(true);
    const std::string path = backend.sdCardPath() + kShareFile;  // UTF-8
    // Covers both a snapshot that gave no image and a file that could not be written; either way
    // the backend is not called, so no stale or absent file is offered.
    if (!image || !image->saveToFile(path, true)) {
        __QVUTF8LOG(__FILE__, __LINE__)("the screenshot could not be written to %s; nothing is shared", path.c_str());
        return;
    }
    // Only the text is converted; the path is UTF-8 already and a second conversion would spoil
    // it.
    backend.shareScreen(fromGbk(text), path);
}

bool qv_androidHasSDCard() { return qv_bridgeBackend().hasSDCard(); }

// In GBK like the framework's other narrow texts, so it differs from the backend's own UTF-8 path
// when the path is not plain ASCII.
std::string qv_androidGetSDCard() { return qv_utf8ToGbk(qv_bridgeBackend().sdCardPath()); }

// [SECTION] Interstitials
void qv_osShowCB() { qv_bridgeBackend().showAd(0); }
// Service numbers have to agree across show, can-show and is-showing: 0 is the CB service, 1 the
// Admob one.
void qv_osShowAdmob() { qv_bridgeBackend().showAd(1); }
bool qv_osCanShowCB() { return qv_bridgeBackend().canShowAd(0); }
bool qv_osCanShowAdmob() { return qv_bridgeBackend().canShowAd(1); }
bool qv_osIsShowingChartboost() { return qv_bridgeBackend().isShowingAd(0); }
bool qv_osIsShowingAdmob() { return qv_bridgeBackend().isShowingAd(1); }

// [SECTION] Facts
std::wstring qv_platform_get_app_id() { return factOf(PlatformFact::AppId); }
// Facts are fetched from the backend at each call and not cached here, so a value that changes,
// such as the time, is current.
std::wstring qv_platform_get_device_id() { return factOf(PlatformFact::DeviceId); }
std::wstring qv_platform_get_app_version() { return factOf(PlatformFact::AppVersionName); }
std::wstring qv_platform_get_app_title() { return factOf(PlatformFact::AppTitle); }
std::wstring qv_platform_get_os_type() { return factOf(PlatformFact::OsType); }
std::wstring qv_platform_get_os_version() { return factOf(PlatformFact::OsVersion); }
std::wstring qv_platform_get_device_model() { return factOf(PlatformFact::ModelType); }
std::wstring qv_platform_get_exe_file() { return factOf(PlatformFact::ExeFile); }
std::wstring qv_platform_get_localeweekday() { return factOf(PlatformFact::LocaleWeekDay); }
std::wstring qv_platform_get_lang() { return factOf(PlatformFact::Language); }
std::wstring qv_platform_get_country() { return factOf(PlatformFact::Country); }
std::wstring qv_platform_get_timezone_minute() { return factOf(PlatformFact::TimezoneMinute); }
std::wstring qv_platform_get_localedate() { return factOf(PlatformFact::LocaleDate); }
std::wstring qv_platform_get_localetime() { return factOf(PlatformFact::LocaleTime); }
std::wstring qv_platform_get_device_manufacturer() { return factOf(PlatformFact::Manufacturer); }

// [SECTION] Generic calls
bool qv_callJavaBool(const char* name, const std::vector<std::wstring>& args) {
    // A null name is sent as an empty one, because a std::string must not be built from a null
    // pointer.
    return qv_bridgeBackend().callBool(name ? name : "", toUtf8(args));
}

void qv_callJavaVoid(const char* name, const std::vector<std::wstring>& args) {
    qv_bridgeBackend().callVoid(name ? name : "", toUtf8(args));
}

std::wstring qv_callJavaString(const char* name, const std::vector<std::wstring>& args) {
    return qv_utf8ToWchar(qv_bridgeBackend().callString(name ? name : "", toUtf8(args)));
}
