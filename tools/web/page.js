// The page around the game: loading with progress and plain-words failures,
// the picture's size, the touch controls, the pause, the music that follows
// the first frame and the service worker that keeps the game for offline.
// tools/web/build.sh fills in the files' sizes below.
'use strict';

var WIREKEEP_FILES = /*@FILES@*/ { 'wirekeep.js': 0, 'wirekeep.wasm': 0, 'wirekeep.data': 0 };
var WIREKEEP_MUSIC = /*@MUSIC@*/ [];

var canvas = document.getElementById('canvas');
var screenBox = document.getElementById('screen');
var statusLine = document.getElementById('status');
var progressBar = document.getElementById('progress');
var started = false, ended = false, failed = false, interacted = false;

function setStatus(text) { statusLine.textContent = text; }

// A failure in plain words over the picture's place; the page stops there.
function fail(text) {
  if (failed)
    return;
  failed = true;
  progressBar.hidden = true;
  setStatus('');
  document.getElementById('messagetext').textContent = text;
  document.getElementById('message').hidden = false;
}

//
// The console's 18 buttons in the order of its joystick's numbers, named as
// replay scripts name them (platform/i_input.h, platform/i_script.cpp).
//
var BUTTON_NAMES = ['UP', 'UPLEFT', 'LEFT', 'DOWNLEFT', 'DOWN', 'DOWNRIGHT', 'RIGHT', 'UPRIGHT',
                    'START', 'SELECT', 'L', 'R', 'A', 'B', 'X', 'Y', 'VOLUP', 'VOLDOWN'];

var Module = {
  canvas: canvas,
  noAudioDecoding: true,        // sounds decode through Web Audio, as the mixer wants
  doNotCaptureKeyboard: true,   // the game's own key handling reads the keyboard
  wkTouch: {},                  // pointer id -> the buttons it holds (read by the game)
  wkTouchLog: [],               // [frames shown, buttons held] at every change of the touches
  wkPaused: false,              // read by the frame loop
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  onRuntimeInitialized: function() {
    started = true;
    progressBar.hidden = true;
    setStatus('');
    waitFirstFrame();
  },
  onExit: function(status) {
    ended = true;
    setPaused(false);
    setStatus('The game has ended. Reload the page to play again.');
  },
  onAbort: function(what) {
    ended = true;
    if (!started)
      fail('The game\'s program (wirekeep.wasm) could not be started: ' + what + '. The file may be ' +
           'damaged, or come from another build than wirekeep.js. Reload the page; if this stays, ' +
           'put the files of one build online together.');
    else
      setStatus('The game stopped with an error: ' + what);
  }
};

//
// Layout: the touch controls around the picture where there is a touch
// screen, and the picture at the largest whole factor of device pixels that
// fits what is left, centred; where not even the picture's own size in CSS
// pixels fits (a small phone in landscape), as large as fits, still with
// crisp pixels.
//
var hasTouch = (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ||
               (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
var touchShown = hasTouch;
var touchToggle = document.getElementById('touchtoggle');

function fit() {
  var body = document.body;
  body.classList.toggle('touch', touchShown);
  body.classList.toggle('portrait', window.innerHeight > window.innerWidth);
  touchToggle.hidden = !hasTouch;
  touchToggle.textContent = touchShown ? 'Hide pad' : 'Show pad';
  var dpr = window.devicePixelRatio || 1;
  var w = screenBox.clientWidth, h = screenBox.clientHeight;
  var k = Math.floor(Math.min(w * dpr / 320, h * dpr / 240) + 1e-6);
  var cw, ch;
  if (k >= 1 && k >= Math.floor(dpr)) {
    cw = 320 * k / dpr;
    ch = 240 * k / dpr;
  } else {
    var s = Math.min(w / 320, h / 240);
    cw = 320 * s;
    ch = 240 * s;
  }
  canvas.style.width = cw + 'px';
  canvas.style.height = ch + 'px';
  // On whole device pixels, so that every game pixel is k of them.
  canvas.style.left = Math.floor((w - cw) * dpr / 2) / dpr + 'px';
  canvas.style.top = Math.floor((h - ch) * dpr / 2) / dpr + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
touchToggle.addEventListener('click', function(e) {
  e.target.blur();
  touchShown = !touchShown;
  fit();
});

document.getElementById('fullscreen').addEventListener('click', function(e) {
  e.target.blur();   // keys go to the game, not to the button
  var root = document.documentElement;
  if (!root.requestFullscreen)
    return;
  root.requestFullscreen().then(function() {
    // Phones turn to landscape where they let a page ask.
    if (hasTouch && screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(function() {});
  }).catch(function() {});
});

var helpBox = document.getElementById('helpbox');
document.getElementById('helpbutton').addEventListener('click', function(e) {
  e.target.blur();
  helpBox.hidden = !helpBox.hidden;
});
document.getElementById('helpclose').addEventListener('click', function() { helpBox.hidden = true; });

//
// The touch controls. Every finger on a control is followed until it is
// lifted: on the d-pad its direction comes from where it is within the pad
// (eight ways, a small dead centre), and it keeps steering however far it
// slides; on a button it presses whichever button lies under it.
//
var dpad = document.getElementById('dpad');
var fingers = new Map();   // pointer id -> { dpad: started on the d-pad, names: [...] }

function dpadNames(x, y) {
  var r = dpad.getBoundingClientRect();
  var dx = x - (r.left + r.width / 2), dy = y - (r.top + r.height / 2);
  if (Math.hypot(dx, dy) < r.width * 0.12)
    return [];
  var sector = ((Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) % 8) + 8) % 8;
  return [['RIGHT', 'DOWNRIGHT', 'DOWN', 'DOWNLEFT', 'LEFT', 'UPLEFT', 'UP', 'UPRIGHT'][sector]];
}

function controlAt(x, y) {
  var el = document.elementFromPoint(x, y);
  return el && el.closest ? el.closest('.pad [role=button]') : null;
}

function heldNames() {
  var all = [];
  fingers.forEach(function(f) { f.names.forEach(function(n) { if (all.indexOf(n) < 0) all.push(n); }); });
  return all;
}

function showHeld() {
  var held = heldNames();
  document.querySelectorAll('.pad [data-button]').forEach(function(el) {
    el.classList.toggle('held', held.indexOf(el.dataset.button) >= 0);
  });
  var dirs = { up: /UP/, down: /DOWN/, left: /LEFT/, right: /RIGHT/ };
  var d = held.filter(function(n) { return /UP|DOWN|LEFT|RIGHT/.test(n); }).join(' ');
  Object.keys(dirs).forEach(function(k) { dpad.querySelector('.' + k).classList.toggle('on', dirs[k].test(d)); });
  dpad.classList.toggle('held', d !== '');
}

function setFinger(id, names) {
  var f = fingers.get(id);
  var before = f.names.join();
  f.names = names;
  if (names.join() === before)
    return;
  var pressed = names.some(function(n) { return before.split(',').indexOf(n) < 0; });
  if (pressed && navigator.vibrate)
    navigator.vibrate(12);
  Module.wkTouch[id] = names.map(function(n) { return BUTTON_NAMES.indexOf(n); });
  if (Module.wkTouchLog.length < 100000)
    Module.wkTouchLog.push([Module.wirekeepFrames || 0, heldNames().join(' ')]);
  showHeld();
}

function fingerAt(id, x, y) {
  var f = fingers.get(id);
  if (f.dpad) {
    setFinger(id, dpadNames(x, y));
  } else {
    var c = controlAt(x, y);
    setFinger(id, c && c.dataset.button ? [c.dataset.button] : []);
  }
}

function liftFinger(id) {
  if (!fingers.has(id))
    return;
  setFinger(id, []);
  fingers.delete(id);
  delete Module.wkTouch[id];
}

document.querySelectorAll('.pad').forEach(function(pad) {
  pad.addEventListener('pointerdown', function(e) {
    var c = controlAt(e.clientX, e.clientY);
    if (!c)
      return;
    e.preventDefault();
    firstInput();
    if (c.id === 'pausebutton') {
      setPause('key', !pauseReasons.key);
      return;
    }
    fingers.set(e.pointerId, { dpad: c === dpad, names: [] });
    fingerAt(e.pointerId, e.clientX, e.clientY);
  });
  pad.addEventListener('contextmenu', function(e) { e.preventDefault(); });
});
window.addEventListener('pointermove', function(e) {
  if (fingers.has(e.pointerId))
    fingerAt(e.pointerId, e.clientX, e.clientY);
});
window.addEventListener('pointerup', function(e) { liftFinger(e.pointerId); });
window.addEventListener('pointercancel', function(e) { liftFinger(e.pointerId); });
// A finger still down as the page loses focus never reports its lifting.
window.addEventListener('blur', function() { fingers.forEach(function(f, id) { liftFinger(id); }); });
canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

//
// The pause, as on the desktop: P or Pause (or the touch button), a hidden
// page and a page without focus each hold the game; the picture shows the
// last frame dimmed with "PAUSED", and the sound stops where it is.
//
var pauseReasons = { key: false, hidden: false, focus: false };
var resumeAudio = false;

function audioContext() {
  return typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext : null;
}

function setPaused(on) {
  if (Module.wkPaused === on)
    return;
  Module.wkPaused = on;
  var ctx = audioContext();
  if (on) {
    resumeAudio = !!ctx && ctx.state === 'running';
    if (resumeAudio)
      ctx.suspend();
  } else if (resumeAudio && ctx) {
    resumeAudio = false;
    ctx.resume();
  }
  drawPause();
  document.getElementById('pausebutton').classList.toggle('held', on);
}

function setPause(reason, on) {
  pauseReasons[reason] = on;
  if (!ended)
    setPaused(pauseReasons.key || pauseReasons.hidden || pauseReasons.focus);
}

// "PAUSED" in a 5 x 7 font, three times its size, as the desktop draws it.
var PAUSE_GLYPHS = [
  ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
  ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
  ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
  ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
  ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
  ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.']
];

// The canvas shows the last frame dimmed to a third with the word in the
// palette's white, or the last frame itself again.
function drawPause() {
  if (!Module.wkImage || !Module.wkContext)
    return;
  if (!Module.wkPaused) {
    Module.wkContext.putImageData(Module.wkImage, 0, 0);
    return;
  }
  var img = Module.wkContext.createImageData(320, 240);
  var src = Module.wkImage.data, dst = img.data;
  for (var i = 0; i < src.length; i += 4) {
    dst[i] = (src[i] / 3) | 0;
    dst[i + 1] = (src[i + 1] / 3) | 0;
    dst[i + 2] = (src[i + 2] / 3) | 0;
    dst[i + 3] = 255;
  }
  var white = Module.wkPalette[15];
  var size = 3, advance = 6 * size, x0 = (320 - 6 * advance + size) >> 1, y0 = (240 - 7 * size) >> 1;
  for (var g = 0; g < 6; g++)
    for (var row = 0; row < 7; row++)
      for (var col = 0; col < 5; col++) {
        if (PAUSE_GLYPHS[g][row][col] !== '#')
          continue;
        for (var dy = 0; dy < size; dy++)
          for (var dx = 0; dx < size; dx++) {
            var p = 4 * ((y0 + row * size + dy) * 320 + x0 + g * advance + col * size + dx);
            dst[p] = white & 255;
            dst[p + 1] = (white >>> 8) & 255;
            dst[p + 2] = (white >>> 16) & 255;
          }
      }
  Module.wkContext.putImageData(img, 0, 0);
}

window.addEventListener('keydown', function(e) {
  if (e.ctrlKey || e.metaKey || e.altKey || e.repeat)
    return;
  if (e.code === 'Pause' || e.key === 'p' || e.key === 'P') {
    e.preventDefault();
    setPause('key', !pauseReasons.key);
  }
}, true);
document.addEventListener('visibilitychange', function() {
  setPause('hidden', document.hidden);
  if (document.hidden)
    keepGame();
});
window.addEventListener('blur', function() { setPause('focus', true); });
window.addEventListener('focus', function() { setPause('focus', false); });

//
// A game in progress is kept in the browser's storage when the page is
// hidden or left (a closed tab, a phone's home button, a reload), and comes
// back, paused, at the next load.
//
function keepGame() {
  if (started && !ended && !failed && Module._wk_keep)
    Module._wk_keep();
}
window.addEventListener('pagehide', keepGame);

// Browsers keep sound off until the player presses a key, clicks or touches.
function firstInput() {
  if (interacted)
    return;
  interacted = true;
  if (started && !ended && !failed)
    setStatus('');
}
window.addEventListener('keydown', firstInput);
window.addEventListener('mousedown', firstInput);
window.addEventListener('touchstart', firstInput);

//
// Loading: the program and the sound effects, fetched here with a progress
// bar, then handed to the runtime. Each failure says what went wrong.
//
function kb(n) { return Math.round(n / 1024); }

function fetchFile(name, progress) {
  var what = 'The game\'s file ' + name;
  return fetch(name).catch(function() {
    throw new Error(what + ' could not be fetched: the connection failed. Check the network and ' +
                    'reload the page.');
  }).then(function(response) {
    if (!response.ok)
      throw new Error(what + ' is missing on the server (' + response.status + ' ' + response.statusText +
                      '). The folder put online must hold every file of build-web/site/.');
    if (!response.body || !response.body.getReader)
      return response.arrayBuffer();
    var reader = response.body.getReader(), parts = [], got = 0;
    function next() {
      return reader.read().then(function(r) {
        if (r.done)
          return;
        parts.push(r.value);
        got += r.value.length;
        progress(got);
        return next();
      });
    }
    return next().then(function() {
      var all = new Uint8Array(got), at = 0;
      parts.forEach(function(p) { all.set(p, at); at += p.length; });
      return all.buffer;
    });
  }).then(function(buffer) {
    var want = WIREKEEP_FILES[name];
    if (want && buffer.byteLength !== want)
      throw new Error(what + ' is damaged: it holds ' + buffer.byteLength + ' bytes instead of ' + want +
                      '. Put the files of one build online together and reload the page.');
    return buffer;
  });
}

function load() {
  fit();
  if (location.protocol === 'file:') {
    fail('This page was opened from a file on disk, and browsers do not let such a page load the ' +
         'game\'s files. Start it with ./play.sh --web, or put the folder build-web/site/ on a web ' +
         'server and open its address.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser is too old to run the game: it has no WebAssembly. Any browser from the ' +
         'last few years plays it.');
    return;
  }
  var names = ['wirekeep.js', 'wirekeep.wasm', 'wirekeep.data'];
  var total = 0, got = {};
  names.forEach(function(n) { total += WIREKEEP_FILES[n] || 0; got[n] = 0; });
  progressBar.max = total || 1;
  function progress(name) {
    return function(n) {
      got[name] = n;
      var sum = 0;
      names.forEach(function(k) { sum += got[k]; });
      progressBar.value = Math.min(sum, progressBar.max);
      setStatus('Loading: ' + kb(sum) + ' of ' + kb(total) + ' KB');
    };
  }
  setStatus('Loading: 0 of ' + kb(total) + ' KB');
  Promise.all(names.map(function(n) { return fetchFile(n, progress(n)); })).then(function(files) {
    Module.wasmBinary = files[1];
    Module.getPreloadedPackage = function() { return files[2]; };
    setStatus('Starting...');
    var script = document.createElement('script');
    script.textContent = new TextDecoder().decode(files[0]);
    document.body.appendChild(script);
  }).catch(function(e) { fail(e.message); });
}

window.addEventListener('error', function(e) {
  if (!started)
    fail('The game could not be started: ' + e.message + '. Reload the page; if this stays, put the ' +
         'files of one build online together.');
});

//
// After the first frame: the note about sound, then the music, then the
// service worker that keeps every file for offline play.
//
function waitFirstFrame() {
  if (ended)
    return;
  if (!Module.wirekeepFrames) {
    requestAnimationFrame(waitFirstFrame);
    return;
  }
  if (!interacted && !ended)
    setStatus(hasTouch ? 'Touch a control or press a key to start the music.'
                       : 'Press a key or click to start the music.');
  loadMusic(0);
}

function loadMusic(i) {
  if (i >= WIREKEEP_MUSIC.length) {
    keepOffline();
    return;
  }
  var name = WIREKEEP_MUSIC[i];
  fetchFile(name, function() {}).then(function(buffer) {
    if (ended)
      return;
    FS.writeFile('/data/' + name, new Uint8Array(buffer));
    Module._WebMusicArrived();
    loadMusic(i + 1);
  }).catch(function(e) {
    if (!ended)
      setStatus('The game plays without music: ' + e.message);
    keepOffline();
  });
}

function keepOffline() {
  if (navigator.serviceWorker && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(function(e) {
      console.warn('wirekeep: no offline play: ' + e.message);
    });
}

load();
