// The page around the game: loading with progress and plain-words failures,
// the picture's size, the touch controls, the pause, the sound's start and
// its mute, the game kept in the browser's database, the music that follows
// the first frame and the service worker that keeps the game for offline;
// the Share of the game so far, and a game watched from a link or a demo
// file. tools/web/build.sh fills in the files' sizes below.
'use strict';

var WIREKEEP_FILES = /*@FILES@*/ { 'wirekeep.js': 0, 'wirekeep.wasm': 0, 'wirekeep.data': 0 };
var WIREKEEP_MUSIC = /*@MUSIC@*/ [];

var $ = function(id) { return document.getElementById(id); };
var canvas = $('canvas'), screenBox = $('screen'), statusLine = $('status'), progressBar = $('progress');
var started = false, ended = false, failed = false;

// A page opened with a link that holds a game (anything after '#') plays
// that game back, as wirekeep --playback does: the game's own code reads
// the link, and names what is wrong with it. A watched game never reads or
// writes the player's kept game or options.
var watchLink = location.hash.length > 1 ? location.href : '';
var watching = watchLink !== '';
function pageBase() { return location.href.split('#')[0]; }

//
// The status line says one thing at a time, the weightiest: the end, a
// game that could not be kept, a new version, the music missing, the note
// about sound.
//
var STATUS_ORDER = ['end', 'share', 'keep', 'update', 'music', 'hint'];
var statusText = {};

function setStatus(kind, text) {
  statusText[kind] = text;
  var shown = '';
  for (var i = 0; i < STATUS_ORDER.length && !shown; i++)
    shown = statusText[STATUS_ORDER[i]] || '';
  statusLine.textContent = shown;
  $('reload').hidden = shown !== statusText.update;
}

// A failure in plain words over the picture's place; the page stops there.
// A link that cannot be watched offers the game itself.
function fail(text, offerGame) {
  if (failed)
    return;
  failed = true;
  $('loading').hidden = true;
  $('messagetext').textContent = text;
  $('messagelink').hidden = !offerGame;
  $('messagelink').href = pageBase();
  $('message').hidden = false;
}

//
// The console's 18 buttons in the order of its joystick's numbers, named as
// replay scripts name them (platform/i_input.h, platform/i_script.cpp).
//
var BUTTON_NAMES = ['UP', 'UPLEFT', 'LEFT', 'DOWNLEFT', 'DOWN', 'DOWNRIGHT', 'RIGHT', 'UPRIGHT',
                    'START', 'SELECT', 'L', 'R', 'A', 'B', 'X', 'Y', 'VOLUP', 'VOLDOWN'];
var VOLUP = 16, VOLDOWN = 17;

var Module = {
  canvas: canvas,
  noAudioDecoding: true,        // sounds decode through Web Audio, as the mixer wants
  doNotCaptureKeyboard: true,   // the game's own key handling reads the keyboard
  wkTouch: {},                  // pointer id -> the buttons it holds (read by the game)
  wkTouchLog: [],               // [frames shown, buttons held] at every change of the touches
  wkPulses: [],                 // volume presses not yet seen by the game, one a poll
  wkPaused: false,              // read by the frame loop
  wkKept: {},                   // the kept games read before the start, by name
  wkWatchLink: watchLink,       // the link whose game is played back (read by the game)
  wkSpeed: 1,                   // a watched game's speed (read by the frame loop)
  print: function(text) { console.log(text); },
  printErr: function(text) {
    if (/^wirekeep: /.test(text))
      Module.wkLastError = text;
    console.warn(text);
  },
  onRuntimeInitialized: function() {
    started = true;
    $('loading').hidden = true;
    waitFirstFrame();
  },
  onExit: function(status) {
    ended = true;
    setPaused(false);
    if (watching && status !== 0) {
      // The game's own words on the link, as the desktop prints them.
      var why = (Module.wkLastError || 'wirekeep: the game could not be played back')
        .replace(/^wirekeep: (--playback: )?/, '');
      fail(why.charAt(0).toUpperCase() + why.slice(1) + '.', true);
    } else if (watching) {
      var at = Module.wkWatchAt || [0, 0];
      showWatched();
      setStatus('end', 'The game watched has ended, at frame ' + at[0] + '. \u21ba watches it again; ' +
                'Play starts a game of your own.');
    } else {
      setStatus('end', 'The game has ended. Reload the page to play again.');
    }
  },
  onAbort: function(what) {
    ended = true;
    if (!started)
      fail('The game\'s program (wirekeep.wasm) could not be started: ' + what + '. The file may be ' +
           'damaged, or come from another build than wirekeep.js. Reload the page; if this stays, ' +
           'put the files of one build online together.');
    else
      setStatus('end', 'The game stopped with an error: ' + what);
  }
};

//
// Sound. Browsers let a page's sound start only at the end of a touch, a
// click or a key, so every such event tries until it runs. The mixer's
// context gets one gain of the page's own in front of the speakers: the
// mute button turns it down, and the game runs and plays on unheard.
//
var audioCtx = null, masterGain = null, soundRan = false, resumeAudio = false;
var muted = false;
try { muted = localStorage.getItem('wirekeep.mute') === '1'; } catch (e) {}
$('mutebutton').classList.toggle('held', muted);

(function() {
  var Real = window.AudioContext || window.webkitAudioContext;
  if (!Real)
    return;
  var Made = function(options) {
    var c = options === undefined ? new Real() : new Real(options);
    try {
      masterGain = c.createGain();
      masterGain.gain.value = muted ? 0 : 1;
      masterGain.connect(c.destination);
      Object.defineProperty(c, 'destination', { value: masterGain });
    } catch (e) {
      masterGain = null;
    }
    audioCtx = c;
    c.addEventListener('statechange', soundState);
    return c;
  };
  Made.prototype = Real.prototype;
  window.AudioContext = Made;
  if (window.webkitAudioContext)
    window.webkitAudioContext = Made;
})();

function soundState() {
  if (!audioCtx || audioCtx.state !== 'running')
    return;
  if (Module.wkPaused) {
    // Started by a touch while the game is held: it goes on with the game.
    resumeAudio = true;
    audioCtx.suspend();
  }
  if (!soundRan) {
    soundRan = true;
    setStatus('hint', '');
  }
}

function startSound() {
  if (!audioCtx || audioCtx.state === 'running' || audioCtx.state === 'closed' || ended)
    return;
  if (Module.wkPaused)
    resumeAudio = true;
  else
    audioCtx.resume().then(soundState, function() {});
}
['touchend', 'pointerup', 'click', 'keydown'].forEach(function(type) {
  window.addEventListener(type, startSound, true);
});

function setMute(on) {
  muted = on;
  if (masterGain)
    masterGain.gain.value = on ? 0 : 1;
  $('mutebutton').classList.toggle('held', on);
  if (!watching)
    try { localStorage.setItem('wirekeep.mute', on ? '1' : '0'); } catch (e) {}
  showVolume(null);
}

//
// The volume. The game moves it by 5 at every poll a volume button is held;
// a press here is one poll's worth (Module.wkPulses, taken one a poll by the
// game's input), so that a tap is one step and nothing is lost while the
// game is paused. The level shows for a second over the picture.
//
var volTimer = 0, volPending = null;

function gameVolume() {
  return typeof SDL !== 'undefined' && SDL.music ? Math.round(SDL.music.volume * 128) : 100;
}

function showVolume(v) {
  if (v !== null) {
    $('voltext').textContent = muted ? 'MUTED' : 'VOLUME ' + v;
    $('volmeter').value = v;
  } else {
    $('voltext').textContent = muted ? 'MUTED' : 'SOUND ON';
    $('volmeter').value = gameVolume();
  }
  $('volshow').hidden = false;
  clearTimeout(volTimer);
  volTimer = setTimeout(function() { $('volshow').hidden = true; }, 1000);
}

function volumePress(b) {
  if (ended || !started)
    return;
  // The game's own steps, from the level it will have after the presses
  // still waiting.
  var v = volPending !== null && Module.wkPulses.length ? volPending : gameVolume();
  v = b === VOLUP ? Math.min(v + 5, 127) : Math.max(v - 5, 0);
  volPending = v;
  Module.wkPulses.push(b);
  showVolume(v);
}
Module.wkVolumePress = volumePress;
Module.wkPulseTaken = function(b) {
  var held = heldNames().join(' ');
  var n = Module.wirekeepFrames || 0;
  if (Module.wkTouchLog.length < 100000)
    Module.wkTouchLog.push([n, (held ? held + ' ' : '') + BUTTON_NAMES[b]], [n + 1, held]);
};

//
// Layout: the touch controls around the picture where there is a touch
// screen, and the picture at the largest whole factor of device pixels that
// fits what is left, centred; where not even the picture's own size in CSS
// pixels fits (a small phone in landscape), as large as fits, still with
// crisp pixels. A small landscape phone shows the picture at least at its
// own size, with the controls over its sides, see-through.
//
var hasTouch = (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ||
               (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
var touchShown = hasTouch && !watching;
var touchToggle = $('touchtoggle');

// The picture's size in a box: the largest whole factor of device pixels
// that fits and is at least min CSS pixels wide, else as large as fits.
function pictureSize(w, h, min) {
  var dpr = window.devicePixelRatio || 1;
  var k = Math.floor(Math.min(w * dpr / 320, h * dpr / 240) + 1e-6);
  if (k >= 1 && k >= Math.floor(dpr) && 320 * k / dpr >= min)
    return { w: 320 * k / dpr, h: 240 * k / dpr };
  var s = Math.min(w / 320, h / 240);
  return { w: 320 * s, h: 240 * s };
}

function place(el, parent) {
  if (el.parentNode !== parent)
    parent.appendChild(el);
}

function fit() {
  var body = document.body, portrait = window.innerHeight > window.innerWidth;
  body.classList.toggle('touch', touchShown);
  body.classList.toggle('portrait', portrait);
  touchToggle.hidden = !hasTouch || watching;
  touchToggle.setAttribute('aria-label', touchShown ? 'hide pad' : 'show pad');
  touchToggle.classList.toggle('off', !touchShown);
  // The small buttons: one row under the picture in portrait; in landscape
  // SELECT and the pause under the d-pad, START under A, the volume in the bar.
  if (portrait) {
    ['selectbutton', 'volgroup', 'startbutton', 'pausebutton'].forEach(function(id) { place($(id), $('sysrow')); });
  } else {
    place($('selectbutton'), $('rowleft'));
    place($('pausebutton'), $('rowleft'));
    place($('startbutton'), $('rowright'));
    $('bar').insertBefore($('volgroup'), touchToggle);
  }
  body.classList.remove('overlay');
  var dpr = window.devicePixelRatio || 1;
  var w = screenBox.clientWidth, h = screenBox.clientHeight;
  var size, min = 0;
  if (touchShown && !portrait) {
    // Between the pads if the picture's own size fits there; else over them.
    var side = Math.max($('padleft').offsetWidth, $('padright').offsetWidth);
    size = pictureSize(w - 2 * side, h, 0);
    if (size.w < 320 && w - 2 * side < 320) {
      size = pictureSize(w, h, 320);
      body.classList.add('overlay');
    }
  } else {
    size = pictureSize(w, h, min);
  }
  var cw = size.w, ch = size.h;
  // On whole device pixels, so that every game pixel is k of them.
  var left = Math.floor((w - cw) * dpr / 2) / dpr, top = Math.floor((h - ch) * dpr / 2) / dpr;
  [canvas, $('loading'), $('volshow')].forEach(function(el) {
    el.style.width = cw + 'px';
    el.style.height = ch + 'px';
    el.style.left = left + 'px';
    el.style.top = top + 'px';
  });
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
touchToggle.addEventListener('click', function(e) {
  touchToggle.blur();
  touchShown = !touchShown;
  fit();
});

$('fullscreen').addEventListener('click', function(e) {
  $('fullscreen').blur();   // keys go to the game, not to the button
  var root = document.documentElement;
  if (!root.requestFullscreen)
    return;
  root.requestFullscreen().then(function() {
    // Phones turn to landscape where they let a page ask.
    if (hasTouch && screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(function() {});
  }).catch(function() {});
});

//
// The "?" box holds the game while it is open; Escape, its Close, a tap
// beside it, START or A close it.
//
var helpBox = $('helpbox');
function showHelp(on) {
  helpBox.hidden = !on;
  setPause('help', on);
}
$('helpbutton').addEventListener('click', function() {
  $('helpbutton').blur();
  showHelp(helpBox.hidden);
});
$('helpclose').addEventListener('click', function() { showHelp(false); });
helpBox.addEventListener('click', function(e) {
  if (e.target === helpBox)
    showHelp(false);
});

//
// The touch controls. Every finger on a control is followed until it is
// lifted: on the d-pad its direction comes from where it is within the pad
// (eight ways, a small dead centre), and it keeps steering however far it
// slides; on a button it presses whichever button lies under it. A volume
// button steps once a tap, and again every 150 ms while held.
//
var dpad = $('dpad');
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
  fingers.forEach(function(f) { if (f.vol) held.push(f.vol); });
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
  } else if (!f.vol) {
    var c = controlAt(x, y);
    var name = c && c.dataset.button;
    setFinger(id, name && name !== 'VOLUP' && name !== 'VOLDOWN' ? [name] : []);
  }
}

function liftFinger(id) {
  var f = fingers.get(id);
  if (!f)
    return;
  clearTimeout(f.timer);
  setFinger(id, []);
  fingers.delete(id);
  delete Module.wkTouch[id];
  showHeld();
}

document.addEventListener('pointerdown', function(e) {
  var c = controlAt(e.clientX, e.clientY);
  if (!c)
    return;
  e.preventDefault();
  var name = c.dataset.button;
  if (c.id === 'pausebutton') {
    if (Module.wkPaused)
      goOn();
    else
      setPause('key', true);
    return;
  }
  if (c.id === 'mutebutton') {
    setMute(!muted);
    return;
  }
  if (Module.wkPaused && (name === 'START' || name === 'A')) {
    goOn();
    return;
  }
  var f = { dpad: c === dpad, names: [] };
  fingers.set(e.pointerId, f);
  if (name === 'VOLUP' || name === 'VOLDOWN') {
    f.vol = name;
    var b = BUTTON_NAMES.indexOf(name);
    var again = function(ms) {
      f.timer = setTimeout(function() { volumePress(b); again(150); }, ms);
    };
    volumePress(b);
    again(500);
    if (navigator.vibrate)
      navigator.vibrate(12);
    showHeld();
    return;
  }
  fingerAt(e.pointerId, e.clientX, e.clientY);
});
document.addEventListener('contextmenu', function(e) {
  if (e.target.closest && e.target.closest('.pad, canvas'))
    e.preventDefault();
});
window.addEventListener('pointermove', function(e) {
  if (fingers.has(e.pointerId))
    fingerAt(e.pointerId, e.clientX, e.clientY);
});
window.addEventListener('pointerup', function(e) { liftFinger(e.pointerId); });
window.addEventListener('pointercancel', function(e) { liftFinger(e.pointerId); });
// A finger still down as the page loses focus never reports its lifting.
window.addEventListener('blur', function() { fingers.forEach(function(f, id) { liftFinger(id); }); });

//
// The pause, as on the desktop: P or Pause (or the touch button), a hidden
// page, a page without focus and the "?" box each hold the game; the
// picture shows the last frame dimmed with "PAUSED", and the sound stops
// where it is. START or A (keys or touch) goes on, as the pause button does,
// and is not seen by the game. Each pause keeps the game.
//
var pauseReasons = { key: false, hidden: false, focus: false, help: false, share: false };

function setPaused(on) {
  if (Module.wkPaused === on)
    return;
  Module.wkPaused = on;
  if (on) {
    resumeAudio = resumeAudio || (!!audioCtx && audioCtx.state === 'running');
    if (audioCtx && audioCtx.state === 'running')
      audioCtx.suspend();
    keepGame();
  } else if (resumeAudio && audioCtx) {
    resumeAudio = false;
    audioCtx.resume().then(soundState, function() {});
  }
  drawPause();
  $('pausebutton').classList.toggle('held', on);
  $('wpause').classList.toggle('on', on);
}

function setPause(reason, on) {
  pauseReasons[reason] = on;
  if (!ended)
    setPaused(Object.keys(pauseReasons).some(function(k) { return pauseReasons[k]; }));
}

function goOn() {
  helpBox.hidden = true;
  shareBox.hidden = true;
  pauseReasons.help = pauseReasons.focus = pauseReasons.share = false;
  setPause('key', false);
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

// The page's own keys, seen before the game's: the pause, the mute, the
// "?" box's Escape, and START or A going on from a pause.
var GO_ON_KEYS = { Enter: 1, NumpadEnter: 1, Escape: 1, KeyZ: 1, Space: 1 };
window.addEventListener('keydown', function(e) {
  if (e.ctrlKey || e.metaKey || e.altKey)
    return;
  var mine = true;
  if (!helpBox.hidden && e.key === 'Escape')
    showHelp(false);
  else if (!shareBox.hidden && e.key === 'Escape')
    showShare(null);
  else if (watching && WATCH_SPEEDS.indexOf(e.key) >= 0)
    setSpeed(Number(e.key));
  else if (Module.wkPaused && !ended && GO_ON_KEYS[e.code])
    e.repeat || goOn();
  else if (e.code === 'Pause' || e.key === 'p' || e.key === 'P')
    e.repeat || setPause('key', !pauseReasons.key);
  else if (e.key === 'm' || e.key === 'M')
    e.repeat || setMute(!muted);
  else
    mine = false;
  if (mine) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
}, true);
document.addEventListener('visibilitychange', function() {
  setPause('hidden', document.hidden);
});
window.addEventListener('blur', function() { setPause('focus', true); });
window.addEventListener('focus', function() { setPause('focus', false); });

//
// The kept game. A game in progress is kept in the browser's database
// (IndexedDB), each write a transaction of its own, committed with strict
// durability where the browser has it, so that what the page kept is on
// the disk when the write completes. The game keeps it at a wave's start;
// the page asks for it as it pauses, as it is hidden, as it is left and
// every 5 s of play. The
// game reads it at its start, before the database could answer, so the
// page reads it first and holds the start until it has. A game that could
// not be kept is named in the status line.
//
// A browser that quits may drop a database write begun as the page is left,
// so that one also goes into local storage, which browsers write out as
// they quit. Every copy carries the time it was kept (under its name and
// "@"); the next start takes the newer one into the database.
//
var DB_NAME = 'wirekeep', DB_STORE = 'kept', OLD_KEY = 'wirekeep.resume';
var keptDb = null, keptDbWhy = 'this browser has no database for pages';
var keepWrites = 0, keepAsked = false, leaving = false, keptAt = {};

function keepGame() {
  if (started && !ended && !failed && Module._wk_keep)
    Module._wk_keep();
}
// A hidden page is paused, which keeps the game; a page left is kept too.
window.addEventListener('pagehide', function() {
  leaving = true;
  keepGame();
});
window.addEventListener('pageshow', function() { leaving = false; });
// A browser that quits may end the page without telling it, and one that
// dies surely does: every 5 s of play the game is kept too, at a moment the
// page is idle, so that no more than that is lost.
setInterval(function() {
  if (Module.wkPaused || document.hidden)
    return;
  if (window.requestIdleCallback)
    requestIdleCallback(keepGame, { timeout: 1000 });
  else
    keepGame();
}, 5000);

// Short enough for the status line of a small phone; the console has the rest.
function storageWhy(e) {
  var name = e && e.name ? e.name : String(e);
  console.warn('wirekeep: the browser\'s storage: ' + name + (e && e.message ? ': ' + e.message : ''));
  if (name === 'QuotaExceededError')
    return 'the browser\'s storage is full';
  if (name === 'SecurityError' || name === 'InvalidStateError')
    return 'storage is off (a private window?)';
  return 'storage failed (' + name + ')';
}

// Opens the database and reads every kept game into Module.wkKept; a game
// kept by an older page in local storage moves over. Never fails: without
// a database the game simply finds nothing kept.
function readKept() {
  var done;
  var p = new Promise(function(resolve) { done = resolve; });
  // A database that never answers (some private windows) holds the start
  // up for eight seconds at the most.
  var timer = setTimeout(function() { keptDbWhy = 'storage did not answer'; done(); }, 8000);
  function finish() { clearTimeout(timer); done(); }
  try {
    var req = indexedDB.open(DB_NAME, 1);
    req.onupgradeneeded = function() { req.result.createObjectStore(DB_STORE); };
    req.onerror = function() { keptDbWhy = storageWhy(req.error); finish(); };
    req.onsuccess = function() {
      keptDb = req.result;
      var tx = keptDb.transaction(DB_STORE, 'readonly'), store = tx.objectStore(DB_STORE);
      var c = store.openCursor();
      c.onsuccess = function() {
        var cur = c.result;
        if (cur) {
          if (/@$/.test(cur.key))
            keptAt[cur.key.slice(0, -1)] = cur.value;
          else
            Module.wkKept[cur.key] = new Uint8Array(cur.value);
          cur.continue();
        }
      };
      tx.oncomplete = function() { migrate(); finish(); };
      tx.onerror = tx.onabort = function() { keptDbWhy = storageWhy(tx.error); finish(); };
    };
  } catch (e) {
    keptDbWhy = storageWhy(e);
    finish();
  }
  return p;
}

// The copy in local storage, when it is newer than the database's (or
// the database has none, as after an older page that kept games there).
function migrate() {
  var text = null, at = 0;
  try {
    text = localStorage.getItem(OLD_KEY);
    at = Number(localStorage.getItem(OLD_KEY + '@')) || 0;
  } catch (e) {}
  if (text === null)
    return;
  var drop = function() {
    try {
      localStorage.removeItem(OLD_KEY);
      localStorage.removeItem(OLD_KEY + '@');
    } catch (e) {}
  };
  if (Module.wkKept[OLD_KEY] && (keptAt[OLD_KEY] || 0) >= at) {
    drop();
    return;
  }
  try {
    var s = atob(text), b = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++)
      b[i] = s.charCodeAt(i);
    Module.wkKept[OLD_KEY] = b;
    writeKept([[OLD_KEY, b]]).then(function(ok) { if (ok) drop(); });
  } catch (e) {
    drop();
  }
}

function toBase64(b) {
  var parts = [];
  for (var i = 0; i < b.length; i += 0x8000)
    parts.push(String.fromCharCode.apply(null, b.subarray(i, Math.min(b.length, i + 0x8000))));
  return btoa(parts.join(''));
}

// One transaction: each [name, bytes] written, or removed where bytes is null.
function writeKept(changes) {
  var at = Date.now();
  changes.forEach(function(c) {
    if (c[1])
      Module.wkKept[c[0]] = c[1];
    else
      delete Module.wkKept[c[0]];
    try {
      if (c[1] && leaving) {
        localStorage.setItem(c[0], toBase64(c[1]));
        localStorage.setItem(c[0] + '@', String(at));
      } else if (!c[1]) {
        localStorage.removeItem(c[0]);
        localStorage.removeItem(c[0] + '@');
      }
    } catch (e) {}
  });
  var why = null, tx;
  if (!keptDb) {
    why = keptDbWhy;
  } else {
    try {
      try {
        tx = keptDb.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      } catch (e) {
        tx = keptDb.transaction(DB_STORE, 'readwrite');
      }
      var store = tx.objectStore(DB_STORE);
      changes.forEach(function(c) {
        if (c[1]) {
          store.put(c[1], c[0]);
          store.put(at, c[0] + '@');
        } else {
          store.delete(c[0]);
          store.delete(c[0] + '@');
        }
      });
      if (tx.commit)
        tx.commit();
    } catch (e) {
      why = storageWhy(e);
    }
  }
  var keeping = changes.some(function(c) { return c[1]; });
  var named = function(reason) {
    if (keeping)
      setStatus('keep', 'This game cannot be kept: ' + reason + '.');
  };
  if (why !== null) {
    named(why);
    return Promise.resolve(false);
  }
  if (keeping && !keepAsked && navigator.storage && navigator.storage.persist) {
    keepAsked = true;
    navigator.storage.persist().catch(function() {});
  }
  return new Promise(function(resolve) {
    tx.oncomplete = function() {
      keepWrites++;
      if (keeping)
        setStatus('keep', '');
      resolve(true);
    };
    tx.onabort = function() {
      named(storageWhy(tx.error || 'AbortError'));
      resolve(false);
    };
  });
}
var lastWrite = Promise.resolve(true);
Module.wkWriteKept = function(changes) {
  lastWrite = writeKept(changes);
  return !!keptDb;
};
// For the checks: how many writes have completed.
Module.wkKeepWrites = function() { return keepWrites; };

//
// Loading: the program and the sound effects, fetched here with a progress
// bar over the picture's place, then handed to the runtime once the kept
// game has been read. Each failure says what went wrong.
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
      $('loadkb').textContent = kb(sum) + ' of ' + kb(total) + ' KB';
    };
  }
  $('loadkb').textContent = '0 of ' + kb(total) + ' KB';
  var files = names.map(function(n) { return fetchFile(n, progress(n)); });
  Promise.all(files.concat([watching ? null : readKept()])).then(function(files) {
    Module.wasmBinary = files[1];
    Module.getPreloadedPackage = function() { return files[2]; };
    $('loadkb').textContent = 'Starting...';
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
// After the first frame: the note about sound, the manifest and icons,
// then the music, then the service worker that keeps every file for
// offline play.
//
function waitFirstFrame() {
  if (ended)
    return;
  if (!Module.wirekeepFrames) {
    requestAnimationFrame(waitFirstFrame);
    return;
  }
  if (!soundRan)
    setStatus('hint', hasTouch && !watching ? 'Touch a control to start the music.'
                      : hasTouch ? 'Tap the page to start the sound.'
                                 : 'Press a key or click to start the music.');
  [['manifest', 'wirekeep.webmanifest'], ['icon', 'icon-192.png'], ['apple-touch-icon', 'icon-192.png']]
    .forEach(function(l) {
      var link = document.createElement('link');
      link.rel = l[0];
      link.href = l[1];
      document.head.appendChild(link);
    });
  loadMusic(0);
  openStashed();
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
      setStatus('music', 'The game plays without music: ' + e.message);
    keepOffline();
  });
}

//
// A new build's worker waits until the player takes it: the page says
// "a new version is ready", and its Reload keeps the game, lets the new
// worker take over and loads the page again, which goes on with the game.
//
var updating = false;

function offerUpdate(worker) {
  if (!navigator.serviceWorker.controller)
    return;
  setStatus('update', 'a new version is ready');
  $('reload').onclick = function() {
    $('reload').disabled = true;
    updating = true;
    keepGame();
    lastWrite.then(function() { worker.postMessage('take over'); });
  };
}

function keepOffline() {
  if (!navigator.serviceWorker || location.protocol === 'file:')
    return;
  navigator.serviceWorker.addEventListener('controllerchange', function() {
    if (updating)
      location.reload();
  });
  navigator.serviceWorker.register('sw.js').then(function(reg) {
    if (reg.waiting)
      offerUpdate(reg.waiting);
    reg.addEventListener('updatefound', function() {
      var w = reg.installing;
      w.addEventListener('statechange', function() {
        if (w.state === 'installed')
          offerUpdate(w);
      });
    });
  }).catch(function(e) {
    console.warn('wirekeep: no offline play: ' + e.message);
  });
}

//
// Share: the link of the game so far, made by the game (the same demo text
// as --record writes, and the same link as wirekeep --share gives for it),
// copied to the clipboard; where the browser does not let the page copy,
// the link is shown, selected, to copy by hand. A watched game's link is
// the page's own.
//
var shareBox = $('sharebox'), shareTimer = 0;

function capital(t) { return t.charAt(0).toUpperCase() + t.slice(1); }

// The game's answers come through buffers it owns: 0 a demo's text, 1 its
// kept game, 2 the page's address.
function give(which, bytes) {
  HEAPU8.set(bytes, Module._wk_give(which, bytes.length));
}
function answer(ptr) {
  var end = ptr;
  while (HEAPU8[end])
    end++;
  return new TextDecoder().decode(HEAPU8.slice(ptr, end));
}
function gameAlive() { return started && !ended && !failed && !!Module._wk_share; }

function showShare(link, text) {
  shareBox.hidden = link === null && !text;
  setPause('share', !shareBox.hidden);
  if (shareBox.hidden)
    return;
  $('sharetext').textContent = text;
  $('sharelink').hidden = link === null;
  $('sharelink').value = link || '';
  if (link !== null) {
    $('sharelink').focus();
    $('sharelink').select();
  }
}
$('shareclose').addEventListener('click', function() { showShare(null); });
shareBox.addEventListener('click', function(e) {
  if (e.target === shareBox)
    showShare(null);
});

function copyLink(link) {
  Module.wkSharedLink = link;
  var copied = function() {
    setStatus('share', 'A link to this game is copied (' + link.length + ' characters).');
    clearTimeout(shareTimer);
    shareTimer = setTimeout(function() { setStatus('share', ''); }, 4000);
  };
  var shown = function() {
    showShare(link, 'This link plays the game so far, exactly, for anyone who opens it. Copy it:');
  };
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(link).then(copied, shown);
  else
    shown();
}

$('sharebutton').addEventListener('click', function() {
  $('sharebutton').blur();
  if (watching) {
    copyLink(location.href);
    return;
  }
  if (!gameAlive()) {
    showShare(null, 'There is no game to share: ' + (ended ? 'it has ended.' : 'it has not started yet.'));
    return;
  }
  give(2, new TextEncoder().encode(pageBase()));
  var r = answer(Module._wk_share());
  if (r.charAt(0) === '!')
    showShare(null, 'Nothing to share yet: ' + r.slice(1) + '.');
  else
    copyLink(r);
});

//
// A demo file (with its .wks, for a demo of a resumed game) opened with
// Open or dropped on the page becomes the link of its game, which the page
// then opens: it plays exactly as the link would. Once the game has ended
// there is no game to make the link, so the files wait in the session's
// storage while the page starts again.
//
var STASH = 'wirekeep.opened';

function bytesOf(text) {
  var s = atob(text), b = new Uint8Array(s.length);
  for (var i = 0; i < s.length; i++)
    b[i] = s.charCodeAt(i);
  return b;
}

function watchFiles(demo, snapshot) {
  if (!gameAlive()) {
    try {
      sessionStorage.setItem(STASH, JSON.stringify([toBase64(demo), toBase64(snapshot)]));
    } catch (e) {
      showShare(null, 'The demo is too large to open here once the game has ended: reload the page and open it again.');
      return;
    }
    location.href = pageBase();
    return;
  }
  give(0, demo);
  give(1, snapshot);
  give(2, new TextEncoder().encode(pageBase()));
  var r = answer(Module._wk_share_demo());
  if (r.charAt(0) === '!') {
    showShare(null, 'This file cannot be watched: ' + r.slice(1) + '.');
    return;
  }
  location.href = r;
}

function openFiles(list) {
  var files = Array.prototype.slice.call(list || []);
  if (files.length === 0)
    return;
  var snap = files.filter(function(f) { return /\.wks$/i.test(f.name); })[0];
  var demo = files.filter(function(f) { return !/\.wks$/i.test(f.name); })[0];
  if (!demo) {
    showShare(null, 'That is a kept game alone: open the demo\'s file together with it.');
    return;
  }
  if (demo.size > 16 << 20) {
    showShare(null, 'That file is larger than a demo (16 MB at most).');
    return;
  }
  var read = function(f) { return f ? f.arrayBuffer().then(function(b) { return new Uint8Array(b); }) : new Uint8Array(0); };
  Promise.all([read(demo), read(snap)]).then(function(b) { watchFiles(b[0], b[1]); }, function(e) {
    showShare(null, 'The file could not be read: ' + e.message);
  });
}

function openStashed() {
  var stashed = null;
  try {
    stashed = sessionStorage.getItem(STASH);
    sessionStorage.removeItem(STASH);
  } catch (e) {}
  if (stashed && !watching) {
    var s = JSON.parse(stashed);
    watchFiles(bytesOf(s[0]), bytesOf(s[1]));
  }
}

['openbutton', 'helpopen'].forEach(function(id) {
  $(id).addEventListener('click', function() {
    $(id).blur();
    showHelp(false);
    $('openfile').value = '';
    $('openfile').click();
  });
});
$('openfile').addEventListener('change', function() { openFiles($('openfile').files); });
window.addEventListener('dragover', function(e) {
  if (e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0) {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  }
});
window.addEventListener('drop', function(e) {
  if (!e.dataTransfer || !e.dataTransfer.files.length)
    return;
  e.preventDefault();
  openFiles(e.dataTransfer.files);
});

// A link pasted over the page's own, or a file's link opened: the page
// starts again with it (the game in progress kept first, as on leaving).
window.addEventListener('hashchange', function() {
  keepGame();
  location.reload();
});

//
// The watcher's bar: pause, the speed (the game's frames run back to back,
// two, four or eight at a time; each is the frame it is at 1x), restart,
// and the frame and wave. None of it reaches the game: a watched game reads
// its presses from the link alone.
//
var WATCH_SPEEDS = ['1', '2', '4', '8'];

function setSpeed(n) {
  Module.wkSpeed = n;
  document.querySelectorAll('#watchbar .speed').forEach(function(b) {
    b.classList.toggle('on', Number(b.dataset.speed) === n);
  });
}

function showWatched() {
  var at = Module.wkWatchAt;
  if (at)
    $('wpos').textContent = 'frame ' + at[0] + ', wave ' + at[1];
}

if (watching) {
  document.body.classList.add('watching');
  $('wplay').href = pageBase();
  document.querySelectorAll('#watchbar .speed').forEach(function(b) {
    b.addEventListener('click', function() {
      b.blur();
      setSpeed(Number(b.dataset.speed));
    });
  });
  $('wpause').addEventListener('click', function() {
    $('wpause').blur();
    if (Module.wkPaused)
      goOn();
    else
      setPause('key', true);
  });
  $('wrestart').addEventListener('click', function() { location.reload(); });
  (function show() {
    showWatched();
    if (!ended)
      requestAnimationFrame(show);
  })();
}

load();
