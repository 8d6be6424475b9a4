// The desktop bridge's options in the browser: new tabs and downloads.

#include "platform/web_bridge.h"

#include <emscripten/emscripten.h>  // Required for: EM_JS

#include "qvcore/log.h"  // Required for: __QVUTF8LOG2

namespace {

EM_JS(void, hx_webOpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

// Offers the in-memory file `path` as the download `name`; 0 when it cannot
// be read. The Blob's address is kept a minute, for the download to start.
// JavaScript, which clang-format would lay out as C++.
// clang-format off
EM_JS(int, hx_webOfferDownload, (const char* path, const char* name), {
    try {
        var bytes = FS.readFile(UTF8ToString(path));
        var address = URL.createObjectURL(new Blob([bytes], {type: "image/jpeg"}));
        var link = document.createElement("a");
        link.href = address;
        link.download = UTF8ToString(name);
        link.rel = "noopener";
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(address); }, 60000);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

DesktopBridgeOptions platform_webBridgeOptions() {
    return {.headless = false,
            .picturesDir = WEB_SHARE_DIR,
            .open =
                [](const std::string& url) {
                    hx_webOpenTab(url.c_str());
                    return true;  // with noopener the page learns nothing of the tab, not even a blocked one
                },
            .offerFile = [](const std::string& path) -> std::string {
                if (hx_webOfferDownload(path.c_str(), WEB_SHARE_DOWNLOAD))
                    return std::string(WEB_SHARE_DOWNLOAD) + ", in your downloads";
                __QVUTF8LOG2("bridge: the screenshot %s could not be offered as a download\n", path.c_str());
                return "";
            }};
}
