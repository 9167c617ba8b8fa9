#!/usr/bin/env node
// The page in headless chromium, checked against the native replay tool.
//
//   node tests/web/pagetest.js --page build-web/site --replay build/wirekeep-replay --out DIR [--measure]
//
// The page is served by a small server of its own here that compresses with
// gzip as web hosts do, so that the bytes counted are the bytes a player
// fetches.
//
// Without --measure: loads the page from a local server, checks that the
// canvas shows the very title frame the native replay tool draws at the same
// frame count, presses keys to start a game and checks the play frame, that
// the audio context runs after the key and that music plays, opens the options
// menu, quits through the end screen and checks that the last frame stays, the
// sound stops and the page says how to start again. Every key the page saw is
// written into a replay script with the frame at which it came, so each
// picture can be compared byte for byte with the native tool's. Screenshots go
// into DIR. Then, as a new player would meet it: the touch controls on a
// phone (a script of presses, tests/web/touch-buy.txt, played by touches and
// compared with the native tool), the layout at five window sizes, the pause
// (key, blur, hidden page), the failures in plain words (opened from disk,
// a file missing, no WebAssembly), games shared as links (every replay
// script's link, made by the native tool, played to its end and compared
// with the native tool's frame; 8x against 1x; damaged, cut and foreign
// links; a demo file dropped on the page; the Share button's link of a game
// played by keys), offline play through the service worker and the first
// frame on a slow link. Exits 1 if a check failed.
//
// With --measure: prints the time to the first frame of five loads and the
// frame rate at each game speed, and the first frame on a slow link.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser } = require('./cdp.js');

function parseArgs() {
    const a = { measure: false, chromium: process.env.CHROMIUM || 'chromium' };
    const argv = process.argv.slice(2);
    for (let i = 0; i < argv.length; i++) {
        if (argv[i] === '--page') a.page = argv[++i];
        else if (argv[i] === '--replay') a.replay = argv[++i];
        else if (argv[i] === '--out') a.out = argv[++i];
        else if (argv[i] === '--measure') a.measure = true;
        else if (argv[i] === '--only') a.only = argv[++i].split(',');
        else throw new Error('unknown argument ' + argv[i]);
    }
    if (!a.page || !a.replay || !a.out)
        throw new Error('usage: pagetest.js --page DIR --replay TOOL --out DIR [--measure]');
    fs.mkdirSync(a.out, { recursive: true });
    return a;
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
    console.log((ok ? 'ok      ' : 'FAILED  ') + what);
    if (!ok)
        failures++;
    return ok;
}

// A static server for DIR on a free port of 127.0.0.1, compressing with
// gzip what compresses (not the OGG music or the PNGs), as web hosts do.
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.ogg': 'audio/ogg', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
function startServer(dir) {
    const http = require('http'), zlib = require('zlib');
    const server = http.createServer((req, res) => {
        let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        if (name.endsWith('/'))
            name += 'index.html';
        const file = path.join(path.resolve(dir), path.normalize(name));
        if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404, { 'Content-Type': 'text/plain' });
            res.end('not found');
            return;
        }
        const ext = path.extname(file);
        let body = fs.readFileSync(file);
        const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
        if (ext !== '.ogg' && ext !== '.png' && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
            body = zlib.gzipSync(body, { level: 9 });
            headers['Content-Encoding'] = 'gzip';
        }
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        res.end(body);
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
        const proc = { kill: () => { server.close(); server.closeAllConnections && server.closeAllConnections(); } };
        resolve({ proc, url: 'http://127.0.0.1:' + server.address().port + '/' });
    }));
}

// A kept game's size, magic, frame and CRC, as the page can tell them.
const KEPTGAME_INFO = `window.__wkKeptGameInfo = u => {
    const n = u.length, word = i => (u[i] | u[i + 1] << 8 | u[i + 2] << 16 | u[i + 3] << 24) >>> 0;
    return { n, magic: String.fromCharCode(...u.subarray(0, 8)), frame: word(16), crc: word(n - 4) };
};`;

// Watches from before the page's own code runs: the audio contexts it makes,
// the buffer sources playing, the first picture and every key with the
// number of frames shown when it came.
const INSTRUMENT = `(() => {
    const wk = window.__wk = { contexts: [], playing: new Set(), firstFrame: null, keys: [],
                               effects: 0, overlaps: 0 };
    const A = window.AudioContext;
    if (A) {
        window.AudioContext = function(options) {
            const c = new A(options);
            wk.contexts.push(c);
            return c;
        };
        window.AudioContext.prototype = A.prototype;
        const P = AudioBufferSourceNode.prototype, start = P.start, stop = P.stop;
        P.start = function(...args) {
            // Effects do not loop; music does. Count effects that start
            // while another is still sounding.
            if (!this.loop) {
                wk.effects++;
                if ([...wk.playing].some(s => !s.loop))
                    wk.overlaps++;
            }
            wk.playing.add(this);
            this.addEventListener('ended', () => wk.playing.delete(this));
            return start.apply(this, args);
        };
        P.stop = function(...args) {
            wk.playing.delete(this);
            return stop.apply(this, args);
        };
    }
    wk.vibrations = 0;
    if (navigator.vibrate)
        navigator.vibrate = () => { wk.vibrations++; return true; };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        if (wk.firstFrame === null) {
            wk.firstFrame = performance.now();
            // What came over the network before it: the page and every
            // file finished by now (transfer sizes, headers included).
            wk.bytesBefore = performance.getEntriesByType('navigation').concat(
                performance.getEntriesByType('resource')).reduce((n, e) => n + (e.transferSize || 0), 0);
            wk.filesBefore = performance.getEntriesByType('resource').map(e => e.name.split('/').pop());
        }
        return put.apply(this, args);
    };
    const frames = () => window.Module ? window.Module.wirekeepFrames : -1;
    window.addEventListener('keydown', e => { if (!e.repeat) wk.keys.push(['down', e.code, frames()]); }, true);
    window.addEventListener('keyup', e => wk.keys.push(['up', e.code, frames()]), true);
})();` + KEPTGAME_INFO;

async function evaluate(page, expression) {
    const r = await page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails)
        throw new Error('in page: ' + (r.exceptionDetails.exception ?
                        r.exceptionDetails.exception.description : r.exceptionDetails.text));
    return r.result.value;
}

async function waitFor(page, expression, timeout, what) {
    const end = Date.now() + timeout;
    for (;;) {
        const v = await evaluate(page, expression);
        if (v)
            return v;
        if (Date.now() > end)
            throw new Error('timed out waiting for ' + what);
        await sleep(20);
    }
}

const frames = page => evaluate(page, 'window.Module ? Module.wirekeepFrames : -1');

// The canvas and the number of frames it has shown, read in one go.
async function grab(page) {
    return evaluate(page, `(() => {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, 320, 240).data;
        let s = '';
        for (let i = 0; i < d.length; i += 8192)
            s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        return { n: Module.wirekeepFrames, rgba: btoa(s) };
    })()`);
}

async function screenshot(page, file) {
    const { data } = await page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
}

const KEYS = {
    KeyZ: { key: 'z', vk: 90, text: 'z', name: 'A' },
    KeyX: { key: 'x', vk: 88, text: 'x', name: 'B' },
    Enter: { key: 'Enter', vk: 13, text: '\r', name: 'START' },
    ArrowDown: { key: 'ArrowDown', vk: 40, name: 'DOWN' },
    ArrowUp: { key: 'ArrowUp', vk: 38, name: 'UP' },
    ArrowRight: { key: 'ArrowRight', vk: 39, name: 'RIGHT' },
    Minus: { key: '-', vk: 189, text: '-', name: 'VOLDOWN' },
    Escape: { key: 'Escape', vk: 27, name: 'START' },
};

async function tap(page, code, holdms, gapms) {
    const k = KEYS[code];
    const base = { code, key: k.key, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk };
    await page('Input.dispatchKeyEvent', Object.assign({ type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text }, base));
    await sleep(holdms === undefined ? 120 : holdms);
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, base));
    await sleep(gapms === undefined ? 120 : gapms);
}

// The keys the page saw, as a replay script: a key that came when n frames
// had been shown is first seen by poll n (the end of frame n).
function scriptFromKeys(keys) {
    const held = new Set();
    let at = 0, text = '';
    const flush = upto => {
        if (upto > at)
            text += (upto - at) + (held.size ? ' ' + [...held].map(c => KEYS[c].name).join(' ') : '') + '\n';
        at = Math.max(at, upto);
    };
    for (const [kind, code, n] of keys) {
        if (!KEYS[code])
            throw new Error('a key the script cannot name: ' + code);
        flush(n);
        if (kind === 'down') held.add(code); else held.delete(code);
    }
    return text;
}

// The native replay tool's picture and events after n frames of a script:
// the frame's palette indices (PGM) through the palette of its PNG.
function native(tool, out, n, script, tag) {
    const sfile = path.join(out, tag + '.txt'), png = path.join(out, tag + '-native.png');
    const pgm = path.join(out, tag + '-native.pgm'), ev = path.join(out, tag + '.events');
    fs.writeFileSync(sfile, script);
    const st = path.join(out, tag + '-native.json');
    execFileSync(tool, ['--frames', String(n), '--script', sfile, '--png', n + ':' + png,
                        '--frame', n + ':' + pgm, '--events', ev, '--state', n + ':' + st]);
    const plte = readPalette(png), idx = readPGM(pgm);
    const rgb = Buffer.alloc(320 * 240 * 3);
    for (let i = 0; i < 320 * 240; i++)
        plte.copy(rgb, 3 * i, 3 * idx[i], 3 * idx[i] + 3);
    return { rgb, idx, plte, events: fs.readFileSync(ev, 'utf8'), state: JSON.parse(fs.readFileSync(st, 'utf8')) };
}

// The PLTE chunk of a palette-indexed PNG.
function readPalette(file) {
    const b = fs.readFileSync(file);
    for (let pos = 8; pos < b.length;) {
        const len = b.readUInt32BE(pos), type = b.toString('latin1', pos + 4, pos + 8);
        if (type === 'PLTE')
            return b.subarray(pos + 8, pos + 8 + len);
        pos += 12 + len;
    }
    throw new Error(file + ': no palette');
}

// A binary 320 x 240 PGM of palette indices, as the replay tool writes it.
function readPGM(file) {
    const b = fs.readFileSync(file);
    const pixels = b.subarray(b.length - 320 * 240);
    if (b.length < 320 * 240 || b.toString('latin1', 0, 2) !== 'P5')
        throw new Error(file + ': not a 320 x 240 PGM');
    return pixels;
}

function differences(rgba64, rgb) {
    const rgba = Buffer.from(rgba64, 'base64');
    let bad = 0;
    for (let i = 0; i < 320 * 240; i++)
        if (rgba[4 * i] !== rgb[3 * i] || rgba[4 * i + 1] !== rgb[3 * i + 1] ||
            rgba[4 * i + 2] !== rgb[3 * i + 2] || rgba[4 * i + 3] !== 255)
            bad++;
    return bad;
}

async function comparePicture(a, page, tag) {
    const g = await grab(page);
    const keys = await evaluate(page, '__wk.keys');
    const script = scriptFromKeys(keys);
    const nat = native(a.replay, a.out, g.n, script, tag);
    const bad = differences(g.rgba, nat.rgb);
    check(g.n > 0 && bad === 0, `${tag}: the canvas after ${g.n} frames is the native replay's ` +
          `frame ${g.n} (${bad} of 76800 pixels differ)`);
    return nat;
}

const NO_KEPT_GAME = "try { localStorage.removeItem('wirekeep.resume'); indexedDB.deleteDatabase('wirekeep'); } catch (e) {}";

// A page of its own; unless it is to keep a game, it starts with none kept
// (a part that left a game in progress would have the next one resume it).
// Closes a tab. Chromium now and then leaves Page.close unanswered (a tab
// that navigated itself, as a dropped file makes the page do): the check
// goes on after ten seconds rather than waiting for ever.
function closePage(page) {
    return Promise.race([page('Page.close').catch(() => {}), new Promise(r => setTimeout(r, 10000))]);
}

async function openPage(browser, url, keep) {
    const page = await browser.newPage();
    await page('Page.enable');
    await page('Runtime.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: INSTRUMENT });
    if (!keep)
        await page('Page.addScriptToEvaluateOnNewDocument', { source: NO_KEPT_GAME });
    await page('Page.navigate', { url });
    return page;
}

async function test(a, browser, url) {
    const page = await openPage(browser, url + 'wirekeep.html');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 45', 20000, 'the title');
    const status0 = await evaluate(page, "document.getElementById('status').textContent");
    check(status0 === 'Press a key or click to start the music.', `before a key the page says "${status0}"`);
    const state0 = await evaluate(page, '__wk.contexts.map(c => c.state).join()');
    // The browser runs with the autoplay policy of a desktop Chrome, which
    // holds audio until the page has been used.
    check(state0 === 'suspended', `before a key the audio context waits (${state0 || 'none'})`);
    await comparePicture(a, page, 'title');
    await screenshot(page, path.join(a.out, 'title.png'));

    // A on the title starts a new game.
    await tap(page, 'KeyZ');
    const state1 = await waitFor(page, "__wk.contexts.length && __wk.contexts.every(c => c.state == 'running') && __wk.contexts.map(c => c.state).join()",
                                 5000, 'the audio context to run').catch(e => e.message);
    check(state1 === 'running', 'after a key the audio context runs (' + state1 + ')');
    check(await evaluate(page, "document.getElementById('status').textContent") === '',
          'after a key the line under the picture is gone');
    const f = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${f + 90}`, 10000, 'play frames');
    const play = await comparePicture(a, page, 'play');
    check(/ mode 5\n/.test(play.events), 'the game is in play (mode 5) in the replayed events');
    await screenshot(page, path.join(a.out, 'play.png'));
    // The title's music came after the first frame and started on its arrival.
    const playing = await waitFor(page, '[...__wk.playing].filter(s => s.loop).length', 5000, 'music').catch(() => 0);
    check(playing > 0, `music plays in the page (${playing} looping sources), fetched after the first frame`);

    // START opens the options menu.
    await tap(page, 'Enter');
    const g = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${g + 30}`, 10000, 'menu frames');
    await comparePicture(a, page, 'menu');
    await screenshot(page, path.join(a.out, 'menu.png'));

    // Down and up in the menu as fast as the keys go: each move clicks, and
    // a new click cuts off the one before (the click is 45 ms long).
    const fx0 = await evaluate(page, '__wk.effects');
    for (let i = 0; i < 10; i++) {
        await tap(page, 'ArrowDown', 35, 0);
        await tap(page, 'ArrowUp', 35, 0);
    }
    await sleep(200);
    const fx = await evaluate(page, '[__wk.effects, __wk.overlaps]');
    check(fx[0] - fx0 >= 10 && fx[1] === 0,
          `each effect cuts off the last: ${fx[0] - fx0} played in the menu, ${fx[1]} over another`);

    // Down to Quit to OS (the last item: more presses stay there), confirm,
    // then a fresh key on the end screen.
    for (let i = 0; i < 8; i++)
        await tap(page, 'ArrowDown');
    await tap(page, 'KeyZ');
    await sleep(300);
    await tap(page, 'KeyX');
    const status1 = await waitFor(page, "document.getElementById('status').textContent.startsWith('The game has ended') && document.getElementById('status').textContent",
                                  5000, 'the end').catch(e => e.message);
    check(status1 === 'The game has ended. Reload the page to play again.', `after quitting the page says "${status1}"`);
    const n1 = await frames(page);
    await sleep(500);
    const n2 = await frames(page);
    check(n1 === n2, `no frame runs after the end (${n1}, then ${n2})`);
    const left = await waitFor(page, '__wk.playing.size == 0 && "none"', 3000, 'silence').catch(() => 'some');
    check(left === 'none', 'after the end nothing plays: the exit hook stopped the music');
    const end = await comparePicture(a, page, 'ended');
    check(/ mode 6\n/.test(end.events), 'the end screen came (mode 6) in the replayed events');
    await screenshot(page, path.join(a.out, 'ended.png'));

    // The options were kept in the browser's storage as the game ended.
    const kept = await evaluate(page, "localStorage.getItem('wirekeep.ini') || ''");
    check(/^speed = 2$/m.test(kept) && /^volume = 100$/m.test(kept) && /^blend = 1$/m.test(kept),
          `the options are kept in the browser's storage (${JSON.stringify(kept)})`);
    await closePage(page);

    // A page opened with SLOW kept shows it in the options menu, as the
    // native tool does with the same option before its first frame.
    const again = await openPage(browser, url + 'wirekeep.html');
    await evaluate(again, "localStorage.setItem('wirekeep.ini', 'speed = 3\\nbogus = 7\\nvolume = 999\\n')");
    await again('Page.reload');
    await waitFor(again, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title again');
    await tap(again, 'KeyZ');
    await sleep(400);
    await tap(again, 'Enter');
    const h = await frames(again);
    await waitFor(again, `Module.wirekeepFrames >= ${h + 30}`, 10000, 'menu frames');
    const g2 = await grab(again);
    const script = '#! speed 3\n' + scriptFromKeys(await evaluate(again, '__wk.keys'));
    const nat = native(a.replay, a.out, g2.n, script, 'kept');
    const bad = differences(g2.rgba, nat.rgb);
    check(g2.n > 0 && bad === 0, `a stored SLOW (bad lines left out) shows in the menu as in the native ` +
          `replay with speed 3 (${bad} of 76800 pixels differ)`);
    await screenshot(again, path.join(a.out, 'kept.png'));
}

//
// A game in progress outlives the browser: kept in the page's database as
// the game pauses, it is there when the browser is killed (SIGKILL) a second
// later, and the browser started again on the same profile goes on with it.
// A game kept by an older page in local storage moves to the database; a
// page without storage says that its game cannot be kept.
//
const KEPT_INFO = `(async () => {
    const db = await new Promise((res, rej) => {
        const r = indexedDB.open('wirekeep');
        r.onsuccess = () => res(r.result);
        r.onerror = () => rej(r.error);
    });
    const b = await new Promise((res, rej) => {
        const r = db.transaction('kept').objectStore('kept').get('wirekeep.resume');
        r.onsuccess = () => res(r.result);
        r.onerror = () => rej(r.error);
    });
    db.close();
    return b ? __wkKeptGameInfo(new Uint8Array(b)) : null;
})()`;
const shownImage = page => evaluate(page, `(() => {
    const d = Module.wkImage.data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192)
        s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return btoa(s);
})()`);
const P_KEY = { code: 'KeyP', key: 'p', windowsVirtualKeyCode: 80, nativeVirtualKeyCode: 80 };
async function pressP(page) {
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyDown', text: 'p' }, P_KEY));
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, P_KEY));
}

// The native replay tool going on with the kept game in file: its picture
// at frame n and the game it keeps at frame k (n <= k), with nothing pressed
// after it (the press that chose CONTINUE never reaches the game).
function nativeResume(tool, out, file, n, k, tag) {
    const sfile = path.join(out, tag + '.txt'), png = path.join(out, tag + '-native.png');
    const pgm = path.join(out, tag + '-native.pgm'), wks = path.join(out, tag + '-native.wks');
    fs.writeFileSync(sfile, k + '\n');
    execFileSync(tool, ['--continue', file, '--script', sfile, '--frames', String(k), '--png', n + ':' + png,
                        '--frame', n + ':' + pgm, '--keep', k + ':' + wks]);
    const plte = readPalette(png), idx = readPGM(pgm);
    const rgb = Buffer.alloc(320 * 240 * 3);
    for (let i = 0; i < 320 * 240; i++)
        plte.copy(rgb, 3 * i, 3 * idx[i], 3 * idx[i] + 3);
    return { rgb, snapshot: fs.readFileSync(wks) };
}

// On the title with CONTINUE chosen, a tap of START goes on with the kept
// game, running: the canvas a second later is the native replay tool's frame
// of the same game. The pause button then keeps the game, whose frame tells
// which frame the canvas showed, and whose bytes are the native tool's at
// that frame.
async function continueByTouch(a, page, file, kept, tag) {
    const ctl = await controls(page);
    await touch(page, 'touchStart', ctl.START);
    await sleep(300);
    await touch(page, 'touchEnd');
    const t = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${t + 45}`, 10000, 'frames after CONTINUE');
    const g = await grab(page);
    const run = await waitFor(page, "__wk.contexts.length && __wk.contexts.every(c => c.state == 'running') && " +
                              "[Module.wkPaused, 'running']", 5000, 'sound').catch(async () =>
                              evaluate(page, "[Module.wkPaused, __wk.contexts.map(c => c.state).join() || 'none']"));
    const w0 = await evaluate(page, 'Module.wkKeepWrites()');
    await tapControl(page, ctl, 'pause');
    await waitFor(page, `Module.wkKeepWrites() > ${w0}`, 10000, 'the pause to keep the game');
    const p = await evaluate(page, `(() => {
        const u = Module.wkKept['wirekeep.resume'];
        let s = '';
        for (let i = 0; i < u.length; i += 8192)
            s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
        return [Module.wirekeepFrames, __wkKeptGameInfo(u).frame, btoa(s)];
    })()`);
    // Every frame shown since the canvas was grabbed is one of the game's.
    const at = p[1] - (p[0] - g.n);
    let bad = -1, same = false;
    if (at > kept.frame) {
        const nat = nativeResume(a.replay, a.out, file, at, p[1], tag);
        bad = differences(g.rgba, nat.rgb);
        same = Buffer.from(p[2], 'base64').equals(nat.snapshot);
    }
    check(run[0] === false && run[1] === 'running' && at > kept.frame,
          `${tag}: a tap of START on the title goes on with the kept game, running (paused ${run[0]}, ` +
          `sound ${run[1]}): at frame ${at}, ${at - kept.frame} frames after the kept one`);
    check(bad === 0 && same, `${tag}: the canvas is the native replay's frame ${at} of the kept game ` +
          `(--continue, nothing pressed: ${bad} of 76800 pixels differ); the game the pause keeps at frame ` +
          `${p[1]} is the native tool's, byte for byte (${same ? 'the same' : 'not the same'})`);
    await screenshot(page, path.join(a.out, tag + '.png'));
}

async function resumeTest(a, browser, url) {
    const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'wirekeep-profile-'));
    const flags = ['--autoplay-policy=document-user-activation-required'];
    let b1 = new Browser(a.chromium, flags, profile), b2 = null;
    try {
        let page = await openPage(b1, url + 'wirekeep.html');
        await page('Page.bringToFront');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
        await tap(page, 'KeyZ');
        const f = await frames(page);
        await waitFor(page, `Module.wirekeepFrames >= ${f + 60}`, 10000, 'play frames');
        await tap(page, 'ArrowRight', 300);
        await tap(page, 'ArrowDown', 200);
        const g = await frames(page);
        await waitFor(page, `Module.wirekeepFrames >= ${g + 30}`, 10000, 'more play frames');

        // What keeping the game costs the page (a wave's start does it inside a
        // frame): printed, not judged.
        const costs = await evaluate(page, `(() => {
            const t = [];
            for (let i = 0; i < 5; i++) {
                const t0 = performance.now();
                Module._wk_keep();
                t.push(performance.now() - t0);
            }
            return t.sort((x, y) => x - y).map(x => x.toFixed(2));
        })()`);
        console.log(`keeping the game (handed to the database): ${costs.join(', ')} ms (median ${costs[2]})`);
        await waitFor(page, 'Module.wkKeepWrites() >= 5', 10000, 'the five writes');

        const w0 = await evaluate(page, 'Module.wkKeepWrites()');
        await pressP(page);
        const t0 = Date.now();
        await waitFor(page, `Module.wkKeepWrites() > ${w0}`, 10000, 'the pause to keep the game');
        console.log(`the pause's write completed after ${Date.now() - t0} ms`);
        const n = await frames(page);
        const kept = await evaluate(page, KEPT_INFO);
        check(kept && kept.magic === 'WKSNAPSH' && kept.frame === n,
              `the pause keeps the game in the database: ${kept && kept.n} bytes, ${kept && kept.magic}, ` +
              `at frame ${kept && kept.frame} of ${n}`);
        const keys = (await evaluate(page, '__wk.keys')).filter(k => k[1] !== 'KeyP');
        const nat = native(a.replay, a.out, n, scriptFromKeys(keys), 'resume');

        await sleep(1000);
        await b1.kill();
        // Started again on its profile, as a phone: the title offers the
        // kept game as CONTINUE, chosen, and a tap of START goes on with it.
        b2 = new Browser(a.chromium, flags, profile);
        page = await openSized(b2, url + 'wirekeep.html', PHONE, true);
        await page('Page.bringToFront');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 30', 20000, 'the title after the kill');
        const found = await evaluate(page, "Module.wkKept['wirekeep.resume'] ? " +
                                     "__wkKeptGameInfo(Module.wkKept['wirekeep.resume']) : null");
        check(found && kept && found.n === kept.n && found.crc === kept.crc && found.frame === kept.frame,
              `killed (SIGKILL) a second after the pause kept the game, the browser started again on its ` +
              `profile finds it: frame ${found && found.frame}, CRC ${found && found.crc.toString(16)} ` +
              `(kept: frame ${kept && kept.frame}, CRC ${kept && kept.crc.toString(16)})`);
        const b64 = await evaluate(page, `(() => {
            const u = Module.wkKept['wirekeep.resume'];
            let s = '';
            for (let i = 0; i < u.length; i += 8192)
                s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
            return btoa(s);
        })()`);
        const keptFile = path.join(a.out, 'resume-kept.wks');
        fs.writeFileSync(keptFile, Buffer.from(b64, 'base64'));
        const title = await grab(page);
        const onTitle = differences(title.rgba, nat.rgb);
        check(nat.state.GameMode === 5 && onTitle > 10000,
              `the kept game is not gone on with by itself: after ${title.n} frames the page shows the title ` +
              `(${onTitle} of 76800 pixels differ from the kept game's picture)`);
        await screenshot(page, path.join(a.out, 'phone-continue.png'));
        await continueByTouch(a, page, keptFile, kept, 'resumed');

        // An older page's game in local storage, and no database yet.
        await closePage(page);
        page = await openSized(b2, url + 'wirekeep.html', PHONE, true,
            `if (!sessionStorage.getItem('wk.once')) { sessionStorage.setItem('wk.once', 1); ` +
            `indexedDB.deleteDatabase('wirekeep'); localStorage.setItem('wirekeep.resume', '${b64}'); }`);
        await page('Page.bringToFront');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 30', 20000, 'the title from local storage');
        await waitFor(page, 'Module.wkKeepWrites() >= 1', 5000, 'the move to the database').catch(() => 0);
        const moved = await evaluate(page, KEPT_INFO);
        const left = await evaluate(page, "localStorage.getItem('wirekeep.resume')");
        check(moved && moved.crc === kept.crc && left === null,
              `a game an older page kept in local storage moves to the database (CRC ` +
              `${moved && moved.crc.toString(16)}, local storage ${left === null ? 'emptied' : 'still holds it'})`);
        await continueByTouch(a, page, keptFile, kept, 'resumed-moved');
        await closePage(page);

        // No storage at all: the status line says the game cannot be kept.
        page = await b2.newPage();
        await page('Page.enable');
        await page('Runtime.enable');
        await page('Page.addScriptToEvaluateOnNewDocument', { source: INSTRUMENT +
            "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('off', 'SecurityError'); } });" });
        await page('Page.navigate', { url: url + 'wirekeep.html' });
        await page('Page.bringToFront');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title without storage');
        await tap(page, 'KeyZ');
        await sleep(500);
        await pressP(page);
        await sleep(300);
        const said = await evaluate(page, "document.getElementById('status').textContent");
        check(said === 'This game cannot be kept: storage is off (a private window?).',
              `without storage the page says "${said}"`);
        await closePage(page);

        // The browser quit with a game in view, after 8 s of play: the next
        // start finds it as it stood then, or at most 5 s before (a browser
        // may end a page without telling it as it quits; the page keeps the
        // game every 5 s of play).
        page = await openPage(b2, url + 'wirekeep.html');
        await page('Page.bringToFront');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
        await tap(page, 'KeyZ');
        const clock = [];
        for (let i = 0; i < 9; i++) {
            clock.push(await frames(page));
            await sleep(1000);
        }
        const quit = await frames(page);
        const quitKeys = await evaluate(page, '__wk.keys');
        await b2.close();
        const quitMode = native(a.replay, a.out, quit, scriptFromKeys(quitKeys), 'quit').state.GameMode;
        b2 = new Browser(a.chromium, flags, profile);
        page = await openPage(b2, url + 'wirekeep.html', true);
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 1 && Module.wkImage', 20000,
                      'the game after the quit');
        const after = await evaluate(page, "Module.wkKept['wirekeep.resume'] ? " +
                                     "__wkKeptGameInfo(Module.wkKept['wirekeep.resume']).frame : -1");
        // clock[3]: the frame count 6 s before the quit.
        check(quitMode === 5 && after >= clock[3] && after <= quit + 15, `the browser quit with a game in view ` +
              `(mode ${quitMode}) at frame ${quit} (${clock[3]} 6 s before): the next start finds it at frame ${after}`);
    } finally {
        if (b1.proc.exitCode === null)
            await b1.close();
        if (b2)
            await b2.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

async function measure(a, browser, url) {
    const loads = [];
    for (let i = 0; i < 5; i++) {
        const page = await openPage(browser, url + 'wirekeep.html');
        loads.push(await waitFor(page, '__wk.firstFrame', 20000, 'the first frame'));
        await closePage(page);
    }
    loads.sort((x, y) => x - y);
    console.log(`time to the first frame (ms from navigation start), 5 loads: min ${loads[0].toFixed(0)}, ` +
                `median ${loads[2].toFixed(0)} (${loads.map(x => x.toFixed(0)).join(', ')})`);

    const page = await openPage(browser, url + 'wirekeep.html');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 10', 20000, 'the title');
    const raf = await evaluate(page, `new Promise(r => { let n = 0; const t0 = performance.now();
        const f = () => { if (++n == 120) r(120000 / (performance.now() - t0)); else requestAnimationFrame(f); };
        requestAnimationFrame(f); })`);
    console.log(`display refresh seen by the page: ${raf.toFixed(1)} Hz`);
    await tap(page, 'KeyZ');          // new game
    await sleep(500);
    await tap(page, 'Enter');         // options menu
    await tap(page, 'ArrowDown');     // Game Speed
    const names = ['FASTEST', 'FAST', 'MEDIUM', 'SLOW'];
    let speed = 2;
    for (let i = 0; i < 4; i++) {
        await sleep(500);
        const t0 = await evaluate(page, '[performance.now(), Module.wirekeepFrames]');
        await sleep(5000);
        const t1 = await evaluate(page, '[performance.now(), Module.wirekeepFrames]');
        const fps = (t1[1] - t0[1]) * 1000 / (t1[0] - t0[0]);
        console.log(`game speed ${names[speed]} (gamespeed ${speed}): ${fps.toFixed(1)} frames per second`);
        await tap(page, 'ArrowRight');
        speed = (speed + 1) % 4;
    }
}


// ---------------------------------------------------------------------------
// The page on a phone and in other windows.

const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true, touch: true };
const phone = (name, width, height, more) => Object.assign({ name, width, height, deviceScaleFactor: 2, mobile: true,
                                                             touch: true }, more || {});
// Small landscape phones show the picture at least at its own size, with
// the controls over its sides where there is no room beside it.
const SIZES = [
    Object.assign({ name: 'phone-portrait' }, PHONE),
    phone('small-portrait', 360, 640, { deviceScaleFactor: 3 }),
    phone('large-portrait', 412, 915, { deviceScaleFactor: 2.625 }),
    phone('phone-landscape', 844, 390),
    phone('tablet', 768, 1024),
    { name: 'laptop', width: 1280, height: 720, deviceScaleFactor: 1, mobile: false, touch: false },
    { name: 'desktop', width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false, touch: false },
    phone('small-landscape', 568, 320, { small: true }),
    phone('small-landscape-2', 640, 360, { deviceScaleFactor: 3, small: true }),
    phone('small-landscape-3', 667, 375, { small: true }),
];
const LABELS = ['d-pad', 'A', 'B', 'X', 'Y', 'L', 'R', 'START', 'SELECT', 'VOLUP', 'VOLDOWN', 'mute', 'pause'];
const BAR = ['hide pad', 'full screen', 'help'];
const DIRECTIONS = { RIGHT: 0, DOWNRIGHT: 1, DOWN: 2, DOWNLEFT: 3, LEFT: 4, UPLEFT: 5, UP: 6, UPRIGHT: 7 };

// A page opened in a window of the given size, with touch where it has it;
// with keep, the game kept in its profile stays; source runs before the
// page's own code.
async function openSized(browser, url, size, keep, source) {
    const page = await browser.newPage();
    await page('Page.enable');
    await page('Runtime.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: INSTRUMENT });
    if (!keep)
        await page('Page.addScriptToEvaluateOnNewDocument', { source: NO_KEPT_GAME });
    if (source)
        await page('Page.addScriptToEvaluateOnNewDocument', { source });
    await page('Emulation.setDeviceMetricsOverride', { width: size.width, height: size.height,
        deviceScaleFactor: size.deviceScaleFactor, mobile: size.mobile,
        screenWidth: size.width, screenHeight: size.height });
    await page('Emulation.setTouchEmulationEnabled', { enabled: size.touch, maxTouchPoints: size.touch ? 5 : 1 });
    await page('Page.navigate', { url });
    return page;
}

// The page's controls by their aria-label: centre and size in CSS pixels.
// lines: how many lines its label takes; alpha: its background's opacity.
const controls = page => evaluate(page, `(() => {
    const r = {};
    for (const e of document.querySelectorAll('[aria-label]')) {
        const b = e.getBoundingClientRect();
        let lines = 0;
        if (e.children.length === 0 && e.textContent.trim()) {
            const range = document.createRange();
            range.selectNodeContents(e);
            lines = new Set([...range.getClientRects()].map(q => Math.round(q.top))).size;
        }
        const bg = getComputedStyle(e).backgroundColor.match(/[\\d.]+/g) || [];
        r[e.getAttribute('aria-label')] = { x: b.left + b.width / 2, y: b.top + b.height / 2, w: b.width,
                                            h: b.height, left: b.left, top: b.top, shown: b.width > 0, lines,
                                            alpha: bg.length > 3 ? Number(bg[3]) : 1 };
    }
    return r;
})()`);

function pointFor(ctl, name) {
    if (name in DIRECTIONS) {
        const d = ctl['d-pad'], ang = DIRECTIONS[name] * Math.PI / 4;
        return { x: d.x + Math.cos(ang) * d.w * 0.36, y: d.y + Math.sin(ang) * d.h * 0.36 };
    }
    return { x: ctl[name].x, y: ctl[name].y };
}

async function touch(page, type, p) {
    await page('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
}

// The page's log of the buttons its touches held, as a replay script.
function scriptFromTouchLog(log) {
    let at = 0, held = '', text = '';
    for (const [n, names] of log) {
        if (n > at)
            text += (n - at) + (held ? ' ' + held : '') + '\n';
        at = Math.max(at, n);
        held = names;
    }
    return text;
}

async function touchTest(a, browser, url) {
    const page = await openSized(browser, url + 'wirekeep.html', PHONE);
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 5', 20000, 'the title on the phone');
    const ctl = await controls(page);
    const missing = LABELS.filter(l => !ctl[l] || !ctl[l].shown);
    check(missing.length === 0, `every touch control is on the page by its aria-label (missing: ${missing.join(' ') || 'none'})`);
    const status = await evaluate(page, "document.getElementById('status').textContent");
    check(/Touch a control/.test(status), `on a touch screen the page says "${status}"`);

    const lines = fs.readFileSync(path.join(__dirname, 'touch-buy.txt'), 'utf8').split('\n')
        .map(l => l.replace(/#.*/, '').trim()).filter(l => l).map(l => l.split(/\s+/));
    let finger = null;           // the control under the finger held down
    const wanted = [];
    for (const [count, name] of lines) {
        if (!name) {
            if (finger)
                await touch(page, 'touchEnd');
            finger = null;
        } else if (finger && finger in DIRECTIONS && name in DIRECTIONS) {
            await touch(page, 'touchMove', pointFor(ctl, name));
            finger = name;
        } else {
            if (finger)
                await touch(page, 'touchEnd');
            await touch(page, 'touchStart', pointFor(ctl, name));
            finger = name;
        }
        if (wanted[wanted.length - 1] !== (name || ''))
            wanted.push(name || '');
        const f0 = await frames(page);
        await waitFor(page, `Module.wirekeepFrames >= ${f0 + Number(count)}`, 10000, 'frames under touch');
    }
    if (finger)
        await touch(page, 'touchEnd');
    const log = await evaluate(page, 'Module.wkTouchLog');
    const seen = [];
    for (const [, names] of log)
        if (seen[seen.length - 1] !== names)
            seen.push(names);
    check(seen.join(',') === wanted.filter((w, i) => i > 0 || w).join(','),
          `the touches held the script's controls in its order (${seen.map(x => x || '-').join(' ')})`);
    const f = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${f + 10}`, 10000, 'frames after the touches');
    const g = await grab(page);
    const script = scriptFromTouchLog(log);
    const nat = native(a.replay, a.out, g.n, script, 'touch');
    const bad = differences(g.rgba, nat.rgb);
    const guns = nat.state.map.filter(c => c === 12).length;
    check(g.n > 0 && bad === 0, `touch: the canvas after ${g.n} frames is the native replay's frame ` +
          `${g.n} for the touches' presses (${bad} of 76800 pixels differ)`);
    check(nat.state.GameMode === 5 && guns === 1,
          `touch: START, R, the d-pad and A started a game and bought a MINIGUN on a mount ` +
          `(mode ${nat.state.GameMode}, ${guns} MINIGUN in the native state)`);
    fs.writeFileSync(path.join(a.out, 'touch-played.txt'), script);
    const after = await evaluate(page, `[visualViewport.scale, String(getSelection()), __wk.vibrations,
        document.scrollingElement.scrollTop, document.scrollingElement.scrollLeft]`);
    const presses = seen.filter(x => x).length;
    check(after[0] === 1 && after[1] === '' && after[3] === 0 && after[4] === 0,
          `after a double tap and a long press: zoom ${after[0]}, selection "${after[1]}", scrolled ${after[3]},${after[4]}`);
    check(after[2] === presses, `a short vibration on each press (${after[2]} for ${presses} presses)`);

    // The pause button holds the game and its sound, and lets it go again.
    await touch(page, 'touchStart', ctl.pause);
    await touch(page, 'touchEnd');
    await sleep(200);
    const p1 = await evaluate(page, '[Module.wirekeepFrames, __wk.contexts.map(c => c.state).join()]');
    await sleep(400);
    const p2 = await frames(page);
    await screenshot(page, path.join(a.out, 'phone-paused.png'));
    await touch(page, 'touchStart', ctl.pause);
    await touch(page, 'touchEnd');
    await sleep(400);
    const p3 = await evaluate(page, '[Module.wirekeepFrames, __wk.contexts.map(c => c.state).join()]');
    check(p1[0] === p2 && p1[1] === 'suspended' && p3[0] > p2 && p3[1] === 'running',
          `the pause button pauses (frames ${p1[0]}, then ${p2}, sound ${p1[1]}) and goes on ` +
          `(${p3[0] - p2} frames more, sound ${p3[1]})`);
    await screenshot(page, path.join(a.out, 'phone-play.png'));
    await closePage(page);
}

const gameVolume = page => evaluate(page, 'Math.round(SDL.music.volume * 128)');
const audioState = page => evaluate(page, '__wk.contexts.map(c => c.state).join()');

// A tap: a finger down on a control and lifted.
async function tapControl(page, ctl, name) {
    await touch(page, 'touchStart', ctl[name]);
    await touch(page, 'touchEnd');
}

// Sound on a phone, touch only: a touch's start starts nothing (browsers
// allow sound only at its end), its end does, and the note about it goes
// only then. A volume tap is one step of the game's, shown over the picture;
// while paused the volume taps wait for the game, and START goes on without
// the game seeing it; the mute button silences the page; the "?" box
// pauses and closes by Escape, a tap beside it and its Close.
async function soundTest(a, browser, url) {
    const page = await openSized(browser, url + 'wirekeep.html', PHONE);
    await page('Page.bringToFront');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title on the phone');
    const ctl = await controls(page);
    await touch(page, 'touchStart', ctl.START);
    await sleep(400);
    const s0 = [await audioState(page), await evaluate(page, "document.getElementById('status').textContent")];
    await touch(page, 'touchEnd');
    const s1 = await waitFor(page, "__wk.contexts.length && __wk.contexts.every(c => c.state == 'running') && 'running'",
                             5000, 'the sound').catch(() => 'not running');
    const st1 = await evaluate(page, "document.getElementById('status').textContent");
    check(s0[0] === 'suspended' && /Touch a control/.test(s0[1]) && s1 === 'running' && st1 === '',
          `sound after a tap of START: ${s0[0]} with the finger down (the page says "${s0[1]}"), ${s1} ` +
          `once it is lifted (the page says "${st1}")`);

    const f0 = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${f0 + 30}`, 10000, 'play frames');
    const v0 = await gameVolume(page);
    await tapControl(page, ctl, 'VOLDOWN');
    const f1 = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${f1 + 10}`, 10000, 'frames after VOL-');
    const v1 = await gameVolume(page);
    const shown1 = await evaluate(page, "!document.getElementById('volshow').hidden && document.getElementById('voltext').textContent");
    check(v0 === 100 && v1 === 95 && shown1 === 'VOLUME 95',
          `a tap of VOL- is one step: the game's volume ${v0}, then ${v1}, shown over the picture as "${shown1}" ` +
          `(so full to silent takes ${Math.ceil(127 / (v0 - v1))} taps)`);
    await sleep(1300);
    check(await evaluate(page, "document.getElementById('volshow').hidden"), 'the volume shown goes after a second');

    // Paused: the volume taps wait for the game; START goes on, unseen by it.
    await tapControl(page, ctl, 'pause');
    await sleep(200);
    const p1 = await frames(page);
    await tapControl(page, ctl, 'VOLDOWN');
    await tapControl(page, ctl, 'VOLDOWN');
    await sleep(300);
    const p2 = [await frames(page), await gameVolume(page), await evaluate(page, "document.getElementById('voltext').textContent"),
                await evaluate(page, 'Module.wkPaused')];
    await tapControl(page, ctl, 'START');
    await sleep(300);
    const p3 = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${p3 + 20}`, 10000, 'frames after the pause');
    const v3 = await gameVolume(page);
    check(p2[3] === true && p2[0] === p1 && p2[1] === 95 && p2[2] === 'VOLUME 85' && v3 === 85,
          `paused (frames ${p1}, then ${p2[0]}), two taps of VOL- show "${p2[2]}" and wait (volume ${p2[1]}); ` +
          `START goes on and the game takes them (volume ${v3})`);
    const g = await grab(page);
    const log = await evaluate(page, 'Module.wkTouchLog');
    const script = scriptFromTouchLog(log);
    const nat = native(a.replay, a.out, g.n, script, 'sound');
    const bad = differences(g.rgba, nat.rgb);
    check(g.n > 0 && bad === 0 && !/START\n[^]*START/.test(script),
          `the canvas after ${g.n} frames is the native replay's for the touches' presses, which hold ` +
          `START once (the one that started the game) and VOLDOWN for one poll a tap (${bad} pixels differ)`);
    fs.writeFileSync(path.join(a.out, 'sound-played.txt'), script);

    // A key of volume is one step a press too.
    await page('Input.dispatchKeyEvent', { type: 'keyDown', code: 'Minus', key: '-', text: '-', windowsVirtualKeyCode: 189 });
    await sleep(400);
    await page('Input.dispatchKeyEvent', { type: 'keyUp', code: 'Minus', key: '-', windowsVirtualKeyCode: 189 });
    await sleep(200);
    const v4 = await gameVolume(page);
    check(v4 === 80, `the - key held for 0.4 s is one step: volume ${v3}, then ${v4}`);

    await tapControl(page, ctl, 'mute');
    await sleep(100);
    const m1 = await evaluate(page, `[masterGain.gain.value, __wk.contexts.map(c => c.state).join(),
        document.getElementById('voltext').textContent, localStorage.getItem('wirekeep.mute')]`);
    const mf = await frames(page);
    await sleep(300);
    const mf2 = await frames(page);
    await tapControl(page, ctl, 'mute');
    await sleep(100);
    const m2 = await evaluate(page, 'masterGain.gain.value');
    check(m1[0] === 0 && m1[1] === 'running' && m1[2] === 'MUTED' && m1[3] === '1' && mf2 > mf && m2 === 1,
          `MUTE: the page's gain ${m1[0]}, the sound ${m1[1]}, "${m1[2]}", kept (${m1[3]}), the game runs ` +
          `on (${mf2 - mf} frames); again: gain ${m2}`);

    // The "?" box.
    const closers = [
        ['Escape', async () => tap(page, 'Escape')],
        ['a tap beside it', async () => { await touch(page, 'touchStart', { x: 200, y: 830 }); await touch(page, 'touchEnd'); }],
        ['its Close', async () => { const c = await controls(page); await tapControl(page, c, 'close help'); }],
    ];
    for (const [how, close] of closers) {
        await tapControl(page, ctl, 'help');
        await sleep(200);
        const h1 = await evaluate(page, "[!document.getElementById('helpbox').hidden, Module.wirekeepFrames, Module.wkPaused]");
        await sleep(300);
        const h2 = await frames(page);
        await close();
        await sleep(400);
        const h3 = await evaluate(page, "[!document.getElementById('helpbox').hidden, Module.wirekeepFrames, Module.wkPaused]");
        check(h1[0] && h1[2] && h1[1] === h2 && !h3[0] && !h3[2] && h3[1] > h2,
              `the "?" box pauses the game (frames ${h1[1]}, then ${h2}) and ${how} closes it and goes on ` +
              `(${h3[1] - h2} frames more)`);
    }
    const g2 = await grab(page);
    const nat2 = native(a.replay, a.out, g2.n, scriptFromTouchLog(await evaluate(page, 'Module.wkTouchLog')), 'sound-help');
    const bad2 = differences(g2.rgba, nat2.rgb);
    check(bad2 === 0, `Escape on the "?" box never reached the game: the canvas is the native replay's frame ` +
          `${g2.n} of the touches alone (${bad2} pixels differ)`);
    await closePage(page);
}

// Options and volume are saved as they change and come back at the next
// visit, as the settings file does on the desktop.
async function settingsTest(a, browser, url) {
    const page = await openPage(browser, url + 'wirekeep.html');
    await page('Page.bringToFront');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 1', 20000, 'the first frame');
    await evaluate(page, "localStorage.removeItem('wirekeep.ini'), true");   // what other parts left
    await page('Page.reload');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
    await tap(page, 'KeyZ');
    await sleep(400);
    await tap(page, 'Enter');         // the options menu
    await tap(page, 'ArrowDown');     // Game Speed
    await tap(page, 'ArrowRight');    // MEDIUM to SLOW
    await tap(page, 'Minus', 60, 200);
    await tap(page, 'Minus', 60, 200);
    await sleep(300);
    const ini = await evaluate(page, "localStorage.getItem('wirekeep.ini') || ''");
    check(/^speed = 3$/m.test(ini) && /^volume = 90$/m.test(ini),
          `SLOW and two steps of volume are saved as they change (${JSON.stringify(ini)})`);
    await page('Page.reload');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title again');
    const v = await gameVolume(page);
    await tap(page, 'KeyZ');
    await sleep(400);
    await tap(page, 'Enter');
    const h = await frames(page);
    await waitFor(page, `Module.wirekeepFrames >= ${h + 30}`, 10000, 'menu frames');
    const g = await grab(page);
    const script = '#! speed 3\n#! volume 90\n' + scriptFromKeys(await evaluate(page, '__wk.keys'));
    const nat = native(a.replay, a.out, g.n, script, 'settings');
    const bad = differences(g.rgba, nat.rgb);
    check(v === 90 && bad === 0, `after a reload the volume is ${v} and the menu shows SLOW as the native replay ` +
          `with speed 3 and volume 90 does (${bad} of 76800 pixels differ)`);
    await closePage(page);
}

async function layoutTest(a, browser, url) {
    for (const size of SIZES) {
        const page = await openSized(browser, url + 'wirekeep.html', size);
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 5', 20000, 'the title at ' + size.name);
        await sleep(200);
        const m = await evaluate(page, `(() => {
            const s = document.scrollingElement, c = document.getElementById('canvas').getBoundingClientRect();
            return { sw: s.scrollWidth, sh: s.scrollHeight, cw: s.clientWidth, ch: s.clientHeight,
                     left: c.left, top: c.top, w: c.width, h: c.height, dpr: devicePixelRatio,
                     iw: innerWidth, ih: innerHeight, bw: document.getElementById('screen').clientWidth,
                     bh: document.getElementById('screen').clientHeight };
        })()`);
        const factor = m.w * m.dpr / 320;
        const whole = Math.abs(factor - Math.round(factor)) < 0.01 && Math.round(factor) >= 1;
        const ctl = await controls(page);
        const over = LABELS.filter(l => ctl[l] && ctl[l].shown && ctl[l].left < m.left + m.w &&
            ctl[l].left + ctl[l].w > m.left && ctl[l].top < m.top + m.h && ctl[l].top + ctl[l].h > m.top);
        const shown = LABELS.filter(l => ctl[l] && ctl[l].shown).length;
        check(m.sw <= m.cw && m.sh <= m.ch, `${size.name} ${size.width}x${size.height}: no scroll bars ` +
              `(page ${m.sw}x${m.sh} in ${m.cw}x${m.ch})`);
        const inside = m.left >= 0 && m.top >= 0 && m.left + m.w <= m.iw + 0.5 && m.top + m.h <= m.ih + 0.5;
        const square = Math.abs(m.w * 3 - m.h * 4) < 0.5;
        check((size.small ? m.w >= 320 && m.h >= 240 && square : whole) && inside,
              `${size.name}: the picture at ${size.small ? 'least its own size' : 'a whole factor'}, ` +
              `${factor.toFixed(2)} device pixels a pixel (${m.w.toFixed(1)}x${m.h.toFixed(1)} CSS px at ` +
              `${m.left.toFixed(1)},${m.top.toFixed(1)})`);
        // Over the picture only on small landscape phones, see-through, and
        // only over its sides (a fifth of its width each).
        const side = m.w / 5;
        const badOver = over.filter(l => !size.small || ctl[l].alpha > 0.6 ||
            (ctl[l].left + ctl[l].w > m.left + side && ctl[l].left < m.left + m.w - side));
        check(size.touch ? shown === LABELS.length && badOver.length === 0 : shown === 0,
              `${size.name}: ${shown} touch controls shown, ${over.length} over the picture ` +
              `(${over.join(' ') || 'none'}; ${badOver.length} of them solid or beyond its sides)`);
        // Every control a thumb can hit: 44 x 44 CSS px at least, wholly on
        // the screen, its label on one line.
        const names = (size.touch ? LABELS : []).concat(BAR).filter(l => ctl[l] && ctl[l].shown);
        const small = names.filter(l => ctl[l].w < 43.5 || ctl[l].h < 43.5);
        const off = names.filter(l => ctl[l].left < 0 || ctl[l].top < 0 || ctl[l].left + ctl[l].w > m.iw + 0.5 ||
                                      ctl[l].top + ctl[l].h > m.ih + 0.5);
        const wrapped = names.filter(l => ctl[l].lines > 1);
        const smallest = names.reduce((x, l) => Math.min(x, ctl[l].w, ctl[l].h), 1e9);
        check(names.length >= (size.touch ? LABELS.length + 2 : 2) && !small.length && !off.length && !wrapped.length,
              `${size.name}: ${names.length} controls measured, the smallest side ${smallest.toFixed(1)} CSS px; ` +
              `under 44: ${small.join(' ') || 'none'}; off the screen: ${off.join(' ') || 'none'}; ` +
              `labels wrapped: ${wrapped.join(' ') || 'none'}`);
        const st = await evaluate(page, `(() => { const e = document.getElementById('status');
            return [e.textContent, e.scrollHeight <= e.clientHeight + 1, parseFloat(getComputedStyle(e).fontSize),
                    e.getBoundingClientRect().width]; })()`);
        check(st[0].length > 20 && st[1] && st[2] >= 12,
              `${size.name}: the status line "${st[0]}" is whole (${Math.round(st[3])} CSS px wide, ${st[2]} px font)`);
        // The longest thing it says in play: a game that cannot be kept.
        const st2 = await evaluate(page, `(() => { const e = document.getElementById('status');
            setStatus('keep', 'This game cannot be kept: ' + storageWhy({ name: 'QuotaExceededError' }) + '.');
            return [e.textContent, e.scrollHeight <= e.clientHeight + 1, document.getElementById('bar').offsetHeight]; })()`);
        check(st2[1], `${size.name}: "${st2[0]}" is whole too (the bar ${st2[2]} CSS px high)`);
        await screenshot(page, path.join(a.out, 'layout-' + size.name + '.png'));
        if (size.name === 'laptop') {
            // What the browser makes of the manifest, and whether it would install the page.
            const man = await page('Page.getAppManifest');
            const data = JSON.parse(man.data || '{}');
            const maskable = data.icons.filter(i => /maskable/.test(i.purpose || '')).map(i => i.src);
            check(man.errors.length === 0 && data.display === 'fullscreen' && data.orientation === 'landscape' &&
                  data.icons.length === 3 && maskable.length === 1,
                  `the manifest reads without errors (${man.errors.map(e => e.message).join('; ') || 'none'}): ` +
                  `display ${data.display}, ${data.orientation}, ${data.icons.length} icons, maskable ${maskable.join() || 'none'}`);
            const osb = await evaluate(page, "getComputedStyle(document.body).overscrollBehaviorY + ' ' + getComputedStyle(document.documentElement).overscrollBehaviorY");
            check(osb === 'none none', `nothing pulls the page to refresh it (overscroll-behavior ${osb})`);
            const inst = await page('Page.getInstallabilityErrors').catch(e => ({ installabilityErrors: [{ errorId: e.message }] }));
            const errs = inst.installabilityErrors.map(e => e.errorId);
            check(errs.length === 0, `chromium finds the page installable (${errs.join(', ') || 'no errors'})`);
            const bad = await evaluate(page, `performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
                .filter(e => e.responseStatus >= 400).map(e => e.name.split('/').pop() + ' ' + e.responseStatus).join(', ')`);
            check(bad === '', `every file the page asked for came (${bad || 'no failed request'})`);
        }
        if (size.name === 'phone-portrait') {
            await evaluate(page, "document.getElementById('helpbutton').click()");
            await sleep(100);
            const help = await evaluate(page, "!document.getElementById('helpbox').hidden && " +
                "document.getElementById('controls').getBoundingClientRect().height > 0");
            check(help, 'the "?" button shows the controls table');
            await screenshot(page, path.join(a.out, 'layout-help.png'));
        }
        await closePage(page);
    }
}

// The pause picture: the native frame at a third of its brightness, with
// "PAUSED" in the palette's white.
function pauseDifferences(rgba64, nat) {
    const rgba = Buffer.from(rgba64, 'base64');
    const white = nat.plte.subarray(45, 48);
    let bad = 0, word = 0;
    for (let i = 0; i < 320 * 240; i++) {
        const c = nat.plte.subarray(3 * nat.idx[i], 3 * nat.idx[i] + 3);
        const dim = [0, 1, 2].every(k => rgba[4 * i + k] === Math.floor(c[k] / 3));
        const isWhite = [0, 1, 2].every(k => rgba[4 * i + k] === white[k]);
        if (!dim && isWhite)
            word++;
        else if (!dim)
            bad++;
    }
    return { bad, word };
}

async function pauseTest(a, browser, url) {
    const page = await openPage(browser, url + 'wirekeep.html');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
    await tap(page, 'KeyZ');
    await waitFor(page, "__wk.contexts.length && __wk.contexts.every(c => c.state == 'running')", 5000, 'sound');
    await sleep(500);
    const P = { code: 'KeyP', key: 'p', windowsVirtualKeyCode: 80, nativeVirtualKeyCode: 80 };
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyDown', text: 'p' }, P));
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, P));
    await sleep(300);
    const n1 = await frames(page);
    await sleep(500);
    const g = await grab(page);
    const ctx = await evaluate(page, '__wk.contexts.map(c => c.state).join()');
    check(g.n === n1, `P pauses: no frame runs (${n1}, then ${g.n}); the sound is ${ctx}`);
    check(ctx === 'suspended', 'P pauses the sound and music (the audio context is suspended)');
    const keys = (await evaluate(page, '__wk.keys')).filter(k => k[1] !== 'KeyP');
    const nat = native(a.replay, a.out, g.n, scriptFromKeys(keys), 'paused');
    const d = pauseDifferences(g.rgba, nat);
    check(d.bad === 0 && d.word > 300, `the pause shows the last frame dimmed with "PAUSED" as the ` +
          `desktop does (${d.word} pixels of the word, ${d.bad} others differ)`);
    await screenshot(page, path.join(a.out, 'paused.png'));
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyDown', text: 'p' }, P));
    await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, P));
    await sleep(500);
    const n2 = await frames(page);
    const ctx2 = await evaluate(page, '__wk.contexts.map(c => c.state).join()');
    check(n2 > g.n + 5 && ctx2 === 'running', `P again goes on: ${n2 - g.n} frames in 0.5 s, sound ${ctx2}`);

    // A or START (their keys) goes on from the pause too, and the game never
    // sees that press: the canvas is the native tool's for the other keys.
    const unseen = [];
    for (const [code, name] of [['KeyZ', 'A'], ['Enter', 'START']]) {
        await pressP(page);
        await sleep(300);
        const q1 = await frames(page);
        await sleep(300);
        const q2 = await frames(page);
        const k0 = (await evaluate(page, '__wk.keys')).length;
        await tap(page, code);
        const k1 = (await evaluate(page, '__wk.keys')).length;
        for (let i = k0; i < k1; i++)
            unseen.push(i);
        await sleep(400);
        const q3 = await evaluate(page, '[Module.wirekeepFrames, Module.wkPaused]');
        check(q1 === q2 && q3[0] > q2 + 5 && q3[1] === false,
              `paused by P (frames ${q1}, then ${q2}), the ${name} key goes on (${q3[0] - q2} frames in 0.4 s)`);
    }
    const g3 = await grab(page);
    const keys3 = (await evaluate(page, '__wk.keys')).filter((k, i) => k[1] !== 'KeyP' && !unseen.includes(i));
    const nat3 = native(a.replay, a.out, g3.n, scriptFromKeys(keys3), 'paused-goon');
    const bad3 = differences(g3.rgba, nat3.rgb);
    check(unseen.length === 4 && bad3 === 0, `the A and START that went on never reached the game: the canvas ` +
          `after ${g3.n} frames is the native replay's without them (${bad3} of 76800 pixels differ)`);

    // The page losing focus (the window's blur event) pauses; focus goes on.
    await evaluate(page, "window.dispatchEvent(new Event('blur'))");
    await sleep(100);
    const b1 = await frames(page);
    await sleep(400);
    const b2 = await frames(page);
    await evaluate(page, "window.dispatchEvent(new Event('focus'))");
    await sleep(400);
    const b3 = await frames(page);
    check(b1 === b2 && b3 > b2, `losing focus pauses (${b1}, then ${b2}) and focus goes on (${b3})`);

    // A hidden page: the window minimised.
    const { windowId } = await browser.send('Browser.getWindowForTarget', {}, page.sessionId);
    await browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await sleep(300);
    const h1 = await evaluate(page, '[document.hidden, Module.wirekeepFrames, __wk.contexts.map(c => c.state).join()]');
    await sleep(500);
    const h2 = await frames(page);
    check(h1[0] === true && h1[1] === h2 && h1[2] === 'suspended',
          `a hidden page: hidden ${h1[0]}, frames ${h1[1]} then ${h2}, sound ${h1[2]}`);
    await browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await sleep(800);
    const h3 = await evaluate(page, '[document.hidden, Module.wirekeepFrames, __wk.contexts.map(c => c.state).join()]');
    check(h3[0] === false && h3[1] > h2 && h3[2] === 'running',
          `shown again: hidden ${h3[0]}, ${h3[1] - h2} frames more, sound ${h3[2]}`);
    await closePage(page);
}

// The message the page shows instead of the game.
async function messageAfter(page, what) {
    return waitFor(page, "document.getElementById('message') && !document.getElementById('message').hidden && " +
                   "document.getElementById('messagetext').textContent",
                   10000, what).catch(e => e.message);
}

async function failureTest(a, browser, url) {
    // Opened from the disk.
    let page = await openPage(browser, 'file://' + path.resolve(a.page, 'wirekeep.html'));
    let m = await messageAfter(page, 'the file:// message');
    check(/opened from a file/.test(m) && /\.\/play\.sh --web/.test(m), `from file:// the page says "${m}"`);
    await closePage(page);

    // The .data file missing on the server.
    const dir = fs.mkdtempSync(path.join(a.out, 'nodata-'));
    for (const f of fs.readdirSync(a.page))
        if (f !== 'wirekeep.data' && f !== 'sw.js')
            fs.copyFileSync(path.join(a.page, f), path.join(dir, f));
    const bare = await startServer(dir);
    page = await openPage(browser, bare.url + 'wirekeep.html');
    m = await messageAfter(page, 'the missing-file message');
    check(/wirekeep\.data is missing/.test(m), `without wirekeep.data the page says "${m}"`);
    await closePage(page);

    // A damaged program file.
    fs.writeFileSync(path.join(dir, 'wirekeep.data'), fs.readFileSync(path.join(a.page, 'wirekeep.data')));
    const wasm = fs.readFileSync(path.join(a.page, 'wirekeep.wasm'));
    fs.writeFileSync(path.join(dir, 'wirekeep.wasm'), Buffer.concat([Buffer.from('junk'), wasm.subarray(4)]));
    page = await openPage(browser, bare.url + 'wirekeep.html');
    m = await messageAfter(page, 'the damaged-file message');
    check(/wirekeep\.wasm/.test(m) && /damaged/.test(m), `with a damaged wirekeep.wasm the page says "${m}"`);
    await closePage(page);
    bare.proc.kill();
    fs.rmSync(dir, { recursive: true, force: true });

    // No WebAssembly: taken away before the page's own code runs, as in a
    // browser that has none (chromium's --js-flags=--noexpose-wasm leaves it).
    page = await browser.newPage();
    await page('Page.enable');
    await page('Runtime.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.WebAssembly;' });
    await page('Page.navigate', { url: url + 'wirekeep.html' });
    m = await messageAfter(page, 'the no-WebAssembly message');
    check(/too old/.test(m) && /WebAssembly/.test(m), `without WebAssembly the page says "${m}"`);
    await closePage(page);
}

async function offlineTest(a) {
    // A copy of the folder on a server of its own, stopped before the last
    // reload: nothing answers then.
    const dir = fs.mkdtempSync(path.join(a.out, 'offline-'));
    for (const f of fs.readdirSync(a.page))
        fs.copyFileSync(path.join(a.page, f), path.join(dir, f));
    const server = await startServer(dir);
    const browser = new Browser(a.chromium, []);
    const cached = `(async () => {
        if (!navigator.serviceWorker.controller) return 0;
        const keys = (await caches.keys()).filter(k => k.startsWith('wirekeep-'));
        if (keys.length != 1) return 0;
        return keys[0] + ' ' + (await (await caches.open(keys[0])).keys()).length;
    })()`;
    try {
        const page = await openPage(browser, server.url + 'wirekeep.html');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 5', 20000, 'the title');
        const kept = await waitFor(page, cached, 60000, 'the service worker to keep the files').catch(() => '');
        // Every file but the worker itself, and the folder's own address.
        const listed = fs.readdirSync(a.page).filter(f => f !== 'sw.js').length + 1;
        const version = /const VERSION = '([^']*)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
        check(kept === 'wirekeep-' + version + ' ' + listed,
              `the service worker keeps the game's files (${kept || 'nothing'}; ${listed} expected)`);

        // A new build (here: the worker's version changed) waits until the
        // player takes it: the page says so and goes on; its Reload loads the
        // new build, whose worker replaces the old copy.
        const sw = path.join(dir, 'sw.js');
        fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(version, version + '-next'));
        // Browsers look for a new worker as a page of its scope is opened.
        await page('Page.reload');
        await waitFor(page, 'window.Module && Module.wirekeepFrames >= 5', 60000, 'the title again');
        await evaluate(page, 'window.__wkSamePage = true');
        const offer = await waitFor(page, "!document.getElementById('reload').hidden && " +
                                    "document.getElementById('status').textContent", 60000, 'the offer').catch(e => e.message);
        const f1 = await frames(page);
        await sleep(1000);
        const f2 = await evaluate(page, 'window.__wkSamePage && Module.wirekeepFrames');
        check(offer === 'a new version is ready' && f2 > f1,
              `a new build: the page says "${offer}" with a Reload button, and the game runs on ` +
              `(${f2 ? f2 - f1 + ' frames in 1 s, not reloaded' : 'the page was reloaded'})`);
        await evaluate(page, "document.getElementById('reload').click()");
        await waitFor(page, '!window.__wkSamePage && window.Module && Module.wirekeepFrames >= 5', 60000,
                      'the page to reload');
        const next = await waitFor(page, `(async () => { const r = await ${cached}; ` +
                                   `return r && r.startsWith('wirekeep-${version}-next ') && r; })()`,
                                   60000, 'the new build\'s cache').catch(() => '');
        check(next === `wirekeep-${version}-next ${listed}`, `its Reload takes the new build, whose worker ` +
              `replaces the old cache (${next || 'not replaced'})`);

        await page('Network.enable');
        await page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        server.proc.kill();
        await page('Page.reload');
        await sleep(500);
        const ok = await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20 && Module.wirekeepFrames', 20000,
                                 'the title offline').catch(e => e.message);
        const msg = await evaluate(page, "document.getElementById('message').hidden ? '' : document.getElementById('messagetext').textContent");
        check(typeof ok === 'number' && !msg, `offline (network off, server stopped), a reload starts the game ` +
              `(${typeof ok === 'number' ? ok + ' frames' : ok}${msg ? ', says ' + msg : ''})`);
        await screenshot(page, path.join(a.out, 'offline.png'));
    } finally {
        await browser.close();
        server.proc.kill();
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The first frame on a slow link: 1.6 Mbit/s down, 150 ms, a new browser.
async function slowLink(a, url) {
    const browser = new Browser(a.chromium, []);
    try {
        const page = await browser.newPage();
        await page('Page.enable');
        await page('Runtime.enable');
        await page('Network.enable');
        await page('Network.setCacheDisabled', { cacheDisabled: true });
        await page('Network.emulateNetworkConditions', { offline: false, latency: 150,
            downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
        await page('Page.addScriptToEvaluateOnNewDocument', { source: INSTRUMENT });
        await page('Page.navigate', { url: url + 'wirekeep.html' });
        await sleep(1500);
        const l = await evaluate(page, `(() => {
            const r = id => document.getElementById(id).getBoundingClientRect();
            const c = r('canvas'), box = r('loading'), bar = r('progress');
            return { shown: !document.getElementById('loading').hidden, name: document.getElementById('loadname').textContent,
                     kb: document.getElementById('loadkb').textContent, c: [c.left, c.top, c.width, c.height],
                     box: [box.left, box.top, box.width, box.height], bar: bar.width };
        })()`);
        const same = l.c.every((v, i) => Math.abs(v - l.box[i]) < 0.5);
        check(l.shown && same && l.name === 'WIREKEEP' && Math.abs(l.bar - l.c[2]) < 0.5 && /^\d+ of \d+ KB$/.test(l.kb),
              `slow link: after 1.5 s the picture's place shows ${l.name}, a bar ${l.bar.toFixed(0)} CSS px wide ` +
              `on a picture ${l.c[2].toFixed(0)} wide, and "${l.kb}"`);
        await screenshot(page, path.join(a.out, 'loading.png'));
        const t = await waitFor(page, '__wk.firstFrame', 60000, 'the first frame on a slow link');
        const r = await evaluate(page, '[__wk.bytesBefore, __wk.filesBefore.join(" ")]');
        console.log(`slow link (1.6 Mbit/s, 150 ms): first frame after ${(t / 1000).toFixed(2)} s, ` +
                    `${r[0]} bytes transferred before it (${r[1]})`);
        check(r[0] > 0 && r[0] <= 250000, `at most 250 KB before the first frame (${r[0]} bytes)`);
        const music = await waitFor(page, `(() => {
            const e = performance.getEntriesByType('resource').filter(e => /\.ogg$/.test(e.name));
            return e.length == 3 && Math.max(...e.map(x => x.responseEnd));
        })()`, 60000, 'the music').catch(() => 0);
        console.log(`slow link: the music all in after ${(music / 1000).toFixed(2)} s, while the title runs`);
    } finally {
        await browser.close();
    }
}

// The native tool's link for a script file, at this server's page.
function shareLink(a, url, file) {
    return execFileSync(a.replay, ['--share', file, '--share-base', url + 'wirekeep.html'],
                        { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
}
const REPLAYS = path.join(__dirname, '..', '..', 'tests', 'replays');
// Read while the page may still be loading, its elements not all there yet.
const ENDED = "!!document.getElementById('status') && document.getElementById('status').textContent.includes('has ended')";

const STORED = "JSON.stringify([localStorage.getItem('wirekeep.ini'), localStorage.getItem('wirekeep.mute')])";

// A link opened and watched to its end: the milliseconds from its first
// frame to its end, and the canvas then. speed: the watcher's 1x to 8x
// buttons; above 8, the same frames back to back at that many a display
// frame (so that the longest scripts end within the check's time).
async function watch(browser, link, speed, timeout) {
    const page = await openPage(browser, link);
    await waitFor(page, 'window.Module && Module.wirekeepFrames > 0 || ' + ENDED, 20000, 'the first frame');
    const t0 = Date.now();
    const early = await evaluate(page, STORED);
    if (speed <= 8)
        await evaluate(page, `document.querySelector('#watchbar [data-speed="${speed}"]').click()`);
    else
        await evaluate(page, `Module.wkSpeed = ${speed}`);
    await waitFor(page, ENDED, timeout, 'the end of the game watched');
    const ms = Date.now() - t0;
    const g = await grab(page);
    const at = await evaluate(page, 'Module.wkWatchAt');
    return { page, ms, g, at, early };
}

async function shareTest(a, browser, url) {
    // Every script's link, as the native tool makes it, plays to the frame
    // the native tool draws at the same count.
    for (const name of fs.readdirSync(REPLAYS).filter(n => n.endsWith('.txt')).sort()) {
        const file = path.join(REPLAYS, name), script = fs.readFileSync(file, 'utf8');
        const link = shareLink(a, url, file);
        const w = await watch(browser, link, 64, 300000);
        const nat = native(a.replay, a.out, w.g.n, script, 'share-' + name.replace('.txt', ''));
        const bad = differences(w.g.rgba, nat.rgb);
        check(w.g.n > 0 && bad === 0, `${name}: its link of ${link.length} bytes plays to frame ${w.at[0]} ` +
              `(wave ${w.at[1]}) in ${(w.ms / 1000).toFixed(1)} s; the canvas after ${w.g.n} frames is the ` +
              `native replay's (${bad} of 76800 pixels differ)`);
        await closePage(w.page);
    }

    // 8x runs the same frames in about an eighth of the time.
    const short = path.join(REPLAYS, 'title-new-game.txt');
    const link = shareLink(a, url, short);
    const one = await watch(browser, link, 1, 60000);
    const eight = await watch(browser, link, 8, 60000);
    console.log(`title-new-game.txt watched: ${one.ms} ms at 1x, ${eight.ms} ms at 8x ` +
                `(${(one.ms / eight.ms).toFixed(1)} times as fast)`);
    check(eight.ms < one.ms / 4 && one.g.rgba === eight.g.rgba && one.g.n === eight.g.n,
          `at 8x the game ends in less than a quarter of its time at 1x, on the same frame ${eight.g.n}`);
    // Watching left the player's options and kept game alone.
    // Watching left the player's options, mute and kept game alone (MUTE pressed while watching).
    await evaluate(one.page, "setMute(!muted)");
    const left = await evaluate(one.page, `[Module.wkKeepWrites(), document.getElementById('touchtoggle').hidden,
        document.body.classList.contains('watching'), ${STORED}]`);
    const same = left[3] === one.early && await evaluate(eight.page, STORED) === eight.early;
    check(same && left[0] === 0 && left[1] && left[2],
          `a watched game writes neither options nor a kept game, and shows the watcher's bar ` +
          `(options and mute as they were: ${same}; ${left[0]} games kept)`);
    await screenshot(eight.page, path.join(a.out, 'watch-end.png'));
    await closePage(one.page);
    await closePage(eight.page);

    // Damaged, cut and foreign links are named in plain words.
    const hash = link.indexOf('#wk1.') + 5;
    const mangled = link.slice(0, hash + 8) + (link[hash + 8] === 'A' ? 'B' : 'A') + link.slice(hash + 9);
    for (const [what, l, words] of [['damaged', mangled, 'This link is damaged'],
                                    ['cut short', link.slice(0, -12), 'This link is cut short'],
                                    ['of a later form', url + 'wirekeep.html#wk7.AAAA', 'This link holds a game in a later form (7)'],
                                    ['foreign', url + 'wirekeep.html#top', 'This link does not hold a Wirekeep game']]) {
        const page = await openPage(browser, l);
        const msg = await waitFor(page, "!!document.getElementById('message') && !document.getElementById('message').hidden && " +
                                  "document.getElementById('messagetext').textContent", 20000, 'the message').catch(e => e.message);
        const offer = await evaluate(page, "!document.getElementById('messagelink').hidden").catch(() => false);
        check(msg.startsWith(words) && offer, `a link ${what} says "${msg}", and offers the game instead`);
        await closePage(page);
    }

    // A demo file dropped on the page becomes the same link, and plays the same.
    const tour = path.join(REPLAYS, 'menu-tour.txt'), tourLink = shareLink(a, url, tour);
    const page = await openPage(browser, url + 'wirekeep.html');
    await waitFor(page, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
    await evaluate(page, `(() => {
        const dt = new DataTransfer();
        dt.items.add(new File([${JSON.stringify(fs.readFileSync(tour, 'utf8'))}], 'menu-tour.txt', { type: 'text/plain' }));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    })()`);
    await waitFor(page, `location.hash.length > 1 && window.Module && Module.wkWatchLink && Module.wirekeepFrames > 0`,
                  20000, 'the dropped file\'s game');
    const dropped = await evaluate(page, 'location.href');
    await evaluate(page, 'Module.wkSpeed = 64');
    await waitFor(page, ENDED, 120000, 'the end of the dropped file\'s game');
    const dg = await grab(page);
    const dn = native(a.replay, a.out, dg.n, fs.readFileSync(tour, 'utf8'), 'share-dropped');
    const dbad = differences(dg.rgba, dn.rgb);
    check(dropped === tourLink && dbad === 0, `a dropped demo file opens the native tool's very link ` +
          `(${dropped === tourLink ? 'the same' : 'another: ' + dropped}) and plays to the same frame ${dg.n} (${dbad} pixels differ)`);
    await closePage(page);

    // Open's file chooser takes the same path: a demo of a resumed game,
    // chosen with its snapshot, opens the native tool's link of the two.
    const rdir = path.resolve(a.out, 'share-open'); // whole: the browser resolves no path of ours
    fs.mkdirSync(rdir, { recursive: true });
    execFileSync(a.replay, ['--frames', '600', '--script', path.join(REPLAYS, 'combat.txt'),
                            '--keep', '600:' + path.join(rdir, 'resumed.txt.wks')]);
    const wks = fs.readFileSync(path.join(rdir, 'resumed.txt.wks'));
    fs.writeFileSync(path.join(rdir, 'resumed.txt'), `#! snapshot ${wks.readUInt32LE(wks.length - 4).toString(16).padStart(8, '0')}\n` +
                     '600 # the frames before it\n20 RIGHT\n3 A\n60\n');
    const openLink = shareLink(a, url, path.join(rdir, 'resumed.txt'));
    const chooser = await openPage(browser, url + 'wirekeep.html');
    await chooser('Page.bringToFront');
    await waitFor(chooser, 'window.Module && Module.wirekeepFrames >= 20', 20000, 'the title');
    const { root } = await chooser('DOM.getDocument');
    const { nodeId } = await chooser('DOM.querySelector', { nodeId: root.nodeId, selector: '#openfile' });
    await chooser('DOM.setFileInputFiles', { nodeId, files: [path.join(rdir, 'resumed.txt'), path.join(rdir, 'resumed.txt.wks')] });
    await waitFor(chooser, 'location.hash.length > 1 && window.Module && Module.wkWatchLink && Module.wirekeepFrames > 0',
                  20000, 'the chosen files\' game');
    const opened = await evaluate(chooser, 'location.href');
    await waitFor(chooser, ENDED, 60000, 'the end of the chosen files\' game');
    const og = await grab(chooser), oat = await evaluate(chooser, 'Module.wkWatchAt');
    const opng = path.join(rdir, 'end.pgm'), oplte = path.join(rdir, 'end.png');
    execFileSync(a.replay, ['--continue', path.join(rdir, 'resumed.txt.wks'), '--script', path.join(rdir, 'resumed.txt'),
                            '--frames', String(oat[0]), '--frame', oat[0] + ':' + opng, '--png', oat[0] + ':' + oplte]);
    const orgb = Buffer.alloc(320 * 240 * 3), oidx = readPGM(opng), opal = readPalette(oplte);
    for (let i = 0; i < 320 * 240; i++)
        opal.copy(orgb, 3 * i, 3 * oidx[i], 3 * oidx[i] + 3);
    const obad = differences(og.rgba, orgb);
    check(opened === openLink && oat[0] === 683 && obad === 0,
          `Open with a demo of a resumed game and its .wks opens the native tool's link of ${openLink.length} bytes ` +
          `(${opened === openLink ? 'the same' : 'another'}) and plays to frame ${oat[0]}, the native replay's frame ` +
          `(${obad} pixels differ)`);
    await closePage(chooser);

    // The Share button: the link of a game played by keys replays it.
    const play = await openPage(browser, url + 'wirekeep.html');
    await play('Page.bringToFront');
    await waitFor(play, 'window.Module && Module.wirekeepFrames >= 30', 20000, 'the title');
    await tap(play, 'KeyZ');
    let f = await frames(play);
    await waitFor(play, `Module.wirekeepFrames >= ${f + 60}`, 10000, 'play frames');
    await tap(play, 'ArrowRight', 300);
    await tap(play, 'ArrowDown', 200);
    await tap(play, 'KeyZ');
    f = await frames(play);
    await waitFor(play, `Module.wirekeepFrames >= ${f + 30}`, 10000, 'play frames');
    await evaluate(play, "document.getElementById('sharebutton').click()");
    const shared = await waitFor(play, 'Module.wkSharedLink', 5000, 'the shared link');
    const keys = scriptFromKeys(await evaluate(play, '__wk.keys'));
    const shownAt = await frames(play);
    await closePage(play);
    check(shared.startsWith(url + 'wirekeep.html#wk1.'), `Share makes a link to the page (${shared.length} bytes)`);
    const sw = await watch(browser, shared, 64, 120000);
    const sn = native(a.replay, a.out, sw.g.n, keys, 'share-button');
    const sbad = differences(sw.g.rgba, sn.rgb);
    check(sbad === 0 && Math.abs(sw.g.n - shownAt) < 30, `the shared link plays the keys' game to frame ${sw.g.n} ` +
          `(shared at ${shownAt}), the native replay's frame (${sbad} pixels differ)`);
    await closePage(sw.page);

    // A game gone on with by CONTINUE is shared from its snapshot: the link
    // plays to the very picture the page showed as Share was pressed. A
    // browser of its own, so that no page of an earlier part holds the
    // database.
    const own = new Browser(a.chromium, ['--autoplay-policy=document-user-activation-required']);
    let mine, before;
    try {
        const first = await openPage(own, url + 'wirekeep.html');
        await first('Page.bringToFront');
        await waitFor(first, 'window.Module && Module.wirekeepFrames >= 30', 20000, 'the title');
        await tap(first, 'KeyZ');
        f = await frames(first);
        await waitFor(first, `Module.wirekeepFrames >= ${f + 200}`, 10000, 'play frames');
        const w0 = await evaluate(first, 'Module.wkKeepWrites()');
        await pressP(first);
        await waitFor(first, `Module.wkKeepWrites() > ${w0}`, 10000, 'the pause to keep the game');
        await closePage(first);
        const again = await openPage(own, url + 'wirekeep.html', true);
        await again('Page.bringToFront');
        await waitFor(again, 'window.Module && Module.wirekeepFrames >= 30', 20000, 'the title with CONTINUE');
        await evaluate(again, "document.getElementById('sharebutton').click()");
        before = await evaluate(again, "document.getElementById('sharetext').textContent");
        await evaluate(again, "document.getElementById('shareclose').click()");
        await tap(again, 'Enter');
        await tap(again, 'ArrowUp', 250);
        f = await frames(again);
        await waitFor(again, `Module.wirekeepFrames >= ${f + 60}`, 10000, 'frames after CONTINUE');
        mine = await evaluate(again, `(() => {
            document.getElementById('sharebutton').click();
            const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 320, 240).data;
            let s = '';
            for (let i = 0; i < d.length; i += 8192)
                s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
            return { link: Module.wkSharedLink, rgba: btoa(s) };
        })()`);
    } finally {
        await own.close();
    }
    const cw = await watch(browser, mine.link, 64, 120000);
    check(/^Nothing to share yet: start or continue a game first/.test(before) && mine.link.length > 5000 &&
          cw.g.rgba === mine.rgba, `on the title offering CONTINUE Share says "${before}"; after CONTINUE its ` +
          `link of ${mine.link.length} bytes (with the game's snapshot) plays to frame ${cw.at[0]}, the picture ` +
          `the page showed (${cw.g.rgba === mine.rgba ? 'the same' : 'not the same'})`);
    await closePage(cw.page);
}

async function main() {
    const a = parseArgs();
    const server = await startServer(a.page);
    const browser = new Browser(a.chromium, ['--autoplay-policy=document-user-activation-required']);
    try {
        if (a.measure) {
            await measure(a, browser, server.url);
            await slowLink(a, server.url);
        } else {
            const parts = [test, touchTest, soundTest, settingsTest, layoutTest, pauseTest, resumeTest,
                           failureTest, shareTest].filter(p => !a.only || a.only.includes(p.name));
            for (const part of parts) {
                try {
                    await part(a, browser, server.url);
                } catch (e) {
                    check(false, part.name + ': ' + e.message);
                }
            }
            for (const part of [offlineTest, slowLink].filter(p => !a.only || a.only.includes(p.name))) {
                try {
                    await part(a, server.url);
                } catch (e) {
                    check(false, part.name + ': ' + e.message);
                }
            }
        }
    } catch (e) {
        check(false, e.message);
    } finally {
        await browser.close();
        server.proc.kill();
    }
    if (!a.measure)
        console.log(failures ? `${failures} check(s) failed` : 'all page checks passed');
    process.exit(failures ? 1 : 0);
}

main();
