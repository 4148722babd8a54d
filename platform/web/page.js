// The page around the game: the canvas, the keys, the sound, the player's files kept by the
// browser, the full-screen button, pausing while the tab is hidden, and the hooks the page's
// tests read.
// Runs before the game's own code is set up (emscripten's --pre-js).
Module.zoksPage = (function () {
  'use strict';
  // The player's folder under the XDG data folder the game is given (platform/web/WebPc.h).
  const kPlayerFolder = '/home/web_user/.local/share/zoks';
  // Each file of the player's folder is kept in the browser's localStorage for the page's
  // address, its bytes in base64 under this prefix and its name: zoks/Score.dat.
  const kKeyPrefix = 'zoks/';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  let image = null;
  let running = false;
  let hasEnded = false;
  let audio = null;
  let audioOffset = null; // audio clock minus simulated clock, in seconds
  let saveTrouble = '';
  const kSoundHint = navigator.maxTouchPoints > 0 ? 'Tap for sound.'
    : 'Click or press a key for sound.';
  // The page's tests play whole games at a multiple of the wall clock's pace (?speed=2): the
  // game's PC then keeps in step with a clock that runs that many times faster, and stays
  // silent. Only a few speeds are taken; any other is played at 1.
  const kSpeeds = ['1', '2', '4'];
  const speed = (function () {
    const asked = new URLSearchParams(location.search).get('speed');
    if (asked === null) return 1;
    if (kSpeeds.includes(asked)) return Number(asked);
    console.warn('zoks: speed ' + asked + ' is not one of ' + kSpeeds.join(', ') +
      '; the game runs at speed 1');
    return 1;
  })();

  // A recording to replay (?replay=): demo:N, a demo game of the artwork, or the address of a
  // recording on the page's own site, relative to the page (recordings/best.keys). The page
  // fetches nothing from anywhere else. The recording is read into the game's memory, beside
  // the replay's own score table: the player's files are never touched by a replay.
  const kReplayFolder = '/replay';
  const kReplayFile = kReplayFolder + '/recording.keys';
  // Far more than a long game's keys.
  const kLargestRecording = 16 * 1024 * 1024;
  // A recording dropped on the page is kept for the tab under this key (its name and its bytes
  // in base64) while the page goes to ?replay=dropped, which replays it. The tab's storage
  // takes a few megabytes: far more than a long game's keys.
  const kDroppedKey = 'zoks-replay/dropped';
  const kLargestDropped = 2 * 1024 * 1024;
  const replay = (function () {
    const asked = new URLSearchParams(location.search).get('replay');
    if (asked === null) return null;
    const refused = function (why) {
      return { asked: asked, file: '', url: null, refused: 'The recording ' + asked +
        ' is not replayed: ' + why + '.' };
    };
    if (asked === 'dropped') {
      let kept = null;
      try {
        kept = JSON.parse(sessionStorage.getItem(kDroppedKey));
      } catch (e) {
        kept = null;
      }
      if (!kept || typeof kept.name !== 'string' || typeof kept.data !== 'string')
        return refused('no dropped recording is kept for this tab; drop one on the page');
      return { asked: kept.name, file: kReplayFile, url: null, refused: '', data: kept.data };
    }
    const demo = /^demo:([0-9]+)$/.exec(asked);
    if (demo) {
      const n = Number(demo[1]);
      if (n < 1 || n > 5) return refused('the demo games are demo:1 to demo:5');
      return { asked: asked, file: '/art/Demo' + n + '.keys', url: null, refused: '' };
    }
    let url = null;
    try {
      url = new URL(asked, location.href);
    } catch (e) {
      return refused('it is no address');
    }
    if (url.origin !== location.origin || (url.protocol !== 'http:' && url.protocol !== 'https:'))
      return refused('the page replays only recordings from its own site');
    return { asked: asked, file: kReplayFile, url: url.href, refused: '' };
  })();

  // Fetches the recording asked for into the game's memory before the game starts; a failure
  // is said on the page, and the game then plays nothing.
  function fetchReplay() {
    FS.mkdirTree(kReplayFolder);
    if (replay.data && !replay.refused) {
      try {
        FS.writeFile(kReplayFile, decode(replay.data));
      } catch (e) {
        replay.refused = 'The recording ' + replay.asked + ' is not replayed: it was damaged ' +
          'in the tab\'s storage.';
      }
      return;
    }
    if (!replay.url || replay.refused) return;
    addRunDependency('zoks-replay');
    const done = function () {
      removeRunDependency('zoks-replay');
    };
    fetch(replay.url, { mode: 'same-origin', credentials: 'same-origin', cache: 'no-cache' })
      .then(function (response) {
        if (!response.ok) throw new Error('the site answered ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        if (bytes.byteLength > kLargestRecording) {
          throw new Error('it is larger than ' + (kLargestRecording >> 20) + ' MiB');
        }
        FS.writeFile(kReplayFile, new Uint8Array(bytes));
        done();
      }, function (e) {
        replay.refused = 'The recording ' + replay.asked + ' could not be fetched: ' +
          String(e && e.message ? e.message : e).replace(/[.]$/, '') + '.';
        console.warn('zoks: ' + replay.refused);
        done();
      });
  }

  // Leaves the replay for the game itself: the page's address without ?replay=.
  function leaveReplay() {
    const params = new URLSearchParams(location.search);
    params.delete('replay');
    const query = params.toString();
    location.assign(location.pathname + (query ? '?' + query : '') + location.hash);
  }

  // A file dropped on the page is replayed, whatever the page shows now (the game's table is
  // saved as the page goes, as for any other address).
  function dropRecording(file) {
    if (file.size > kLargestDropped) {
      say('The file ' + file.name + ' is not replayed: it is larger than a recording would be.');
      return;
    }
    file.arrayBuffer().then(function (bytes) {
      try {
        sessionStorage.setItem(kDroppedKey,
          JSON.stringify({ name: file.name, data: encode(new Uint8Array(bytes)) }));
      } catch (e) {
        say('The file ' + file.name + ' is not replayed: ' + plainReason(e) + '.');
        return;
      }
      const params = new URLSearchParams(location.search);
      params.set('replay', 'dropped');
      location.assign(location.pathname + '?' + params.toString() + location.hash);
    }, function (e) {
      say('The file ' + file.name + ' cannot be read: ' + e + '.');
    });
  }
  window.addEventListener('dragover', function (event) {
    if (event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files')) {
      event.preventDefault();
    }
  });
  window.addEventListener('drop', function (event) {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    dropRecording(file);
  });

  // After the game has ended, a key or a click plays again: the game itself after a replay.
  function playAgain() {
    if (replay) leaveReplay();
    else location.reload();
  }

  // What the page's tests read back.
  const test = {
    questionMs: null, // when the start-up question was first on the screen, after page load
    shows: 0, // canvas redraws
    soundPieces: 0, // pieces of sound handed to Web Audio
    sounds: [], // the first pieces: their simulated start times and their samples
    paused: false,
    ended: null,
    end: null, // the screen and the clock as the game ended
    pace: 1, // a replay's pace: 1, 2 or 4
    keys: [], // the codes of the first keys handed to the game
    frames: 0, // display refreshes the page asked for
    audioSuspends: 0, // times the audio was put to rest with nothing more to play
    audioResumes: 0, // times it was woken for a sound
  };

  // The bar under the picture holds one short line; the whole text is its tooltip.
  function say(text) {
    statusLine.textContent = text;
    statusLine.title = text;
  }

  // What the browser's refusal means for the player, in plain words.
  function plainReason(error) {
    const name = error && error.name;
    if (name === 'QuotaExceededError') return 'the browser\'s storage for this page is full';
    if (name === 'SecurityError') return 'this browser keeps no files for the page';
    return 'the browser refused them';
  }
  let trouble = ''; // what the page said about the player's files, kept until the game ends
  function sayTrouble(text) {
    trouble = text;
    say(text);
  }

  // The sound the player chose (the settings' no-sound and volume): off, and how loud.
  let soundOn = true;
  let loudness = 0.7;
  let gain = null;
  // The audio clock's time at which the last sound handed to Web Audio ends; the audio rests
  // (suspended, costing nothing) once it has passed, until the next sound.
  let soundEndsAt = 0;
  let quietTimer = null;

  // Browsers let a page make sound only after the player did something on it.
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) {
      try {
        audio = new Context();
        gain = audio.createGain();
        gain.gain.value = loudness;
        gain.connect(audio.destination);
      } catch (e) {
        console.warn('zoks: no sound: ' + e);
        audio = null;
        return;
      }
      // Made in the player's gesture the audio runs; with nothing to play yet, it rests soon.
      restWhenQuiet();
    }
    if (statusLine.textContent === kSoundHint) say('');
  }

  // Suspends the audio once everything handed to it has been played.
  function restWhenQuiet() {
    clearTimeout(quietTimer);
    if (!audio) return;
    const left = Math.max(0, soundEndsAt - audio.currentTime);
    quietTimer = setTimeout(function () {
      if (audio.state !== 'running') return;
      if (audio.currentTime < soundEndsAt) {
        restWhenQuiet();
        return;
      }
      audio.suspend();
      test.audioSuspends++;
    }, left * 1000 + 250);
  }

  function onKey(event) {
    startAudio();
    if (hasEnded) {
      if (!event.repeat) playAgain();
      return;
    }
    if (!running) return;
    const flags =
      (event.shiftKey ? 1 : 0) |
      (event.getModifierState && event.getModifierState('CapsLock') ? 2 : 0) |
      (event.ctrlKey || event.altKey || event.metaKey ? 4 : 0) |
      (event.repeat ? 8 : 0);
    // Typed into the page's own fields (the name field, the settings), a key is theirs.
    if (event.target && event.target.closest && event.target.closest('input, select, #settings'))
      return;
    const taken = passKey(event.code, event.key, flags);
    // Arrows and Space would scroll the page, F1 would open the browser's help, F3 its find
    // bar, Tab would move the focus to the button.
    if (taken === 1) event.preventDefault();
  }

  // Hands a key event to the game and gives its answer at once (0 not taken, 1 taken, 2 taken
  // and left to the browser as well). The game is asleep between its steps: ccall would give a
  // promise then, so the export is called directly, with the texts in the game's key buffer.
  const encoder = new TextEncoder();
  function passKey(code, key, flags) {
    if (!running || hasEnded) return 0;
    if (test.keys.length < 1000) test.keys.push(code);
    const buffer = Module._zoks_web_key_buffer();
    const half = Module._zoks_web_key_buffer_half();
    // (No destructuring here: emscripten's optimizer reads older JavaScript.)
    const texts = [code, key];
    for (let i = 0; i < 2; ++i) {
      const at = buffer + i * half;
      const bytes = encoder.encode(texts[i]);
      // A text too long for its half is no key the game knows: it is passed on empty.
      const fits = bytes.length < half;
      if (fits) HEAPU8.set(bytes, at);
      HEAPU8[at + (fits ? bytes.length : 0)] = 0;
    }
    return Module._zoks_web_key(flags);
  }

  // The canvas is drawn at a display refresh, asked for only when the game's screen changed
  // (looked at each time the game has run) or the canvas's box did: an unchanging screen asks
  // the browser for no frames at all.
  let frameAsked = false;
  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(onFrame);
  }

  function onFrame() {
    frameAsked = false;
    test.frames++;
    if (running) Module._zoks_web_frame();
  }

  function askFrameIfDue() {
    if (running && !hasEnded && Module._zoks_web_frame_due()) askFrame();
  }
  window.addEventListener('resize', askFrame);
  document.addEventListener('fullscreenchange', askFrame);

  function onVisibility() {
    if (document.hidden) keepScores();
    // Hidden, the audio rests; shown again, it wakes for the next sound.
    if (audio && document.hidden) audio.suspend();
  }

  // The player's files live in the game's memory (emscripten's file system) and are kept in
  // localStorage, which the browser writes and reads at once: a save made while the page is
  // being left is kept even when the page is gone a moment later (IndexedDB would still be
  // writing then, and a reload or a closed tab drops it), and a table another tab saved can be
  // read between two of the game's steps, so the game's save always merges with it.
  function encode(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }

  function decode(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // A kept file's damaged text is copied under this prefix and its name before the game's next
  // save replaces it, so that nothing the browser held is lost: zoks-damaged/Score.dat.
  const kDamagedPrefix = 'zoks-damaged/';
  // The longest text a kept file may have: far more than any of the game's files.
  const kMaxKeptText = 256 * 1024;
  // The files whose size the game knows: a score table is five records of 14 bytes.
  const kFileBytes = { 'Score.dat': 70 };

  // Keeps a copy of a damaged entry's text aside and says so on the page.
  function keepAside(store, name, text, what) {
    let aside = true;
    try {
      if (store.getItem(kDamagedPrefix + name) !== text) store.setItem(kDamagedPrefix + name, text);
    } catch (e) {
      aside = false;
    }
    console.warn('zoks: the kept ' + name + ' ' + what + (aside ? '; its text is kept under ' +
      kDamagedPrefix + name : '; its text could not be kept aside'));
    sayTrouble('The kept scores were damaged' + (aside ? ' (a copy is kept aside).' : '.'));
  }

  // Storage into memory: every file kept for the player's folder. Throws when the browser keeps
  // nothing for the page. A damaged entry is copied aside and said on the page: one that is not
  // base64 or is far too long is left out (the game goes on with the copy it holds, none at
  // first, and its next save replaces the entry); a table of the wrong size is read as the game
  // reads such a file.
  function readFiles() {
    const store = window.localStorage;
    for (let i = 0; i < store.length; ++i) {
      const key = store.key(i);
      if (key === null || !key.startsWith(kKeyPrefix)) continue;
      const name = key.slice(kKeyPrefix.length);
      if (!/^[^/]+$/.test(name) || name === '.' || name === '..') continue;
      const text = store.getItem(key);
      if (text === null) continue;
      if (text.length > kMaxKeptText) {
        keepAside(store, name, text, 'is ' + text.length + ' characters long and left out');
        continue;
      }
      let bytes;
      try {
        bytes = decode(text);
      } catch (e) {
        keepAside(store, name, text, 'is not base64 and left out');
        continue;
      }
      if (kFileBytes[name] !== undefined && bytes.length !== kFileBytes[name]) {
        keepAside(store, name, text, 'has ' + bytes.length + ' bytes, not ' + kFileBytes[name]);
      }
      FS.writeFile(kPlayerFolder + '/' + name, bytes);
    }
  }

  // Memory into storage: every file of the player's folder that differs from what is kept. The
  // game never removes one of its files, so nothing needs removing in storage. Gives null, or
  // what the browser refused.
  function writeFiles() {
    try {
      const store = window.localStorage;
      for (const name of FS.readdir(kPlayerFolder)) {
        const path = kPlayerFolder + '/' + name;
        if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) continue;
        const text = encode(FS.readFile(path));
        if (store.getItem(kKeyPrefix + name) !== text) store.setItem(kKeyPrefix + name, text);
      }
      return null;
    } catch (e) {
      return e;
    }
  }

  function reportWrite(error) {
    if (!error) return;
    sayTrouble('Scores not kept: ' + plainReason(error) + '.');
    console.warn('zoks: the scores could not be kept in this browser: ' + error);
  }

  // Reads afresh what other tabs of the page kept. False, after a warning, when it cannot.
  function rereadFiles() {
    try {
      readFiles();
      return true;
    } catch (e) {
      console.warn('zoks: the kept scores could not be read again: ' + e);
      return false;
    }
  }

  // The page is being hidden, reloaded, closed or left, and may be gone before the game runs
  // again: the game saves the table as it stands, merged with what other tabs kept (read
  // afresh first), and the page keeps the file, all before this returns.
  function keepScores() {
    if (!running || hasEnded) return;
    // The game saves between two of its platform calls, where a run may always be ended: it is
    // woken from its sleep at once, saves, and sleeps again before this goes on.
    if (!sleeping) return;
    rereadFiles();
    const wakeUp = sleeping.wakeUp;
    clearTimeout(sleeping.timer);
    sleeping = null;
    leavingAsked = true;
    wakeUp();
    leavingAsked = false;
    reportWrite(writeFiles());
  }
  let sleeping = null; // the game's sleep: its timer and how to wake it early
  let leavingAsked = false;

  window.addEventListener('keydown', onKey);
  canvas.addEventListener('mousedown', function () {
    startAudio();
    if (hasEnded) playAgain();
  });
  document.addEventListener('visibilitychange', onVisibility);
  // A reload, a closed tab or another address: the browser may give no visibilitychange
  // before the page goes, but always pagehide.
  window.addEventListener('pagehide', keepScores);
  // Another tab kept its files: the game's copy follows at once, so that its next save merges
  // with that tab's table, even while both tabs are shown.
  window.addEventListener('storage', function (event) {
    // Before the game runs, its files are still to be read (preRun).
    if (!running || (event.key !== null && !event.key.startsWith(kKeyPrefix))) return;
    rereadFiles();
  });
  // A page brought back from the browser's back/forward cache was frozen, and heard nothing of
  // what other tabs kept meanwhile: the game's copy is read afresh, as when the tab is shown.
  window.addEventListener('pageshow', function (event) {
    if (event.persisted && running) rereadFiles();
  });
  // Full screen keeps the button, so leaving it takes no key the game might take too.
  document.addEventListener('fullscreenchange', function () {
    document.getElementById('fullscreen').textContent = document.fullscreenElement
      ? 'Leave full screen'
      : 'Full screen';
  });
  document.getElementById('fullscreen').addEventListener('click', function (event) {
    startAudio();
    event.currentTarget.blur(); // Space and Enter belong to the game, not to the button
    const frame = document.getElementById('frame');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (frame.requestFullscreen) frame.requestFullscreen();
  });

  // This build's files are asked for with its version (index.html), so that a cache anywhere
  // between keeps them as long as it likes and a new build is fetched afresh.
  if (Module.zoksVersion) {
    Module.locateFile = function (path) {
      return path + '?v=' + Module.zoksVersion;
    };
    // The service worker keeps the page's files for playing with the network gone.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      window.addEventListener('load', function () {
        navigator.serviceWorker.register('sw.js').catch(function (e) {
          console.warn('zoks: the page cannot be kept for playing offline: ' + e);
        });
      });
    }
  }

  Module.print = function (text) {
    console.log(text);
  };
  Module.printErr = function (text) {
    // The game's own warnings (damaged artwork, trouble with the scores) belong on the page, in
    // short: the page's own folders mean nothing to the player.
    console.warn(text);
    const gist = text.replace(/^zoks: (warning: )?/, '').replace(/[;:(].*$/, '').trim();
    sayTrouble(gist.charAt(0).toUpperCase() + gist.slice(1) + '.');
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The player's files are read into memory before the game starts, and kept again after
    // every save.
    FS.mkdirTree(kPlayerFolder);
    if (replay) fetchReplay();
    try {
      readFiles();
    } catch (e) {
      saveTrouble = 'Scores not kept: ' + plainReason(e) + '.';
      console.warn('zoks: the browser keeps no files for the page (' + e + '); the scores of ' +
        'this visit will not be kept');
    }
  });
  Module.onRuntimeInitialized = function () {
    running = true;
    if (saveTrouble) sayTrouble(saveTrouble);
    else if (replay && !replay.refused) {
      say('Replaying ' + replay.asked + ': P or Space pauses, 1, 2 or 4 sets the speed, ' +
        'Esc leaves.');
    } else if (!trouble) say(kSoundHint);
    askFrame();
  };

  // Calls one of the game's C functions with strings, at once: while the game sleeps, ccall
  // would hand back a promise instead of the answer.
  function callWithStrings(fn, strings) {
    const stack = stackSave();
    try {
      const pointers = strings.map(function (text) {
        const size = lengthBytesUTF8(text) + 1;
        const at = stackAlloc(size);
        stringToUTF8(text, at, size);
        return at;
      });
      return fn.apply(null, pointers);
    } finally {
      stackRestore(stack);
    }
  }

  // One of the page's own settings, by the settings file's names: key.NAME and pad.NAME (the
  // keys and buttons of a player action, as the settings file names them; '' for its defaults)
  // and filter (sharp, nearest or linear). Gives '' when the game took it, or what was wrong.
  function setting(name, value) {
    if (!running) return 'the game has not started';
    return UTF8ToString(callWithStrings(Module._zoks_web_setting, [String(name), String(value)]));
  }

  const page = {
    setting: setting,
    speed: function () {
      return speed;
    },
    // Whether sound reaches the player: the page was allowed to make sound, the player wants
    // it, and the tab is shown. The audio may be resting: it wakes for the next sound.
    audioRunning: function () {
      return audio !== null && audio.state !== 'closed' && soundOn && !document.hidden;
    },
    // The settings' sound: on or off, and its loudness from 0 to 100.
    setSound: function (on) {
      soundOn = on;
    },
    setVolume: function (volume) {
      loudness = Math.min(100, Math.max(0, volume)) / 100;
      if (gain) gain.gain.value = loudness;
    },
    // Hands a key to the game as the keyboard would (the touch controls, the gamepad): 0 when
    // the game does not take it.
    key: function (code, key) {
      startAudio();
      return passKey(code, key, 0);
    },
    // A touch control or gamepad button, by the player action it stands for ('left', 'pause'):
    // it does what the keys the player bound to that action do. Gives 1 when the game took it.
    act: function (name, repeat) {
      startAudio();
      if (!running || hasEnded) return 0;
      if (test.keys.length < 1000) test.keys.push(name);
      return callWithStrings(function (at) {
        return Module._zoks_web_act(at, repeat ? 1 : 0);
      }, [String(name)]);
    },
    // The player action of the standard gamepad's button `button` by the player's bindings, or
    // '' for none.
    buttonAction: function (button) {
      if (!running) return '';
      return UTF8ToString(Module._zoks_web_button_action(button));
    },
    // Whether the game is taking a name now, typed at the score board.
    typing: function () {
      return running && !hasEnded && Module._zoks_web_typing() === 1;
    },
    // Whether the game runs, and has not ended.
    playing: function () {
      return running && !hasEnded;
    },
    // Plays a piece of the speaker's samples at the moment of the simulated clock it belongs
    // to, a little later than the game made it so that pieces follow each other without gaps.
    play: function (samples, rate, atSeconds) {
      if (!page.audioRunning()) return;
      if (audio.state === 'suspended') {
        audio.resume();
        test.audioResumes++;
      }
      let when = atSeconds + audioOffset;
      const now = audio.currentTime;
      if (audioOffset === null || when < now + 0.005 || when > now + 0.5) {
        audioOffset = now + 0.06 - atSeconds;
        when = now + 0.06;
      }
      const buffer = audio.createBuffer(1, samples.length, rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(gain);
      source.start(when);
      soundEndsAt = Math.max(soundEndsAt, when + samples.length / rate);
      restWhenQuiet();
      test.soundPieces++;
      if (test.sounds.length < 100) test.sounds.push({ at: atSeconds, samples: Array.from(samples) });
    },
    // The canvas's box in real pixels: its size on the page times the device's pixel ratio.
    canvasSize: function () {
      const box = canvas.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      return {
        width: Math.max(1, Math.round(box.width * ratio)),
        height: Math.max(1, Math.round(box.height * ratio)),
      };
    },
    // The game drew the canvas's pixels; the rectangle x, y, w, h of them changed.
    show: function (rgba, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
      for (let row = 0; row < h; ++row) {
        const from = ((y + row) * width + x) * 4;
        image.data.set(rgba.subarray(from, from + w * 4), row * w * 4);
      }
      context.putImageData(image, x, y);
      test.shows++;
      if (test.questionMs === null && window.zoksTest.mode() === 'text' &&
          window.zoksTest.text().includes('(C/M)'))
        test.questionMs = performance.now();
    },
    paused: function (paused) {
      test.paused = paused;
      document.title = paused ? 'zoks (paused)' : 'zoks';
    },
    sleep: function (ms, wakeUp) {
      const timer = setTimeout(function () {
        sleeping = null;
        wakeUp();
        // The game has run up to its next sleep: what it drew is shown at the next refresh.
        askFrameIfDue();
      }, ms);
      sleeping = { timer: timer, wakeUp: wakeUp };
    },
    takeLeaving: function () {
      const asked = leavingAsked;
      leavingAsked = false;
      return asked;
    },
    persist: function () {
      const error = writeFiles();
      reportWrite(error);
      return !error;
    },
    reload: rereadFiles,
    ended: function (status) {
      // What the game left on the screen and its clock, for the tests, while the PC is there.
      test.end = { mode: window.zoksTest.mode(), cursor: window.zoksTest.cursor(),
        text: window.zoksTest.text(), seconds: window.zoksTest.seconds() };
      if (test.end.mode === 'graphics') Object.assign(test.end, window.zoksTest.frame());
      hasEnded = true;
      test.ended = status;
      if (replay) {
        say(replay.refused ? replay.refused + ' Press a key or click for the game.'
          : 'The replay has ended. Press a key or click for the game.');
        return;
      }
      // Trouble with the scores stays said, with the way back into the game after it.
      say(trouble ? trouble + ' Press a key to play again.'
        : 'The game has ended. Press a key or click to play again.');
    },
    // The recording asked for: 0 none, 1 its file in the game's memory (written into `file`,
    // `size` bytes), 2 refused (the page says why when the game ends).
    replay: function (file, size) {
      if (!replay) return 0;
      if (replay.refused) return 2;
      stringToUTF8(replay.file, file, size);
      return 1;
    },
    // The game does not replay the recording, for this reason: it is said with the page's
    // name for the recording, not the game's memory's.
    refuseReplay: function (why) {
      let said = why.split(replay.file).join(replay.asked).replace(/[.]$/, '');
      for (const lead of [replay.asked + ' cannot be replayed: ', replay.asked + ': ']) {
        if (said.startsWith(lead)) {
          said = said.slice(lead.length);
          break;
        }
      }
      replay.refused = 'The recording ' + replay.asked + ' is not replayed: ' + said + '.';
      console.warn('zoks: ' + replay.refused);
    },
    leaveReplay: leaveReplay,
    // The replay's pace, shown in the tab's title.
    paced: function (pace) {
      test.pace = pace;
      document.title = pace === 1 ? 'zoks' : 'zoks (' + pace + 'x)';
    },
  };

  // Reads what the game's PC holds, for the page's tests.
  // The page's settings panel, and anyone else on the page, set the game's settings here.
  window.zoksSettings = { set: setting };

  window.zoksTest = {
    state: test,
    scoreFile: kPlayerFolder + '/Score.dat',
    // A replay's own score table.
    replayScoreFile: kReplayFolder + '/Score.dat',
    // Where the browser keeps Score.dat (base64 in localStorage).
    scoreKey: kKeyPrefix + 'Score.dat',
    running: function () {
      return running;
    },
    // 'none' before the player allowed sound, else the audio context's state: 'running' or,
    // at rest, 'suspended'.
    audioState: function () {
      return audio ? audio.state : 'none';
    },
    status: function () {
      return statusLine.textContent;
    },
    // The simulated clock: seconds since the PC was switched on.
    seconds: function () {
      return Module._zoks_web_test_seconds();
    },
    // Wall-clock seconds the game gave up catching up on after the tab stood still.
    droppedSeconds: function () {
      return Module._zoks_web_test_dropped_seconds();
    },
    // Whether a demo game plays on the idle title.
    demo: function () {
      return Module._zoks_web_test_demo() === 1;
    },
    // The text screen's cursor: its row and column.
    cursor: function () {
      const at = Module._zoks_web_test_cursor();
      return { row: at >> 8, column: at & 255 };
    },
    // 'graphics' or 'text'
    mode: function () {
      return Module._zoks_web_test_mode() === 1 ? 'graphics' : 'text';
    },
    // Video memory (64,000 palette indices) and the palette (768 6-bit levels).
    frame: function () {
      const video = Module._zoks_web_test_video();
      const palette = Module._zoks_web_test_palette();
      return {
        pixels: Array.from(HEAPU8.subarray(video, video + 64000)),
        palette: Array.from(HEAPU8.subarray(palette, palette + 768)),
      };
    },
    // The 80 x 25 characters of the text screen.
    text: function () {
      const cells = Module._zoks_web_test_text();
      return String.fromCharCode.apply(null, HEAPU8.subarray(cells, cells + 80 * 25));
    },
    pixel: function (x, y) {
      return HEAPU8[Module._zoks_web_test_video() + y * 320 + x];
    },
  };
  return page;
})();
