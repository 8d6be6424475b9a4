// The page's side of the web build, linked into hexpop.js ahead of the
// program (--pre-js), so Module, FS and IDBFS are in scope:
// - the canvas, and the program's output on the console (its log lines are
//   not errors, so stderr goes to console.warn);
// - /save on IndexedDB: loaded before main starts, written back when the
//   program asks (Module.hexpopSync, after each save) and when the page is
//   left or hidden;
// - the program told when the page is hidden or a phone is held upright
//   (hexpop_web_pageHidden), so the game pauses behind the picture;
// - sound resumed on a gesture (browsers start it suspended);
// - the loading line, the error line, and a page without WebGL 2.
(function () {
    'use strict';
    const kUpright = '(orientation: portrait) and (pointer: coarse)';  // as the page's style
    const status = document.getElementById('status');
    let started = false;  // main has run: the program's functions can be called
    let loaded = false;   // /save holds what IndexedDB had; before that a write-back would empty it
    let syncing = false;  // a write-back is in flight
    let again = false;    // and another was asked for meanwhile
    let toldHidden = false;
    let failed = false;   // an error is shown: the loading line keeps off it

    function show(text) {
        if (!failed) status.textContent = text;
    }

    function showError(text) {
        show(text);
        failed = true;
        Module.canvas.style.visibility = 'hidden';
    }

    // One write-back at a time; calls while one runs make one more after it.
    function sync() {
        if (!loaded) return;
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, (err) => {
            if (err) console.warn('hexpop: the progress could not be written to the browser\'s storage: ' + err);
            syncing = false;
            if (again) {
                again = false;
                sync();
            }
        });
    }

    function mountSave() {
        FS.mkdir('/save');
        FS.mount(IDBFS, {}, '/save');
        addRunDependency('hexpop-save');
        FS.syncfs(true, (err) => {
            // Without the browser's storage the game still plays; its progress
            // lasts until the page closes, and nothing is written back over
            // what the storage may hold.
            if (err) console.warn('hexpop: the saved progress could not be read, it will not be kept: ' + err);
            else loaded = true;
            removeRunDependency('hexpop-save');
        });
    }

    function tellHidden() {
        const hidden = document.visibilityState === 'hidden' || window.matchMedia(kUpright).matches;
        if (!started || hidden === toldHidden) return;
        toldHidden = hidden;
        Module.ccall('hexpop_web_pageHidden', null, ['number'], [hidden ? 1 : 0]);
    }

    function resumeSound() {
        const sound = Module.SDL2 && Module.SDL2.audioContext;
        if (sound && sound.state === 'suspended') sound.resume();
    }

    function hasWebGL2() {
        return !!document.createElement('canvas').getContext('webgl2');
    }

    Module.canvas = document.getElementById('canvas');
    Module.canvas.addEventListener('contextmenu', (e) => e.preventDefault());  // a long press is a touch
    Module.print = (text) => console.log(text);
    Module.printErr = (text) => console.warn(text);
    Module.hexpopSync = sync;

    // "Downloading data... (loaded/total)" while hexpop.data comes, then "".
    Module.setStatus = (text) => {
        const m = /\((\d+)\/(\d+)\)/.exec(text);
        show(!text ? '' : m ? 'Loading\u2026 ' + Math.floor((100 * m[1]) / m[2]) + ' %' : 'Loading\u2026');
    };
    Module.onAbort = (what) => showError('Hexpop stopped: ' + what + '. Reload the page to play again.');
    // The resources' download reports its failure by throwing.
    window.addEventListener('error', (e) => {
        if (!started) showError('Hexpop could not start: ' + e.message);
    });

    Module.preRun = Module.preRun || [];  // the resources' loader has its own entry there
    if (hasWebGL2()) {
        Module.preRun.push(mountSave);
    } else {
        // main never starts: the dependency is never met.
        Module.preRun.push(() => addRunDependency('webgl2'));
        showError('Hexpop needs WebGL 2, which this browser does not offer (or has switched off).');
    }
    Module.postRun = Module.postRun || [];
    Module.postRun.push(() => {
        started = true;
        tellHidden();
    });

    window.addEventListener('pagehide', sync);
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') sync();
        tellHidden();
    });
    window.matchMedia(kUpright).addEventListener('change', tellHidden);
    for (const gesture of ['pointerdown', 'touchstart', 'keydown'])
        window.addEventListener(gesture, resumeSound, {capture: true, passive: true});
})();
