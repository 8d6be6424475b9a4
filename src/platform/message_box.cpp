// The desktop stand-in of the Java side's message box: log, then record,
// queue or (on request) show a blocking SDL box.

#include "platform/message_box.h"

#include <SDL.h>  // Required for: SDL_ShowSimpleMessageBox

#include <cstdlib>  // Required for: std::getenv

#include "engine/file_utils.h"     // Required for: hx::FileUtils (the state directory)
#include "platform/android_log.h"  // Required for: platform_logInstall
#include "qvcore/log.h"            // Required for: qv_osSetMsgBoxSink, qv_osLog
#include "qvcore/text.h"           // Required for: qv_wcharToUtf8

namespace {

struct Boxes {
    bool headless = true;
    bool blocking = false;
    std::deque<PlatformMessageBox> pending;
    std::vector<PlatformMessageBox> recorded;
};

Boxes& state() {
    static Boxes s;
    return s;
}

void logBox(const std::wstring& title, const std::wstring& text) {
    qv_osLog((L"msgBox(" + title + L"): " + text).c_str());
}

// Shows the box and waits for it to be closed; false (and a log line) when
// SDL cannot show it.
bool showBlocking(const PlatformMessageBox& box) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, box.title.c_str(), box.text.c_str(), nullptr) == 0) {
        return true;
    }
    __QVUTF8LOG2("msgBox: cannot show a blocking box (%s); queued instead\n", SDL_GetError());
    return false;
}

void onMsgBox(const std::wstring& title, const std::wstring& text) {
    logBox(title, text);
    Boxes& s = state();
    PlatformMessageBox box{qv_wcharToUtf8(title), qv_wcharToUtf8(text)};
    if (s.headless) {
        if (s.recorded.size() < PLATFORM_MSGBOX_MAX_HELD) s.recorded.push_back(std::move(box));
        return;
    }
    if (s.blocking && showBlocking(box)) return;
    if (s.pending.size() < PLATFORM_MSGBOX_MAX_HELD) s.pending.push_back(std::move(box));
}

}  // namespace

void platform_installDesktopSinks(bool headless) {
    hx::FileUtils& files = hx::FileUtils::instance();
    const std::string logDir = files.adoptFile(files.statePath(), PLATFORM_LOG_FILE_NAME);
    files.adoptFile(logDir, std::string(PLATFORM_LOG_FILE_NAME) + ".1");  // the rotated lines go with it
    platform_logInstall(logDir);
    platform_msgBoxInstall(headless);
}

void platform_uninstallDesktopSinks() {
    platform_msgBoxUninstall();
    platform_logUninstall();
}

void platform_msgBoxInstall(bool headless) {
    state().headless = headless;
    state().blocking = platform_msgBoxBlockingRequested();
    qv_osSetMsgBoxSink(onMsgBox);
}

void platform_msgBoxUninstall() { qv_osSetMsgBoxSink({}); }

void platform_msgBoxSetBlocking(bool blocking) { state().blocking = blocking; }

bool platform_msgBoxIsBlocking() { return state().blocking; }

bool platform_msgBoxBlockingRequested() {
    const char* value = std::getenv("HEXPOP_BLOCKING_MSGBOX");
    return value != nullptr && value[0] != '\0' && std::string(value) != "0";
}

std::deque<PlatformMessageBox>& platform_pendingMessageBoxes() { return state().pending; }

const std::vector<PlatformMessageBox>& platform_recordedMessageBoxes() { return state().recorded; }

void platform_clearRecordedMessageBoxes() { state().recorded.clear(); }
