// The page around the game: the canvas, the keys, the sound, the player's files in IndexedDB,
// the full-screen button, pausing while the tab is hidden, and the hooks the page's tests read.
// Runs before the game's own code is set up (emscripten's --pre-js).
Module.zoksPage = (function () {
  'use strict';
  // The player's folder under the XDG data folder the game is given (platform/web/WebPc.h).
  const kPlayerFolder = '/home/web_user/.local/share/zoks';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  let image = null;
  let running = false;
  let hasEnded = false;
  let audio = null;
  let audioOffset = null; // audio clock minus simulated clock, in seconds
  let saveTrouble = '';
  const kSoundHint = 'Click or press a key for sound.';

  // What the page's tests read back.
  const test = {
    questionMs: null, // when the start-up question was first on the screen, after page load
    shows: 0, // canvas redraws
    soundPieces: 0, // pieces of sound handed to Web Audio
    sounds: [], // the first pieces: their simulated start times and their samples
    paused: false,
    ended: null,
  };

  function say(text) {
    statusLine.textContent = text;
  }

  // Browsers let a page make sound only after the player did something on it.
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) {
      try {
        audio = new Context();
      } catch (e) {
        console.warn('zoks: no sound: ' + e);
        return;
      }
    }
    if (audio.state === 'suspended' && !document.hidden) audio.resume();
    if (statusLine.textContent === kSoundHint) say('');
  }

  function onKey(event) {
    startAudio();
    if (hasEnded) {
      if (!event.repeat) location.reload();
      return;
    }
    if (!running) return;
    const flags =
      (event.shiftKey ? 1 : 0) |
      (event.getModifierState && event.getModifierState('CapsLock') ? 2 : 0) |
      (event.ctrlKey || event.altKey || event.metaKey ? 4 : 0);
    const taken = Module.ccall('zoks_web_key', 'number', ['string', 'string', 'number'], [
      event.code,
      event.key,
      flags,
    ]);
    // Arrows and Space would scroll the page, F1 would open the browser's help.
    if (taken === 1) event.preventDefault();
  }

  function onFrame() {
    if (running) Module._zoks_web_frame();
    requestAnimationFrame(onFrame);
  }

  function onVisibility() {
    if (document.hidden) keepScores(false);
    if (!audio) return;
    if (document.hidden) audio.suspend();
    else audio.resume();
  }

  // Writes the player's folder from memory into IndexedDB in one transaction, started at once
  // and committed at once, so that it is kept even when the page is gone a moment later (a
  // closed tab, a reload): the browser finishes a committed transaction by itself. Only the
  // game's own files are there, and it never removes one, so nothing needs removing in storage.
  function writeFiles(done) {
    const mount = { mountpoint: kPlayerFolder };
    IDBFS.getLocalSet(mount, function (error, local) {
      if (error) return done(error);
      IDBFS.getDB(kPlayerFolder, function (error, db) {
        if (error) return done(error);
        let transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
          for (const path of Object.keys(local.entries).sort()) {
            IDBFS.loadLocalEntry(path, function (error, entry) {
              if (error) throw error;
              store.put(entry, path);
            });
          }
        } catch (e) {
          if (transaction) transaction.abort();
          return done(e);
        }
        transaction.oncomplete = function () {
          done(null);
        };
        transaction.onabort = function () {
          done(transaction.error || new Error('the write was abandoned'));
        };
        if (transaction.commit) transaction.commit();
      });
    });
  }

  function reportWrite(error) {
    if (!error) return;
    say('The scores could not be kept in this browser (' + error + ').');
    console.warn('zoks: the scores could not be kept in this browser: ' + error);
  }

  // The page is being hidden or left, and may be gone before the game runs again: the game saves
  // the table as it stands, merged with what other tabs saved, and the page keeps the file. While
  // the file is being read afresh from storage (the page shown again) a save would be overwritten
  // by that, so a page merely hidden saves once that is done; a page being left cannot wait.
  let reading = false;
  let keepWanted = false;
  function keepScores(leaving) {
    if (!running || hasEnded) return;
    if (reading && !leaving) {
      keepWanted = true;
      return;
    }
    keepWanted = false;
    // The game saves between two of its platform calls, where a run may always be ended: it is
    // woken from its sleep at once, saves, and sleeps again before this goes on. A game waiting
    // for the browser's storage instead cannot be woken; it saves when it runs again.
    if (!sleeping) return;
    const wakeUp = sleeping.wakeUp;
    clearTimeout(sleeping.timer);
    sleeping = null;
    leavingAsked = true;
    wakeUp();
    leavingAsked = false;
    writeFiles(reportWrite);
  }
  let sleeping = null; // the game's sleep: its timer and how to wake it early
  let leavingAsked = false;

  window.addEventListener('keydown', onKey);
  canvas.addEventListener('mousedown', function () {
    startAudio();
    if (hasEnded) location.reload();
  });
  document.addEventListener('visibilitychange', onVisibility);
  window.addEventListener('pagehide', function () {
    keepScores(true);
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

  Module.print = function (text) {
    console.log(text);
  };
  Module.printErr = function (text) {
    // The game's own warnings (damaged artwork, trouble with the scores) belong on the page.
    console.warn(text);
    say(text);
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The player's folder lives in IndexedDB; its files are read into memory before the game
    // starts and written back after every save.
    FS.mkdirTree(kPlayerFolder);
    FS.mount(IDBFS, {}, kPlayerFolder);
    addRunDependency('zoks-player-files');
    FS.syncfs(true, function (error) {
      if (error) {
        saveTrouble = 'This browser does not keep files for the page (' + error + '); ' +
          'the scores of this visit will not be kept.';
        console.warn('zoks: ' + saveTrouble);
      }
      removeRunDependency('zoks-player-files');
    });
  });
  Module.onRuntimeInitialized = function () {
    running = true;
    say(saveTrouble || kSoundHint);
    requestAnimationFrame(onFrame);
  };

  const page = {
    audioRunning: function () {
      return audio !== null && audio.state === 'running' && !document.hidden;
    },
    // Plays a piece of the speaker's samples at the moment of the simulated clock it belongs
    // to, a little later than the game made it so that pieces follow each other without gaps.
    play: function (samples, rate, atSeconds) {
      if (!page.audioRunning()) return;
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
      source.connect(audio.destination);
      source.start(when);
      test.soundPieces++;
      if (test.sounds.length < 100) test.sounds.push({ at: atSeconds, samples: Array.from(samples) });
    },
    show: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      if (!image) image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      test.shows++;
      if (test.questionMs === null && width === 640 && window.zoksTest.text().includes('(C/M)'))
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
      }, ms);
      sleeping = { timer: timer, wakeUp: wakeUp };
    },
    takeLeaving: function () {
      const asked = leavingAsked;
      leavingAsked = false;
      return asked;
    },
    persist: function (done) {
      writeFiles(function (error) {
        reportWrite(error);
        done(!error);
      });
    },
    reload: function (done) {
      reading = true;
      FS.syncfs(true, function (error) {
        reading = false;
        if (error) console.warn('zoks: the kept scores could not be read again: ' + error);
        done(!error);
        // The game has gone on to its next pause; a save asked for meanwhile is made now.
        if (keepWanted && document.hidden) keepScores(false);
      });
    },
    ended: function (status) {
      hasEnded = true;
      test.ended = status;
      const kept = statusLine.textContent.startsWith('The scores could not');
      if (!kept) say('The game has ended. Press a key or click to play again.');
    },
  };

  // Reads what the game's PC holds, for the page's tests.
  window.zoksTest = {
    state: test,
    scoreFile: kPlayerFolder + '/Score.dat',
    running: function () {
      return running;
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
