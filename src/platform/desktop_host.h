// The desktop bridge's pieces that depend on the system it runs on: the
// system's browser and the facts about the machine. desktop_host.cpp is
// Linux's (xdg-open, uname, the DMI names under /sys, /proc/self/exe),
// desktop_host_web.cpp the browser's (the navigator's names, the page's
// address; no system browser: the web bridge's options open tabs). Internal
// to the platform library. Main thread only.
#pragma once

#include <string>  // Required for: std::string

struct DesktopHostFacts {
    std::string osType{};        // "Linux"; "Web" in the browser
    std::string osVersion{};     // the kernel's release; the browser's user agent
    std::string model{};         // the DMI product name, else the machine ("x86_64"); the navigator's platform
    std::string manufacturer{};  // the DMI vendor, "" when unknown; the navigator's vendor
    std::string exeFile{};       // the running program's path; the page's address without its query
};

DesktopHostFacts desktopHost_facts();  // read afresh on each call
bool desktopHost_openUrl(const std::string& url);  // the default opener of a checked address; false (and a log line) when nothing could be started
