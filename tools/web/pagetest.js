#!/usr/bin/env node
// The page in headless chromium, checked against the native replay tool.
//
//   node tools/web/pagetest.js --page build-web --replay build/wirekeep-replay --out DIR [--measure]
//
// Without --measure: loads the page from a local server, checks that the
// canvas shows the very title frame the native replay tool draws at the same
// frame count, presses keys to start a game and checks the play frame, that
// the audio context runs after the key and that music plays, opens the options
// menu, quits through the end screen and checks that the last frame stays, the
// sound stops and the page says how to start again. Every key the page saw is
// written into a replay script with the frame at which it came, so each
// picture can be compared byte for byte with the native tool's. Screenshots go
// into DIR. Exits 1 on the first failed check.
//
// With --measure: prints the time to the first frame of five loads and the
// frame rate at each game speed.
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

// python3's static server on a free port of 127.0.0.1.
function startServer(dir) {
    const proc = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                   '--directory', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
    return new Promise((resolve, reject) => {
        let out = '';
        proc.stdout.on('data', d => {
            out += d;
            const m = /port (\d+)/.exec(out);
            if (m)
                resolve({ proc, url: 'http://127.0.0.1:' + m[1] + '/' });
        });
        proc.on('exit', code => reject(new Error('http.server exited with ' + code)));
    });
}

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
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        if (wk.firstFrame === null)
            wk.firstFrame = performance.now();
        return put.apply(this, args);
    };
    const frames = () => window.Module ? window.Module.wirekeepFrames : -1;
    window.addEventListener('keydown', e => { if (!e.repeat) wk.keys.push(['down', e.code, frames()]); }, true);
    window.addEventListener('keyup', e => wk.keys.push(['up', e.code, frames()]), true);
})();`;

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
    execFileSync(tool, ['--frames', String(n), '--script', sfile, '--png', n + ':' + png,
                        '--frame', n + ':' + pgm, '--events', ev]);
    const plte = readPalette(png), idx = readPGM(pgm);
    const rgb = Buffer.alloc(320 * 240 * 3);
    for (let i = 0; i < 320 * 240; i++)
        plte.copy(rgb, 3 * i, 3 * idx[i], 3 * idx[i] + 3);
    return { rgb, events: fs.readFileSync(ev, 'utf8') };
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

async function openPage(browser, url) {
    const page = await browser.newPage();
    await page('Page.enable');
    await page('Runtime.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: INSTRUMENT });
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
    const playing = await waitFor(page, '__wk.playing.size', 5000, 'music').catch(() => 0);
    check(playing > 0, `sound plays in the page (${playing} sources)`);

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
    await page('Page.close').catch(() => {});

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

async function measure(a, browser, url) {
    const loads = [];
    for (let i = 0; i < 5; i++) {
        const page = await openPage(browser, url + 'wirekeep.html');
        loads.push(await waitFor(page, '__wk.firstFrame', 20000, 'the first frame'));
        await page('Page.close').catch(() => {});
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

async function main() {
    const a = parseArgs();
    const server = await startServer(a.page);
    const browser = new Browser(a.chromium, ['--autoplay-policy=document-user-activation-required']);
    try {
        if (a.measure)
            await measure(a, browser, server.url);
        else
            await test(a, browser, server.url);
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
