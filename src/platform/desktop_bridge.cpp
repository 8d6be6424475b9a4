// The desktop backend of the Java bridge: in-game dialogs, the browser
// through xdg-open, a shareable pictures folder, facts from the host.
//
// Index of this file:
//   [SECTION] Dialogs
//   [SECTION] Addresses and sharing
//   [SECTION] Interstitials
//   [SECTION] Facts
//   [SECTION] Generic calls: the QVUtil methods this backend knows, by name

#include "platform/desktop_bridge.h"

#include <cstdlib>  // Required for: std::getenv
#include <fstream>  // Required for: std::ifstream
#include <random>   // Required for: std::random_device (fallback)
#include <sstream>  // Required for: std::ostringstream

#include "engine/director.h"          // Required for: hx::Director (running scene, scheduler)
#include "engine/event_dispatcher.h"  // Required for: hx::EventListenerTouchOneByOne
#include "engine/file_utils.h"        // Required for: hx::FileUtils (folders)
#include "engine/label_ttf.h"         // Required for: hx::LabelTTF
#include "engine/scene.h"             // Required for: hx::LayerColor, hx::Scene
#include "engine/user_default.h"      // Required for: hx::UserDefault (the device identifier)
#include "desktop_host.h"             // Required for: desktopHost_openUrl, desktopHost_facts
#include "platform/settings.h"        // Required for: platform_settings, platform_settingsIsHttpUrl
#include "qvcore/log.h"               // Required for: __QVUTF8LOG2, qv_osMsgBox, qv_timeGetLocal
#include "qvcore/text.h"              // Required for: qv_utf8ToWchar, qv_stringTrim

namespace {

constexpr int kTapPriority = -999;  // just after the message-box overlay's tap (-1000)
// Serves both as the key of the per-frame watch on the dialog and as the node name of its layer.
// closeDialog has to unschedule with the same key and target that showDialog scheduled with.
constexpr char kScheduleKey[] = "desktop_bridge_dialog";
// Indexed by the service number, so index 0 or 1 only; showAd checks the range before it uses the
// number directly.
const char* const kServiceNames[2] = {"first ad service (Chartboost)", "second ad service (AdMob)"};

// A file that cannot be opened yields an empty text, which findPicturesDir treats as having no
// entry.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "scheme://host" of an address, for log lines (paths and queries may carry tokens).
std::string urlForLog(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url.substr(0, url.find(':')) + ":...";
    // The search starts three characters past the scheme, so the slashes of "://" are not taken
    // for the start of the path.
    const size_t end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end) + (end == std::string::npos ? "" : "/...");
}

// Language and country from the POSIX locale variables ("zh_CN.UTF-8").
std::pair<std::string, std::string> localeParts() {
    // The first variable that is set and not empty wins, in the order POSIX gives them. An empty
    // LC_ALL therefore does not hide LANG.
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // Cuts the encoding and the modifier: "zh_CN.UTF-8" becomes "zh_CN" and then {"zh", "CN"},
    // while "de" gives {"de", ""}. The cut comes before the test for "C", so "C.UTF-8" also ends
    // up as English without a country.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {"en", ""};
    const size_t bar = locale.find('_');
    return {locale.substr(0, bar), bar == std::string::npos ? "" : locale.substr(bar + 1)};
}

// Pads to two places for dates and times: 7 gives "07", 12 gives "12".
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

hx::LabelTTF* makeLabel(const std::string& text, float size, float width, hx::Color3B color) {
    // The engine's label takes a font with Chinese glyphs for a text that needs one.
    hx::LabelTTF* label = hx::LabelTTF::create(text, "", size, {width, 0}, hx::TextAlignment::Center);
    // Callers place labels by their middle, in addButton as well as in buildDialogLayer.
    label->setAnchorPoint({0.5f, 0.5f});
    label->setColor(color);
    return label;
}

}  // namespace

// The state of the one open dialog. dialog_ owns it through a plain pointer, and closeDialog is
// where it is deleted. buttons and labels run in parallel: index i in both is the number that
// onButton receives.
struct DesktopBridge::Dialog {
    hx::RefPtr<hx::Node> layer;                      // full-screen, in the running scene
    hx::RefPtr<hx::EventListenerTouchOneByOne> tap;  // swallows every touch while open
    std::vector<hx::Rect> buttons;                   // design points
    std::vector<std::string> labels;                 // button texts
    std::function<void(int)> onButton;
    int adService = -1;  // the house ad's service, or -1
};

DesktopBridge::DesktopBridge(DesktopBridgeOptions options) : options_(std::move(options)) {}

// The tap listener and the scheduled watch both capture this, so they must be gone before the
// object is.
DesktopBridge::~DesktopBridge() { closeDialog(); }

// Appends to a running list of what was asked and what followed, in order. Tapping "Rate now" with
// an accepted address, for example, leaves "rate", "rated", "openUrl".
void DesktopBridge::record(const std::string& kind, std::vector<std::string> args) {
    events_.push_back({kind, std::move(args)});
}

// [SECTION] Dialogs
bool DesktopBridge::dialogShowing() const { return dialog_ && dialog_->layer->getParent(); }

std::vector<std::string> DesktopBridge::dialogButtons() const {
    return dialogShowing() ? dialog_->labels : std::vector<std::string>{};
}

// x and y are left untouched when the result is false, so a caller must check it before using
// them.
bool DesktopBridge::dialogButtonCenter(int index, float& x, float& y) const {
    if (!dialogShowing() || index < 0 || index >= static_cast<int>(dialog_->buttons.size())) return false;
    const hx::Rect& r = dialog_->buttons[static_cast<size_t>(index)];
    x = r.midX();
    y = r.midY();
    return true;
}

// Drops the dialog without calling onButton, and does nothing when none is open. The watch and the
// tap listener go first because their callbacks read dialog_, which is deleted at the end.
void DesktopBridge::closeDialog() {
    if (!dialog_) return;
    hx::Director::instance().getScheduler()->unschedule(kScheduleKey, this);
    hx::EventDispatcher::instance().removeEventListener(dialog_->tap.get());
    dialog_->layer->removeFromParent();
    delete dialog_;
    dialog_ = nullptr;
}

namespace {

// Appends one button (a coloured box with its text) at `at`, design points.
void addButton(hx::Node* layer, const std::string& text, hx::Vec2 at, hx::Size size, size_t index) {
    // `at` is the button's lower-left corner, the same origin buildDialogLayer gives the rectangle
    // it stores for taps. Changing one without the other would move the picture away from its
    // tappable area.
    hx::LayerColor* button = hx::LayerColor::create({70, 130, 210, 255}, size.width, size.height);
    button->setPosition(at);
    button->setName("button" + std::to_string(index));
    hx::LabelTTF* label = makeLabel(text, 30, size.width - 10, {255, 255, 255});
    // Relative to the button, not to the canvas, because the label is the button's child.
    label->setPosition({size.width / 2, size.height / 2});
    button->addChild(label);
    layer->addChild(button);
}

// The dialog's picture, for the visible part of the canvas: a dimmed
// full-screen layer with a centred panel (title, text, a row of buttons), or
// for a house ad (card) a full-screen card with its close button at the top
// right. The buttons' rectangles (design points) go to `rects`.
hx::Node* buildDialogLayer(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                           int adService, std::vector<hx::Rect>& rects) {
    hx::Director& d = hx::Director::instance();
    // Positions start from the visible origin, not from zero, so the dialog stays centred on what
    // the player sees when part of the canvas is cut off.
    const hx::Vec2 org = d.getVisibleOrigin();
    const hx::Size vis = d.getVisibleSize();
    const hx::Vec2 mid{org.x + vis.width / 2, org.y + vis.height / 2};
    const bool card = adService >= 0;
    hx::LayerColor* layer = hx::LayerColor::create(card ? hx::Color4B{20, 40, 110, 255} : hx::Color4B{0, 0, 0, 170});
    if (card && adService == 1) layer->setColor({20, 90, 50});
    layer->setName(kScheduleKey);
    // Keeps at least 20 points free on each side of a small canvas: a visible width of 800 gives
    // min(820, 760) = 760. A card fills the whole visible area instead.
    const hx::Size panel = card ? vis : hx::Size{std::min(820.0f, vis.width - 40), std::min(420.0f, vis.height - 40)};
    if (!card) {
        hx::LayerColor* box = hx::LayerColor::create({44, 50, 72, 250}, panel.width, panel.height);
        box->setPosition({mid.x - panel.width / 2, mid.y - panel.height / 2});
        layer->addChild(box);
    }
    hx::LabelTTF* titleLabel = makeLabel(title, card ? 72 : 40, panel.width - 60, {255, 220, 120});
    // Offsets are shares of the panel's height, measured from its middle. For a panel 420 high the
    // title sits 142.8 above the middle and the text 25.2 above it, while the buttons start 36
    // above the lower edge.
    titleLabel->setPosition({mid.x, mid.y + panel.height * (card ? 0.18f : 0.34f)});
    layer->addChild(titleLabel);
    hx::LabelTTF* textLabel = makeLabel(text, card ? 34 : 28, panel.width - 80, {255, 255, 255});
    textLabel->setPosition({mid.x, mid.y + panel.height * (card ? -0.05f : 0.06f)});
    layer->addChild(textLabel);
    const hx::Size size = card ? hx::Size{180, 72} : hx::Size{220, 76};
    // The width of the whole row, used to centre it. Two buttons take 2 * 220 + 30 = 470, so the
    // first starts 235 left of the middle and the second 15 right of it.
    const float gap = 30, row = buttons.size() * size.width + (buttons.size() - 1) * gap;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // On a card the place does not depend on i, so a card has room for one button; showAd
        // passes just "Close".
        const hx::Vec2 at = card ? hx::Vec2{org.x + vis.width - size.width - 30, org.y + vis.height - size.height - 30}
                                 : hx::Vec2{mid.x - row / 2 + i * (size.width + gap), mid.y - panel.height / 2 + 36};
        addButton(layer, buttons[i], at, size, i);
        // Pushed in the order of `buttons`, which makes the index of a hit rectangle the index of
        // the button.
        rects.push_back(hx::Rect(at, size));
    }
    return layer;
}

}  // namespace

// Every touch is swallowed while the dialog is open; a tap on a button
// closes it, then onButton(index) runs.
void DesktopBridge::showDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                               int adService, std::function<void(int)> onButton) {
    // A new dialog replaces an open one, whose onButton is never called. This happens even if
    // there turns out to be no scene to show the new one in.
    closeDialog();
    hx::Director& d = hx::Director::instance();
    hx::Scene* scene = d.getRunningScene();
    // Without a running scene nothing is shown and onButton is dropped; canShowAd tests for a
    // scene beforehand for this reason.
    if (!scene) return;
    auto* dialog = new Dialog;
    dialog->onButton = std::move(onButton);
    dialog->adService = adService;
    dialog->labels = buttons;
    dialog->layer = buildDialogLayer(title, text, buttons, adService, dialog->buttons);
    dialog->tap = hx::EventListenerTouchOneByOne::create();
    dialog->tap->setSwallowTouches(true);
    // Claims the touch wherever it lands, so a touch beside the buttons does not reach the game.
    // Which button was meant is decided by where the finger lifts, not by where it went down.
    dialog->tap->onTouchBegan = [](hx::Touch*, hx::Event*) { return true; };
    dialog->tap->onTouchEnded = [this](hx::Touch* t, hx::Event*) {
        if (!dialog_) return;
        for (size_t i = 0; i < dialog_->buttons.size(); ++i) {
            // A tap outside every button leaves the dialog open.
            if (!dialog_->buttons[i].contains(t->getLocation())) continue;
            // The callback is moved out because closeDialog deletes the Dialog that holds it.
            // Closing first also lets the callback open another dialog without having it closed
            // again here. closeDialog lets go of the listener whose lambda is running, so only the
            // locals `done` and `i` are used after it.
            std::function<void(int)> done = std::move(dialog_->onButton);
            closeDialog();
            if (done) done(static_cast<int>(i));
            return;
        }
    };
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(dialog->tap.get(), kTapPriority);
    // The layer must have its parent before the watch below first runs, because a layer without a
    // parent counts as a dialog to be dropped.
    scene->addChild(dialog->layer.get(), DESKTOP_DIALOG_Z);
    dialog_ = dialog;
    // A scene change takes the layer away: then the dialog is dropped unanswered.
    d.getScheduler()->schedule(
        [this](float) {
            // Runs each frame (interval 0). dialogShowing() is false as soon as the layer loses
            // its parent, but the tap listener stays registered until closeDialog removes it here.
            if (dialog_ && !dialog_->layer->getParent()) closeDialog();
        },
        this, 0, false, kScheduleKey);
}

// Uses the message box of the log library, not showDialog, so dialogShowing and dialogButtons do
// not report it.
void DesktopBridge::msgBox(const std::string& title, const std::string& text) {
    record("msgBox", {title, text});
    qv_osMsgBox(qv_utf8ToWchar(title), qv_utf8ToWchar(text));
}

void DesktopBridge::rate(const std::string& appName, const std::string& appUrl) {
    record("rate", {appName, appUrl});
    // The callback holds appUrl by value, since showDialog returns long before the player answers.
    // If a scene change drops the dialog, no event follows "rate".
    showDialog("Rate " + appName, "If you enjoy playing " + appName + ", would you take a moment to rate it?\nThank you for your support!",
               {"Rate now", "Later", "Never"}, -1, [this, appUrl](int button) {
                   if (button == 0) {
                       record("rated", {appUrl});
                       openUrl(appUrl);
                   } else if (button == 1) {
                       record("later", {});
                   } else {
                       record("neverRate", {});
                       // The handler is optional, and calling an empty std::function would throw.
                       if (platform_bridgeNatives().neverRate) platform_bridgeNatives().neverRate();
                   }
               });
}

void DesktopBridge::confirmUrl(const std::string& title, const std::string& text, const std::string& url,
                               const std::string& yes, const std::string& no) {
    record("confirmUrl", {title, text, url, yes, no});
    // `yes` is passed first and is therefore button 0. The answer is recorded before the address
    // is checked, so a "yes" can be followed by "refusedUrl".
    showDialog(title, text, {yes, no}, -1, [this, url](int button) {
        record(button == 0 ? "yes" : "no", {url});
        if (button == 0) openUrl(url);
    });
}

// [SECTION] Addresses and sharing
void DesktopBridge::openUrl(const std::string& url) {
    // Checked before anything else, so whichever button or call the address came from, only http
    // and https get as far as the opener.
    if (!platform_settingsIsHttpUrl(url)) {
        record("refusedUrl", {url});
        __QVUTF8LOG2("bridge: refused to open %s (only http and https addresses are opened)\n", urlForLog(url).c_str());
        return;
    }
    // Recorded before the headless and settings tests: the event says that the address was
    // accepted, not that a browser opened.
    record("openUrl", {url});
    if (options_.headless || !platform_settings().openBrowser) {
        __QVUTF8LOG2("bridge: %s recorded, not opened (%s)\n", urlForLog(url).c_str(),
                     options_.headless ? "headless" : "open_browser = 0");
        return;
    }
    __QVUTF8LOG2("bridge: opening %s\n", urlForLog(url).c_str());
    // An opener given in the options takes the place of the host's. A failure is only logged; the
    // caller does not learn of it.
    const bool opened = options_.open ? options_.open(url) : desktopHost_openUrl(url);
    if (!opened) __QVUTF8LOG2("bridge: %s could not be opened\n", urlForLog(url).c_str());
}

void DesktopBridge::shareScreen(const std::string& text, const std::string& imagePath) {
    record("share", {text, imagePath});
    // offerFile returns where the player finds the picture, or an empty text when handing it over
    // failed. Without it the picture stays at imagePath.
    const std::string where = options_.offerFile ? options_.offerFile(imagePath) : imagePath;
    if (where.empty()) return msgBox("Screenshot not shared", "Your screenshot could not be handed over.");
    msgBox("Screenshot saved", "Your screenshot is saved as\n" + where + "\nShare it with: " + text);
}

// Picks the folder in this order: an absolute xdgPictures, a usable entry in the user-dirs text,
// then "Pictures" under home. The result is empty when neither xdgPictures nor home is an absolute
// path.
std::string DesktopBridge::findPicturesDir(const char* xdgPictures, const char* home, const std::string& userDirsText) {
    if (xdgPictures && xdgPictures[0] == '/') return xdgPictures;
    if (!home || home[0] != '/') return "";
    const std::string homeDir = home;
    for (const std::string& raw : qv_stringSplit(userDirsText, "\n")) {
        const std::string line = qv_stringTrim(raw);
        // The key must start the trimmed line, so a line commented out with "#" does not match.
        if (line.rfind("XDG_PICTURES_DIR=", 0) != 0) continue;
        // 17 is the length of "XDG_PICTURES_DIR=". With home "/home/u", the value "$HOME/Bilder"
        // in quotes loses its quotes and then becomes "/home/u/Bilder".
        std::string value = line.substr(17);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = homeDir + value.substr(5);
        // An entry naming the home folder itself is the xdg-user-dirs way of saying that there is
        // no such folder. It is passed over, like a relative path, so that pictures do not land
        // directly in home.
        if (!value.empty() && value[0] == '/' && value != homeDir && value != homeDir + "/") return value;
    }
    return homeDir + "/Pictures";
}

std::string DesktopBridge::sdCardPath() {
    if (!options_.picturesDir.empty()) return options_.picturesDir;
    // The folder is looked up once and kept, so later changes to the environment have no effect.
    // An empty result is not remembered as an answer, and the next call searches again.
    if (picturesDir_.empty()) {
        if (options_.headless) {
            picturesDir_ = hx::FileUtils::instance().writablePath() + "Pictures";  // never the player's folder
        } else {
            const char* config = std::getenv("XDG_CONFIG_HOME");
            const char* home = std::getenv("HOME");
            // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and
            // ~/.config is used instead.
            const std::string dirs = (config && config[0] == '/') ? std::string(config) + "/user-dirs.dirs"
                                     : home                       ? std::string(home) + "/.config/user-dirs.dirs"
                                                                  : "";
            picturesDir_ = findPicturesDir(std::getenv("XDG_PICTURES_DIR"), home, dirs.empty() ? "" : readAll(dirs));
        }
    }
    return picturesDir_;
}

// Not a mere query: it creates the folder, and the answer is whether that worked.
bool DesktopBridge::hasSDCard() {
    const std::string dir = sdCardPath();
    return !dir.empty() && hx::FileUtils::createDirectory(dir);
}

// [SECTION] Interstitials
bool DesktopBridge::isShowingAd(int service) { return dialogShowing() && dialog_->adService == service; }

bool DesktopBridge::canShowAd(int service) {
    // Refuses while any dialog is open, not just an ad. showDialog would otherwise close a rating
    // or address question that the player has not answered.
    return (service == 0 || service == 1) && platform_settings().houseInterstitial && !dialogShowing() &&
           hx::Director::instance().getRunningScene() != nullptr;
}

void DesktopBridge::showAd(int service) {
    if (!canShowAd(service)) {
        // The choice between the two names keeps a service number outside 0 and 1 from indexing
        // past the array.
        __QVUTF8LOG2("bridge: no interstitial of the %s is ready\n", service == 1 ? kServiceNames[1] : kServiceNames[0]);
        return;
    }
    // canShowAd has already made sure of a scene and a valid service, so the card does go up after
    // this event. "adClosed" follows only a tap on "Close", not a scene change.
    record("showAd", {std::to_string(service)});
    showDialog("Hexpop", std::string("More bubbles, more fun!\nA house card stands in for the ") + kServiceNames[service],
               {"Close"}, service, [this, service](int) { record("adClosed", {std::to_string(service)}); });
}

// [SECTION] Facts
std::string DesktopBridge::newDeviceId() {
    unsigned char bytes[16] = {};
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // A short read counts as a failure, and the fallback then fills all 16 bytes anew.
    if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        std::random_device rd;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first, so byte 0x3f gives "3f" and 16 bytes give the 32 characters that
        // deviceId expects.
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

std::string DesktopBridge::deviceId() {
    hx::UserDefault& store = hx::UserDefault::instance();
    std::string id = store.getStringForKey(DESKTOP_DEVICE_ID_KEY);
    // Covers both a first run, where nothing is stored, and a stored text of the wrong length.
    // Only the length is tested, not the characters.
    if (id.size() != 32) {
        id = newDeviceId();
        store.setStringForKey(DESKTOP_DEVICE_ID_KEY, id);
        // Written out at once, so the identifier stays the same even if the program ends abruptly.
        store.flush();
    }
    return id;
}

std::string DesktopBridge::fact(PlatformFact which) {
    const QVDateTime now = qv_timeGetLocal(false);
    static const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    switch (which) {
        case PlatformFact::AppId: return options_.appId;
        case PlatformFact::DeviceId: return deviceId();
        case PlatformFact::AppVersionName: return options_.appVersion;
        case PlatformFact::AppTitle: return options_.appTitle;
        case PlatformFact::OsType: return desktopHost_facts().osType;
        case PlatformFact::OsVersion: return desktopHost_facts().osVersion;
        case PlatformFact::ModelType: return desktopHost_facts().model;
        case PlatformFact::ExeFile: return desktopHost_facts().exeFile;
        case PlatformFact::LocaleWeekDay: {
            // Shifts to local time before counting whole days. With minutesWest = -480 and
            // epochSec = 72000, the sum is 100800, which is day 1, and (1 + 7 + 4) % 7 = 5 is
            // Friday.
            const long long days = (now.epochSec - now.minutesWest * 60LL) / 86400;  // 1970-01-01 was a Thursday
            return kDays[((days % 7) + 7 + 4) % 7];
        }
        case PlatformFact::Language: return localeParts().first;
        case PlatformFact::Country: return localeParts().second;
        // The sign is turned round: the result counts minutes east of UTC, so minutesWest = -480
        // gives "480".
        case PlatformFact::TimezoneMinute: return std::to_string(-now.minutesWest);
        case PlatformFact::LocaleDate:
            return std::to_string(now.year) + "-" + twoDigits(now.month) + "-" + twoDigits(now.day);
        case PlatformFact::LocaleTime:
            return twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
        case PlatformFact::Manufacturer: return desktopHost_facts().manufacturer;
        // Count is the number of facts and not a fact itself; it ends in the empty text below.
        case PlatformFact::Count: break;
    }
    return "";
}

// [SECTION] Generic calls: the QVUtil methods this backend knows, by name
bool DesktopBridge::callBool(const std::string& method, const std::vector<std::string>& args) {
    // The number of texts is part of the match here, so hasSDCard with an argument falls through
    // to the log line and returns false.
    if (method == "hasSDCard" && args.empty()) return hasSDCard();
    if (method == "isShowingCBGL" || method == "isShowingAdmobGL")
        return isShowingAd(method == "isShowingCBGL" ? 0 : 1);
    if (method == "canShowCBGL" || method == "canShowAdmobGL") return canShowAd(method == "canShowCBGL" ? 0 : 1);
    __QVUTF8LOG2("bridge: the desktop has no boolean method %s with %zu texts\n", method.c_str(), args.size());
    return false;
}

void DesktopBridge::callVoid(const std::string& method, const std::vector<std::string>& args) {
    // Each branch tests the count before it indexes args, so a call with too few texts is logged
    // instead of reading past the end.
    const size_t n = args.size();
    if (method == "doMsgBoxOnGL" && n == 2) return msgBox(args[0], args[1]);
    if (method == "doRateOnGL" && n == 2) return rate(args[0], args[1]);
    if (method == "doConfirmURLOnGL" && n == 5) return confirmUrl(args[0], args[1], args[2], args[3], args[4]);
    if (method == "doShowMoreAppsGL" && n == 1) return openUrl(args[0]);
    if (method == "doShareScreenGL" && n == 2) return shareScreen(args[0], args[1]);
    if ((method == "doShowCBGL" || method == "doShowAdmobGL") && n == 0) return showAd(method == "doShowCBGL" ? 0 : 1);
    __QVUTF8LOG2("bridge: the desktop has no void method %s with %zu texts\n", method.c_str(), n);
}

std::string DesktopBridge::callString(const std::string& method, const std::vector<std::string>& args) {
    // Text methods take no arguments; a call with some gets an empty text without a log line.
    if (!args.empty()) return "";
    if (method == "getSDCardPath") return sdCardPath();
    // Finds the fact by its Java name, so the name table in bridge_backend.cpp must keep the order
    // of PlatformFact. Two names swapped there would return each other's facts.
    for (int i = 0; i < PLATFORM_FACT_COUNT; ++i) {
        if (method == platform_factJavaName(static_cast<PlatformFact>(i))) return fact(static_cast<PlatformFact>(i));
    }
    __QVUTF8LOG2("bridge: the desktop has no text method %s\n", method.c_str());
    return "";
}
