// The page's other ways to play and its settings: the game's controls on touch screens (buttons
// around the picture, swipes and taps on the well, a text field for the name), the gamepad, and
// the settings panel, kept in the browser's storage.
// Runs before the game's own code is set up (emscripten's --pre-js), after page.js.
Module.zoksControls = (function () {
  'use strict';
  const page = Module.zoksPage;

  // The player's actions as the keys the game takes for them, the window's defaults: each with
  // the gamepad's button (the standard mapping's number) that does it, and whether it repeats
  // while held (platform/Actions.h).
  const kActions = {
    left: { code: 'ArrowLeft', key: 'ArrowLeft', button: 14, repeats: true },
    right: { code: 'ArrowRight', key: 'ArrowRight', button: 15, repeats: true },
    drop: { code: 'ArrowDown', key: 'ArrowDown', button: 13, repeats: true },
    up: { code: 'ArrowUp', key: 'ArrowUp', button: 12, repeats: true },
    rotate: { code: 'Space', key: ' ', button: 0, repeats: false },
    enter: { code: 'Enter', key: 'Enter', button: 9, repeats: false },
    esc: { code: 'Escape', key: 'Escape', button: 1, repeats: false },
    sound: { code: 'KeyS', key: 's', button: 8, repeats: false },
    help: { code: 'F1', key: 'F1', button: 16, repeats: false },
    'next-page': { code: 'KeyN', key: 'n', button: 5, repeats: false },
    'previous-page': { code: 'KeyP', key: 'p', button: 4, repeats: false },
    yes: { code: 'KeyY', key: 'y', button: 3, repeats: false },
    no: { code: 'KeyN', key: 'n', button: 2, repeats: false },
  };
  // The standard gamepad's buttons by the names the window's settings give them.
  const kButtonNames = ['a', 'b', 'x', 'y', 'leftshoulder', 'rightshoulder', '', '', 'back',
    'start', 'leftstick', 'rightstick', 'dpup', 'dpdown', 'dpleft', 'dpright', 'guide'];
  // A held key's repeats, as a PC keyboard's typematic: after half a second, then about 11 a
  // second (the window's gamepad repeats the same way).
  const kRepeatDelayMs = 500;
  const kRepeatMs = 92;

  // A control does its player action, whatever keys the player bound to it (key.NAME).
  function act(name, repeat) {
    return page.act(name, repeat);
  }

  // A control held down: its action now, and again while it stays held if it repeats.
  function holder() {
    let timer = null;
    return {
      press: function (name) {
        clearTimeout(timer);
        act(name);
        if (!kActions[name] || !kActions[name].repeats) return;
        const again = function (ms) {
          timer = setTimeout(function () {
            act(name, true);
            again(kRepeatMs);
          }, ms);
        };
        again(kRepeatDelayMs);
      },
      release: function () {
        clearTimeout(timer);
        timer = null;
      },
    };
  }

  // --- Touch ------------------------------------------------------------------------------

  const canvas = document.getElementById('screen');
  const nameField = document.getElementById('name-field');
  const touchScreen = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
    navigator.maxTouchPoints > 0;
  function showTouchControls() {
    document.body.classList.add('touch');
  }
  if (touchScreen) showTouchControls();
  window.addEventListener('touchstart', showTouchControls, { passive: true, once: true });

  for (const button of document.querySelectorAll('.pad button')) {
    const held = holder();
    button.addEventListener('pointerdown', function (event) {
      // No focus, no emulated mouse, no double-tap zoom: the button is a key.
      event.preventDefault();
      if (button.setPointerCapture) button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      if (button.dataset.action) held.press(button.dataset.action);
      else page.key(button.dataset.code, button.dataset.key);
    });
    const release = function () {
      button.classList.remove('held');
      held.release();
    };
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });
  }

  // Gestures on the picture: a swipe left or right moves the column a cell for each cell's
  // width swiped, a swipe down drops it, a tap turns its colours.
  // Shorter strokes are taps: a finger that does not move, give or take a little.
  const kSwipePixels = 16;
  const kMaxSteps = 6;
  let stroke = null;
  canvas.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') return;
    event.preventDefault();
    stroke = { id: event.pointerId, x: event.clientX, y: event.clientY };
  });
  canvas.addEventListener('pointercancel', function () {
    stroke = null;
  });
  canvas.addEventListener('pointerup', function (event) {
    if (!stroke || stroke.id !== event.pointerId) return;
    const dx = event.clientX - stroke.x;
    const dy = event.clientY - stroke.y;
    stroke = null;
    if (Math.abs(dx) < kSwipePixels && Math.abs(dy) < kSwipePixels) {
      act('rotate');
    } else if (Math.abs(dx) >= Math.abs(dy)) {
      // One cell of the well is 15 of the picture's 320 pixels.
      const cell = canvas.getBoundingClientRect().width * 15 / 320;
      const steps = Math.min(kMaxSteps, Math.max(1, Math.round(Math.abs(dx) / cell)));
      for (let i = 0; i < steps; ++i) act(dx < 0 ? 'left' : 'right');
    } else if (dy > 0) {
      act('drop');
    }
  });

  // The name: while the score board takes it, a text field brings up the device's keyboard;
  // what is typed there goes to the game a character at a time, as typed keys.
  let naming = false;
  let typed = '';
  function followNaming() {
    const now = page.typing();
    if (now === naming) return;
    naming = now;
    document.body.classList.toggle('naming', naming);
    typed = '';
    nameField.value = '';
    if (!naming) nameField.blur();
  }
  setInterval(followNaming, 200);
  nameField.addEventListener('input', function () {
    const value = nameField.value;
    let same = 0;
    while (same < typed.length && same < value.length && typed[same] === value[same]) ++same;
    for (let i = typed.length; i > same; --i) page.key('Backspace', 'Backspace');
    for (const ch of value.slice(same)) {
      // The character itself, typed: the game takes it as the layout shows it.
      page.key(ch === ' ' ? 'Space' : 'KeyA', ch);
    }
    typed = value;
  });
  nameField.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    page.key('Enter', 'Enter');
    nameField.blur();
  });

  // --- The gamepad ------------------------------------------------------------------------

  // The buttons held at the last look, by pad and button, and their repeats.
  const padsHeld = {};
  let padsLooked = false;
  function lookAtPads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let any = false;
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      any = true;
      const held = padsHeld[pad.index] || (padsHeld[pad.index] = {});
      for (let number = 0; number < kButtonNames.length; ++number) {
        const down = pad.buttons[number] !== undefined && pad.buttons[number].pressed;
        if (down && !held[number]) {
          held[number] = holder();
          // The button's action by the player's bindings (pad.NAME), the window's by default.
          const name = page.buttonAction(number);
          if (name) held[number].press(name);
        } else if (!down && held[number]) {
          held[number].release();
          delete held[number];
        }
      }
    }
    padsLooked = any;
    if (any) requestAnimationFrame(lookAtPads);
  }
  window.addEventListener('gamepadconnected', function () {
    if (!padsLooked) {
      padsLooked = true;
      requestAnimationFrame(lookAtPads);
    }
  });

  // --- Settings ---------------------------------------------------------------------------

  // Each setting is kept in the browser's storage beside the player's files, under this prefix
  // and the name it has in the window's settings file: zoks-settings/volume.
  const kSettingsPrefix = 'zoks-settings/';
  const kDefaults = { 'no-sound': 'no', volume: '70', filter: 'sharp' };
  const kFilters = ['sharp', 'nearest', 'linear'];
  function stored(name) {
    try {
      const value = window.localStorage.getItem(kSettingsPrefix + name);
      return value === null ? kDefaults[name] : value;
    } catch (e) {
      return kDefaults[name];
    }
  }
  const panel = document.getElementById('settings');
  const message = document.getElementById('settings-message');
  const soundBox = document.getElementById('set-sound');
  const volumeSlider = document.getElementById('set-volume');
  const filterChoice = document.getElementById('set-filter');
  const keysBox = document.getElementById('set-keys');

  // Gives a setting to the game's PC where it takes it (the picture's filter, the keys): '' or
  // what is wrong with the value.
  function gameTakesSettings() {
    return (window.zoksSettings && typeof window.zoksSettings.set === 'function') ||
      typeof page.setting === 'function';
  }
  // What the panel says after a setting of the game's own was kept.
  function keptNote(wrong) {
    return wrong || (gameTakesSettings() ? '' : 'Kept; this page does not apply it yet.');
  }

  function giveGame(name, value) {
    const settings = window.zoksSettings;
    if (settings && typeof settings.set === 'function') return settings.set(name, value) || '';
    if (typeof page.setting === 'function') return page.setting(name, value) || '';
    return '';
  }

  // Takes a setting: checks it, applies it, keeps it. Gives '' or what is wrong with it.
  function set(name, value, keep) {
    let wrong = '';
    if (name === 'no-sound') {
      if (value !== 'yes' && value !== 'no') wrong = 'no-sound is yes or no';
      else page.setSound(value === 'no');
    } else if (name === 'volume') {
      if (!/^[0-9]{1,3}$/.test(value) || Number(value) > 100) wrong = 'the volume is 0 to 100';
      else page.setVolume(Number(value));
    } else if (name === 'filter') {
      wrong = kFilters.includes(value) ? giveGame(name, value) : 'the filter is one of ' +
        kFilters.join(', ');
    } else if (name.startsWith('key.') && kActions[name.slice(4)] !== undefined ||
               name === 'key.pause') {
      wrong = giveGame(name, value);
    } else {
      wrong = 'no setting ' + name;
    }
    if (wrong || !keep) return wrong;
    try {
      window.localStorage.setItem(kSettingsPrefix + name, value);
    } catch (e) {
      return 'the browser keeps no settings for the page';
    }
    return '';
  }

  // The kept settings, applied as the page starts: one that is not right any more is said and
  // left at its default.
  function applyKept() {
    const names = Object.keys(kDefaults);
    try {
      for (let i = 0; i < window.localStorage.length; ++i) {
        const key = window.localStorage.key(i);
        if (key && key.startsWith(kSettingsPrefix + 'key.')) names.push(key.slice(kSettingsPrefix.length));
      }
    } catch (e) {
      // No storage: the defaults.
    }
    for (const name of names) {
      const wrong = set(name, stored(name), false);
      if (wrong) console.warn('zoks: the kept setting ' + name + ' is not taken: ' + wrong);
    }
  }

  function fillPanel() {
    soundBox.checked = stored('no-sound') !== 'yes';
    volumeSlider.value = stored('volume');
    filterChoice.value = stored('filter');
    keysBox.textContent = '';
    for (const name of Object.keys(kActions).concat(['pause'])) {
      const label = document.createElement('label');
      label.textContent = name;
      const field = document.createElement('input');
      field.type = 'text';
      field.id = 'set-key-' + name;
      field.placeholder = 'as the window has them';
      field.value = stored('key.' + name) || '';
      field.addEventListener('change', function () {
        const value = field.value.trim();
        if (value) {
          say(keptNote(set('key.' + name, value, true)));
          return;
        }
        // An empty field is the window's keys again, from the next visit on.
        try {
          window.localStorage.removeItem(kSettingsPrefix + 'key.' + name);
          say('The keys of ' + name + ' are the window\'s from the next visit on.');
        } catch (e) {
          say('the browser keeps no settings for the page');
        }
      });
      label.appendChild(field);
      keysBox.appendChild(label);
    }
  }

  function say(text) {
    message.textContent = text;
  }

  function openPanel() {
    fillPanel();
    say('');
    panel.hidden = false;
    soundBox.focus();
  }

  function closePanel() {
    panel.hidden = true;
    document.activeElement.blur();
  }

  soundBox.addEventListener('change', function () {
    say(set('no-sound', soundBox.checked ? 'no' : 'yes', true));
  });
  volumeSlider.addEventListener('input', function () {
    say(set('volume', volumeSlider.value, true));
  });
  filterChoice.addEventListener('change', function () {
    say(keptNote(set('filter', filterChoice.value, true)));
  });
  document.getElementById('settings-button').addEventListener('click', function (event) {
    event.currentTarget.blur(); // Space and Enter belong to the game, not to the button
    if (panel.hidden) openPanel();
    else closePanel();
  });
  document.getElementById('settings-close').addEventListener('click', closePanel);
  panel.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') closePanel();
  });

  // Sound and volume now; the game's own settings once it runs.
  set('no-sound', stored('no-sound'), false);
  set('volume', stored('volume'), false);
  const whenRunning = setInterval(function () {
    if (!page.playing()) return;
    clearInterval(whenRunning);
    applyKept();
  }, 50);

  // What the page's tests read: the actions' keys and buttons, and the settings.
  return { actions: kActions, buttonNames: kButtonNames, set: set, stored: stored };
})();
