// The desktop bridge in the browser: the machine's facts from the navigator
// and the page's address; no system browser to start.

#include <emscripten/emscripten.h>  // Required for: EM_JS

#include "desktop_host.h"
#include "qvcore/log.h"  // Required for: __QVUTF8LOG2

namespace {

// Fact `which` (0 user agent, 1 platform, 2 vendor, 3 page address) as UTF-8
// into out (at most size bytes with its NUL, cut at a character).
EM_JS(void, hx_webHostFact, (int which, char* out, int size), {
    var nav = typeof navigator != "undefined" ? navigator : {};
    var page = typeof location != "undefined" ? location.origin + location.pathname : "";
    var texts = [ nav.userAgent, nav.platform, nav.vendor, page ];
    stringToUTF8(String(texts[which] || ""), out, size);
});

std::string webFact(int which) {
    char text[512] = {};
    hx_webHostFact(which, text, sizeof text);
    return text;
}

}  // namespace

bool desktopHost_openUrl(const std::string&) {
    __QVUTF8LOG2("bridge: the browser has no system browser to start; addresses open through the web bridge's options\n");
    return false;
}

DesktopHostFacts desktopHost_facts() {
    return {.osType = "Web", .osVersion = webFact(0), .model = webFact(1), .manufacturer = webFact(2), .exeFile = webFact(3)};
}
