// platform/desktop_bridge.h - the desktop backend of the Java bridge.
//
// What the phone's Java side does, done on the desktop:
//   - message boxes: qv_osMsgBox, i.e. the desktop sinks (in-game overlay,
//     or the recording sink headless);
//   - rating prompt and promotion confirmation: in-game dialogs over the
//     running scene (a dimmed full-screen layer, a panel, buttons; touches
//     below are swallowed). Rate opens the store page, Never calls the
//     never-rate handler (PlatformBridgeNatives::neverRate), Later closes;
//   - addresses: only http:// and https:// ones are opened, with xdg-open
//     started by posix_spawnp from an argument vector (never a shell), or
//     with the options' opener when one is given; others are refused with a
//     log line. Headless, or with the setting open_browser = 0, an address
//     is only recorded;
//   - sharing: the shareable folder is $XDG_PICTURES_DIR, else the
//     "XDG_PICTURES_DIR" line of ~/.config/user-dirs.dirs, else ~/Pictures,
//     made when missing; the share tells the player where the file is (or,
//     with the options' offerFile, where it was handed on to);
//   - facts: from the host (uname, /sys DMI names, LANG, the clock); the
//     device identifier is a random 128-bit identifier made once and kept in
//     the key-value store under "hexpop_device_id" (never a hardware serial);
//   - interstitials: "not ready" unless the development setting
//     house_interstitial is on; then a full-screen house card with a close
//     button (first service: dark blue card, second: dark green).
// Every call is also appended to events() so that tests and the headless
// game can see what was asked.
//
// Dependencies: engine (scene graph, labels, menus, key-value store),
// platform settings. Main thread only.
//   DesktopBridgeOptions options;
//   options.headless = false;                       // the windowed game
//   qv_bridgeInstall(std::make_unique<DesktopBridge>(options));
#pragma once

#include <functional>  // Required for: std::function (dialog buttons)
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "platform/bridge_backend.h"  // Required for: PlatformBridge

inline constexpr char DESKTOP_DEVICE_ID_KEY[] = "hexpop_device_id";  // key-value store key of the installation's identifier
inline constexpr int DESKTOP_DIALOG_Z = (1 << 20) - 1;               // dialogs sit just below the message-box overlay

struct DesktopBridgeOptions {
    bool headless = true;                   // no window: addresses are recorded, never opened
    std::string appId = "org.hexpop.game";  // package identifier reported as a fact
    std::string appTitle = "Hexpop";        // title reported as a fact (UTF-8)
    std::string appVersion = "1.0";         // version name (the never-rate marks go by it)
    std::string picturesDir{};              // shareable folder; "" = found as in the overview
    std::function<bool(const std::string& url)> open{};  // windowed: opens a checked address; empty = xdg-open; false = it could not be started (tests record here)
    std::function<std::string(const std::string& path)> offerFile{};  // sharing: hands the saved screenshot on (the browser: as a download) and says where the player finds it; empty = the file stays where it was saved; "" = it could not be handed on
};

// One call the backend received, for tests and logs.
struct DesktopBridgeEvent {
    std::string kind;  // "msgBox", "rate", "confirmUrl", "openUrl", "refusedUrl", "share", "showAd", "rated", "neverRate", "later", "yes", "no", "adClosed"
    std::vector<std::string> args;  // its texts, UTF-8
};

class DesktopBridge : public PlatformBridge {
public:
    explicit DesktopBridge(DesktopBridgeOptions options = {});
    ~DesktopBridge() override;  // closes an open dialog

    const char* name() const override { return "desktop"; }
    bool routesMessageBoxes() const override { return false; }  // the desktop sinks already take them
    void msgBox(const std::string& title, const std::string& text) override;
    void rate(const std::string& appName, const std::string& appUrl) override;
    void confirmUrl(const std::string& title, const std::string& text, const std::string& url, const std::string& yes,
                    const std::string& no) override;
    void openUrl(const std::string& url) override;
    void shareScreen(const std::string& text, const std::string& imagePath) override;
    bool hasSDCard() override;
    std::string sdCardPath() override;
    bool isShowingAd(int service) override;
    bool canShowAd(int service) override;
    void showAd(int service) override;
    std::string fact(PlatformFact fact) override;
    bool callBool(const std::string& method, const std::vector<std::string>& args) override;
    void callVoid(const std::string& method, const std::vector<std::string>& args) override;
    std::string callString(const std::string& method, const std::vector<std::string>& args) override;

    // [SECTION] Inspection
    const std::vector<DesktopBridgeEvent>& events() const { return events_; }  // oldest first
    void clearEvents() { events_.clear(); }
    bool dialogShowing() const;                      // a rating, confirmation or house-ad dialog is on screen
    std::vector<std::string> dialogButtons() const;  // the open dialog's button texts, left to right; empty without a dialog
    bool dialogButtonCenter(int index, float& x, float& y) const;  // that button's centre in design points; false without it
    const DesktopBridgeOptions& options() const { return options_; }

    // [SECTION] Pieces (pure, for tests)
    static std::string findPicturesDir(const char* xdgPictures, const char* home, const std::string& userDirsText);  // the shareable folder the overview names; "" when there is no home
    static std::string newDeviceId();  // 32 lower-case hex digits from the system's random source

private:
    struct Dialog;
    void record(const std::string& kind, std::vector<std::string> args);
    void showDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                    int adService, std::function<void(int)> onButton);  // onButton(index) after the dialog closed
    void closeDialog();
    std::string deviceId();

    DesktopBridgeOptions options_;
    std::vector<DesktopBridgeEvent> events_;
    Dialog* dialog_ = nullptr;  // the dialog on screen, or null
    std::string picturesDir_;   // found once
};
