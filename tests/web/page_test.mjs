// The page's script (apps/hexpop/web/hexpop_pre.js) run against a stand-in
// browser and file system: when it writes /save back to IndexedDB, when it
// tells the program that the page is hidden, and what it shows.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import vm from 'node:vm';

const kScript = fs.readFileSync(new URL('../../apps/hexpop/web/hexpop_pre.js', import.meta.url), 'utf8');

// The page after its script ran; nothing of the program has started yet.
function loadPage({webgl2 = true} = {}) {
    const listeners = {};
    const on = (name, fn) => (listeners[name] = [...(listeners[name] || []), fn]);
    const fire = (name, event = {}) => (listeners[name] || []).forEach((fn) => fn(event));
    const element = () => ({textContent: '', style: {}, addEventListener: on});
    const elements = {canvas: element(), status: element()};
    const page = {
        upright: false,
        syncs: [],     // [populate, callback] of each FS.syncfs
        told: [],      // hexpop_web_pageHidden's arguments
        deps: new Set(),
        sound: {state: 'suspended', resume() { this.state = 'running'; }},
        fire,
        status: () => elements.status.textContent,
        finishSync: (err = null) => page.syncs.find((s) => !s.done).finish(err),
        writes: () => page.syncs.filter((s) => !s.populate).length,
    };
    const media = {addEventListener: on, get matches() { return page.upright; }};
    const sandbox = {
        console: {log() {}, warn() {}},
        document: {
            visibilityState: 'visible',
            getElementById: (id) => elements[id],
            createElement: () => ({getContext: (kind) => (kind === 'webgl2' && webgl2 ? {} : null)}),
            addEventListener: on,
        },
        FS: {
            mkdir() {},
            mount() {},
            syncfs(populate, callback) {
                const s = {populate, done: false, finish: (err) => ((s.done = true), callback(err))};
                page.syncs.push(s);
            },
        },
        IDBFS: {},
        addRunDependency: (id) => page.deps.add(id),
        removeRunDependency: (id) => page.deps.delete(id),
        Module: {preRun: [() => {}], SDL2: {audioContext: page.sound}},
    };
    sandbox.window = {addEventListener: on, matchMedia: () => media};
    sandbox.Module.ccall = (name, ret, types, args) => page.told.push(`${name}(${args})`);
    vm.runInNewContext(kScript, sandbox);
    page.Module = sandbox.Module;
    page.document = sandbox.document;
    page.preRun = () => sandbox.Module.preRun.forEach((fn) => fn());
    page.postRun = () => sandbox.Module.postRun.forEach((fn) => fn());
    return page;
}

// The page once the saved files are back and main has run.
function runningPage() {
    const page = loadPage();
    page.preRun();
    page.finishSync();
    page.postRun();
    return page;
}

test('main waits for the saved files, and nothing is written back before they are in', () => {
    const page = loadPage();
    assert.equal(page.Module.preRun.length, 2, 'the resources\' loader keeps its entry');
    page.preRun();
    assert.deepEqual([...page.deps], ['hexpop-save']);
    assert.equal(page.syncs[0].populate, true);
    // A page left while IndexedDB is still being read must not write the
    // empty folder over the progress.
    page.Module.hexpopSync();
    page.fire('pagehide');
    assert.equal(page.writes(), 0);
    page.finishSync();
    assert.equal(page.deps.size, 0, 'main may start');
    page.Module.hexpopSync();
    assert.equal(page.writes(), 1);
});

test('storage that cannot be read is never written over', () => {
    const page = loadPage();
    page.preRun();
    page.finishSync(new Error('no IndexedDB here'));
    assert.equal(page.deps.size, 0, 'the game still starts');
    page.Module.hexpopSync();
    page.fire('pagehide');
    assert.equal(page.writes(), 0);
});

test('saves asked for while one is written make one more write after it', () => {
    const page = runningPage();
    page.Module.hexpopSync();
    page.Module.hexpopSync();
    page.fire('pagehide');
    page.document.visibilityState = 'hidden';
    page.fire('visibilitychange');
    assert.equal(page.writes(), 1, 'one at a time');
    page.finishSync();
    assert.equal(page.writes(), 2, 'the later ones as one');
    page.finishSync(new Error('quota'));
    assert.equal(page.writes(), 2, 'and no more after it');
    page.Module.hexpopSync();
    assert.equal(page.writes(), 3, 'a failed write does not stop the next');
});

test('the program hears of a hidden page or an upright phone once it runs, once per change', () => {
    const page = loadPage();
    page.preRun();
    page.finishSync();
    page.upright = true;
    page.fire('change');
    assert.deepEqual(page.told, [], 'not before main has run');
    page.postRun();
    assert.deepEqual(page.told, ['hexpop_web_pageHidden(1)'], 'the state at the start');
    page.document.visibilityState = 'hidden';
    page.fire('visibilitychange');
    page.document.visibilityState = 'visible';
    page.fire('visibilitychange');
    assert.equal(page.told.length, 1, 'still hidden behind the picture');
    page.upright = false;
    page.fire('change');
    page.fire('change');
    assert.deepEqual(page.told, ['hexpop_web_pageHidden(1)', 'hexpop_web_pageHidden(0)']);
    page.document.visibilityState = 'hidden';
    page.fire('visibilitychange');
    assert.deepEqual(page.told.at(-1), 'hexpop_web_pageHidden(1)');
    assert.equal(page.writes(), 1, 'a hidden page is written back');
});

test('the loading line, the sound on the first gesture, and a browser without WebGL 2', () => {
    const page = runningPage();
    page.Module.setStatus('Downloading data... (2500000/5000000)');
    assert.equal(page.status(), 'Loading\u2026 50 %');
    page.Module.setStatus('');
    assert.equal(page.status(), '');
    page.fire('touchstart');
    assert.equal(page.sound.state, 'running');
    page.Module.onAbort('out of memory');
    assert.match(page.status(), /stopped: out of memory/);

    const old = loadPage({webgl2: false});
    old.preRun();
    assert.ok(old.deps.size > 0, 'main never starts');
    assert.equal(old.syncs.length, 0);
    old.Module.setStatus('Downloading data... (1/2)');
    assert.match(old.status(), /needs WebGL 2/);
});
