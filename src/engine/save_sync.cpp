// A save was written: the page's copy into IndexedDB, in the browser.

#include "engine/save_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>  // Required for: EM_ASM
#endif

namespace hx {

// A failing page function is only reported: the save itself is done.
void saveWritten() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (typeof Module.hexpopSync != "function") return;
        try {
            Module.hexpopSync();
        } catch (e) {
            console.warn("hexpop: the page could not keep the saves: " + e);
        }
    });
#endif
}

}  // namespace hx
