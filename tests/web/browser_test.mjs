// The web build played in Debian's Chromium, headless, through its DevTools
// protocol, as a player on a phone would: the main menu comes up (its
// picture matches the native program's of the same menu), Play and the
// level-start panel's start are tapped with touch events, level 1 is played
// with touch drags until it is won or its balls run out (a lost level pays
// coins too), and a reload finds the progress kept.
// Any console error or page error fails the test. It measures the budgets
// on the way: what the page downloads (gzip-compressed, as a web server
// sends it), navigation to the first drawn frame, and the longest frame
// while the level is played.
//
//   node browser_test.mjs SITE_DIR --native-menu DIR [--record FILE]
//
// DIR: the native headless pictures of a first launch's main menu, a few
// frames apart around the time the page's picture is taken (run.sh makes
// them); the page's is matched against the nearest in time, which is the one
// that differs least. --record writes the measurements as JSON.
// HEXPOP_CHROMIUM names the browser (default: chromium on PATH).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import zlib from 'node:zlib';
import {chromium} from 'playwright-core';
import {PNG} from 'pngjs';
import {serve} from './serve.mjs';

const kViewport = {width: 1280, height: 720};  // 1:1 with the game's design size
const kFlags = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic'];
const kBudget = {siteGzipBytes: 10e6, firstFrameMs: 3000, longestFrameMs: 33};
const kMenuSettleMs = 2700;  // the buttons have popped in; the middle of run.sh's native frames
// The mean over the pixels of the largest channel difference (0..255) from
// the nearest native frame: measured 2.4 to 2.9 (WebGL samples the sheets'
// pictures a little differently, and the endless animations drift by a
// frame or so); a row of buttons missing makes 19.
const kMaxMenuDiff = 3.5;
const kMaxShots = 30;        // level 1 gives 24 balls, and more for a big pop
// Points on the 1280x720 canvas (y down), from the screens' layouts.
const kPlay = {x: 640, y: 420};           // main menu: Play
const kStart = {x: 640, y: 640};          // level-start panel: Play
const kLauncher = {x: 640, y: 570};       // where a drag starts: below the board, above the launcher
const kLessonRow = 525;                   // the first lesson's target sweeps along this row
const kLessonXs = [640, 576, 704, 520, 760];
const kAimXs = [640, 400, 880, 520, 760, 340, 940, 580, 700, 460, 820];  // a fan across the board
const kAimY = 300;

function fail(why) {
    throw new Error(why);
}

function parseArgs(argv) {
    const args = {site: null, nativeMenu: null, record: null};
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--native-menu') args.nativeMenu = argv[++i];
        else if (argv[i] === '--record') args.record = argv[++i];
        else if (!args.site && !argv[i].startsWith('--')) args.site = argv[i];
        else fail(`cannot read the argument ${argv[i]}`);
    }
    if (!args.site || !args.nativeMenu) fail('usage: node browser_test.mjs SITE_DIR --native-menu DIR [--record FILE]');
    return args;
}

function chromiumPath() {
    if (process.env.HEXPOP_CHROMIUM) return process.env.HEXPOP_CHROMIUM;
    try {
        return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
    } catch {
        return fail('no chromium on PATH (install the chromium package, or name it in HEXPOP_CHROMIUM)');
    }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs in the page before its own script: when the first frame was drawn,
// since navigation, and the longest gap between two animation frames.
function pageTimers() {
    window.hexpopTimes = {};
    const log = console.log;
    console.log = (...args) => {
        if (args[0] === 'hexpop: first frame' && !('firstFrame' in window.hexpopTimes))
            window.hexpopTimes.firstFrame = performance.now();
        log.apply(console, args);
    };
    const frames = (window.hexpopFrames = {longest: 0, count: 0, last: 0});
    frames.reset = () => Object.assign(frames, {longest: 0, count: 0, last: 0});
    const tick = (t) => {
        if (frames.last) {
            frames.longest = Math.max(frames.longest, t - frames.last);
            ++frames.count;
        }
        frames.last = t;
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
}

// The page's console lines and its errors, and waiting for a line.
class Console {
    constructor(page) {
        this.lines = [];
        this.errors = [];
        page.on('console', (m) => {
            this.lines.push(m.text());
            if (m.type() === 'error') this.errors.push(`console error: ${m.text()}`);
        });
        page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
        page.on('crash', () => this.errors.push('the page crashed'));
        page.on('response', (r) => r.status() >= 400 && this.errors.push(`${r.status()} for ${r.url()}`));
    }
    mark() {
        return this.lines.length;
    }
    check() {
        if (this.errors.length) fail(this.errors.join('\n'));
    }
    // The first line from `since` on that `pattern` matches.
    async waitFor(pattern, since, ms) {
        for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
            this.check();
            const hit = this.lines.slice(since).find((l) => pattern.test(l));
            if (hit) return hit;
        }
        return fail(`no console line ${pattern} within ${ms} ms; the last lines:\n  ${this.lines.slice(-8).join('\n  ')}`);
    }
}

// Touches through the DevTools protocol, as a finger on the canvas.
class Finger {
    constructor(cdp) {
        this.cdp = cdp;
    }
    send(type, at) {
        return this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: at ? [{x: at.x, y: at.y, id: 1}] : []});
    }
    async tap(at) {
        await this.send('touchStart', at);
        await sleep(80);
        await this.send('touchEnd');
    }
    async drag(from, to, steps = 8) {
        await this.send('touchStart', from);
        for (let i = 1; i <= steps; ++i) {
            await sleep(16);
            await this.send('touchMove', {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps});
        }
        await sleep(16);
        await this.send('touchEnd');
    }
}

const answer = (page, name) =>
    page.evaluate((n) => Module.ccall('hexpop_web_answer', 'string', ['string'], [n]), name);

const waitForScene = (log, name, since, ms) => log.waitFor(new RegExp(`^hexpop: scene ${name}$`), since, ms);

// Mean over the pixels of the largest colour channel difference.
function meanDifference(a, b) {
    if (a.width !== b.width || a.height !== b.height) fail(`pictures of ${a.width}x${a.height} and ${b.width}x${b.height}`);
    let sum = 0;
    for (let i = 0; i < a.data.length; i += 4) {
        const d = (c) => Math.abs(a.data[i + c] - b.data[i + c]);
        sum += Math.max(d(0), d(1), d(2));
    }
    return sum / (a.width * a.height);
}

// The native picture nearest to `shot`: {name, difference}.
function nearestPicture(shot, dir) {
    const names = fs.readdirSync(dir).filter((n) => n.endsWith('.png'));
    if (!names.length) fail(`no native pictures in ${dir}`);
    return names
        .map((name) => ({name, difference: meanDifference(shot, PNG.sync.read(fs.readFileSync(path.join(dir, name))))}))
        .reduce((a, b) => (b.difference < a.difference ? b : a));
}

// Every file the page downloaded, raw and gzip-compressed.
function siteSize(site) {
    const files = {};
    let raw = 0, gzip = 0;
    for (const name of [...site.served].sort()) {
        const bytes = fs.readFileSync(path.join(site.root, name));
        files[name] = {raw: bytes.length, gzip: zlib.gzipSync(bytes).length};
        raw += files[name].raw;
        gzip += files[name].gzip;
    }
    return {raw, gzip, files};
}

// Level 1 from the running play scene: the lesson's target first (it takes
// only a tap on it), then drags across a fan of aims, until the level is
// left (won: the result screen) or kMaxShots are used.
async function playLevel(page, log, finger) {
    let shots = 0;
    for (let tries = 0; shots < kMaxShots; ++tries) {
        const scene = await answer(page, 'scene');
        if (scene !== 'GameRun') return {shots, scene};
        const before = Number(await answer(page, 'shots'));
        if (before === 0) await finger.tap({x: kLessonXs[tries % kLessonXs.length], y: kLessonRow});
        else await finger.drag(kLauncher, {x: kAimXs[before % kAimXs.length], y: kAimY});
        await sleep(before === 0 ? 400 : 1700);  // the ball flies, the board settles
        shots = Number(await answer(page, 'shots')) || shots;
        log.check();
        if (tries > 4 * kMaxShots) fail(`level 1: only ${shots} shots taken in ${tries} tries`);
    }
    return {shots, scene: await answer(page, 'scene')};
}

async function runTest(args) {
    const site = await serve(args.site);
    const browser = await chromium.launch({
        executablePath: chromiumPath(),
        args: kFlags,
        chromiumSandbox: process.getuid() !== 0,  // the sandbox cannot start as root
    });
    const result = {chromium: browser.version()};
    try {
        const context = await browser.newContext({viewport: kViewport, hasTouch: true, deviceScaleFactor: 1});
        await context.addInitScript(pageTimers);
        const page = await context.newPage();
        const log = new Console(page);
        const finger = new Finger(await context.newCDPSession(page));

        // A first launch: the main menu, its picture against the native one.
        await page.goto(site.url);
        await waitForScene(log, 'GameMain', 0, 20000);
        await log.waitFor(/^hexpop: first frame$/, 0, 20000);
        result.firstFrameMs = Math.round(await page.evaluate(() => window.hexpopTimes.firstFrame));
        await sleep(kMenuSettleMs);
        log.check();
        const shot = path.join(os.tmpdir(), `hexpop-web-main-menu-${process.pid}.png`);
        fs.writeFileSync(shot, await page.screenshot({type: 'png'}));
        const nearest = nearestPicture(PNG.sync.read(fs.readFileSync(shot)), args.nativeMenu);
        result.menuDifference = Math.round(nearest.difference * 1000) / 1000;
        console.log(`main menu: mean difference ${result.menuDifference} from the native ${nearest.name} (at most ${kMaxMenuDiff}; the page's picture: ${shot})`);
        if (result.menuDifference > kMaxMenuDiff) fail('the main menu differs from the native snapshot');
        fs.rmSync(shot);
        const fresh = await answer(page, 'progress');

        // Play, the level-start panel's start (tapped again while a banner holds it), level 1.
        let since = log.mark();
        await finger.tap(kPlay);
        await waitForScene(log, 'GameLv3', since, 5000);
        await sleep(1500);  // the panel pops in
        for (let i = 0; (await answer(page, 'scene')) !== 'GameRun'; ++i) {
            if (i === 8) fail(`level 1 does not start from the panel: ${await answer(page, 'scene')}`);
            await finger.tap(kStart);
            await sleep(1000);
        }
        await sleep(4000);  // the 3-2-1-GO countdown
        await page.evaluate(() => window.hexpopFrames.reset());
        const played = await playLevel(page, log, finger);
        const frames = await page.evaluate(() => ({longest: window.hexpopFrames.longest, count: window.hexpopFrames.count}));
        result.longestFrameMs = Math.round(frames.longest * 10) / 10;
        result.framesPlayed = frames.count;
        console.log(`level 1: ${played.shots} shots, then ${played.scene}`);
        // Not won in time: the continue offer counts down to the result screen.
        if (played.scene === 'GameBubbleTime') await waitForScene(log, 'GameWinFail', 0, 30000);
        await sleep(3000);  // the result screen's counters; the result is saved and written back
        const kept = await answer(page, 'progress');
        Object.assign(result, {shots: played.shots, won: !/ stars1 0 /.test(kept)});

        // A reload: the progress comes back from IndexedDB.
        since = log.mark();
        await page.reload();
        await log.waitFor(/^hexpop: scene /, since, 20000);
        const reloaded = await answer(page, 'progress');
        console.log(`progress: fresh "${fresh}", after the level "${kept}", after a reload "${reloaded}"`);
        if (reloaded !== kept) fail('the reload lost progress');
        if (reloaded === fresh) fail(`level 1's ${result.won ? 'win' : 'loss'} was not kept`);

        // A phone held upright: the picture covers the game; sideways again: gone.
        const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
        await page.setViewportSize({width: kViewport.height, height: kViewport.width});
        if (!(await turnShown())) fail('no "turn your phone" picture on an upright touch screen');
        await page.setViewportSize(kViewport);
        if (await turnShown()) fail('the "turn your phone" picture stays sideways');
        await sleep(500);
        log.check();
        await context.close();
    } finally {
        await browser.close();
        await site.close();
    }
    result.site = siteSize(site);
    return result;
}

function report(result, record) {
    const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
    const over = (value, budget) => (value <= budget ? 'within' : 'OVER');
    const s = result.site;
    console.log(`budget: site ${mb(s.gzip)} gzip-compressed (${mb(s.raw)} raw, ${Object.keys(s.files).length} files), ${over(s.gzip, kBudget.siteGzipBytes)} ${mb(kBudget.siteGzipBytes)}`);
    for (const [name, f] of Object.entries(s.files)) console.log(`  ${name}: ${mb(f.gzip)} (${mb(f.raw)} raw)`);
    console.log(`budget: first frame ${result.firstFrameMs} ms after navigation, ${over(result.firstFrameMs, kBudget.firstFrameMs)} ${kBudget.firstFrameMs} ms`);
    console.log(`budget: longest frame while playing ${result.longestFrameMs} ms over ${result.framesPlayed} frames, ${over(result.longestFrameMs, kBudget.longestFrameMs)} ${kBudget.longestFrameMs} ms`);
    if (record) {
        const measured = {date: new Date().toISOString(), cores: os.cpus().length, budgets: kBudget, ...result};
        fs.writeFileSync(record, JSON.stringify(measured, null, 2) + '\n');
        console.log(`recorded in ${record}`);
    }
    if (s.gzip > kBudget.siteGzipBytes) fail('the site is over its size budget');
}

const timer = setTimeout(() => {
    console.error('browser test: FAILED: no end after 5 minutes');
    process.exit(1);
}, 300000);
try {
    const args = parseArgs(process.argv.slice(2));
    report(await runTest(args), args.record);
    console.log('browser test: passed');
} catch (e) {
    console.error(`browser test: FAILED: ${e.message}`);
    process.exitCode = 1;
} finally {
    clearTimeout(timer);
}
