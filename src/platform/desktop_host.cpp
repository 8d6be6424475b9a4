// The desktop bridge on Linux: xdg-open for addresses, the machine's facts
// from uname, /sys and /proc.

#include "desktop_host.h"

#include <spawn.h>        // Required for: posix_spawnp
#include <sys/utsname.h>  // Required for: uname
#include <sys/wait.h>     // Required for: waitpid (reaping xdg-open)
#include <unistd.h>       // Required for: readlink

#include <fstream>  // Required for: std::ifstream
#include <vector>   // Required for: std::vector

#include "qvcore/log.h"   // Required for: __QVUTF8LOG2
#include "qvcore/text.h"  // Required for: qv_stringTrim

extern char** environ;

namespace {

std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return qv_stringTrim(line);
}

// The xdg-open processes started and not yet reaped (only ours: other
// children of the process are left to their owners).
std::vector<pid_t>& spawned() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapChildren() {
    std::vector<pid_t>& pids = spawned();
    std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

// No shell: the address is one argument of xdg-open.
bool desktopHost_openUrl(const std::string& url) {
    reapChildren();
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        __QVUTF8LOG2("bridge: cannot start xdg-open (error %d)\n", rc);
        return false;
    }
    spawned().push_back(pid);
    return true;
}

DesktopHostFacts desktopHost_facts() {
    struct utsname host {};
    uname(&host);
    DesktopHostFacts facts{.osType = host.sysname, .osVersion = host.release};
    facts.model = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (facts.model.empty()) facts.model = host.machine;
    facts.manufacturer = readFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) facts.exeFile.assign(path, static_cast<size_t>(n));
    return facts;
}
