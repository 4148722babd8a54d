// What the page does for the game's web PC: C functions implemented in JavaScript. The page
// itself (canvas, keys, sound, the player's files) is in page.js.
mergeInto(LibraryManager.library, {
  zoks_web_hidden: function () {
    return document.hidden ? 1 : 0;
  },
  zoks_web_audio_running: function () {
    return Module.zoksPage.audioRunning() ? 1 : 0;
  },
  zoks_web_play: function (samples, count, rate, atSeconds) {
    Module.zoksPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate, atSeconds);
  },
  // The canvas's pixels (width x height, RGBA) changed in the rectangle x, y, w, h.
  zoks_web_show: function (rgba, width, height, x, y, w, h) {
    Module.zoksPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
      x, y, w, h);
  },
  // The canvas's box on the page in real pixels, which the game draws it at.
  zoks_web_canvas_width: function () {
    return Module.zoksPage.canvasSize().width;
  },
  zoks_web_canvas_height: function () {
    return Module.zoksPage.canvasSize().height;
  },
  zoks_web_paused: function (paused) {
    Module.zoksPage.paused(paused !== 0);
  },
  // Keeps the player's files in the browser's storage, at once; 0 when the browser took them.
  zoks_web_sync_files__deps: ['$FS'],
  zoks_web_sync_files: function () {
    return Module.zoksPage.persist() ? 0 : 1;
  },
  // The seed the page's address asks for (?seed=N), or -1.
  zoks_web_seed: function () {
    const seed = new URLSearchParams(location.search).get('seed');
    return seed !== null && /^[0-9]{1,15}$/.test(seed) ? Number(seed) : -1;
  },
  // How many times faster than the wall clock the page's PC runs (?speed=N): 1 but in tests.
  zoks_web_speed: function () {
    return Module.zoksPage.speed();
  },
  // Reads the player's files afresh from the browser's storage, where another tab of the page
  // may have saved meanwhile; 0 when they are.
  zoks_web_reload_files__deps: ['$FS'],
  zoks_web_reload_files: function () {
    return Module.zoksPage.reload() ? 0 : 1;
  },
  // Suspends the game for `ms` milliseconds, or until the page wakes it early (page.js).
  zoks_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zoksPage.sleep(ms, wakeUp);
    });
  },
  // 1 once after the page woke the game early to save before it is hidden or left.
  zoks_web_take_leaving: function () {
    return Module.zoksPage.takeLeaving() ? 1 : 0;
  },
  // The recording the page's address asks to replay (?replay=): 0 none, 1 its file in the
  // game's memory, written into `file` (`size` bytes), 2 refused by the page.
  zoks_web_replay: function (file, size) {
    return Module.zoksPage.replay(file, size);
  },
  zoks_web_refuse_replay: function (why) {
    Module.zoksPage.refuseReplay(UTF8ToString(why));
  },
  zoks_web_leave_replay: function () {
    Module.zoksPage.leaveReplay();
  },
  zoks_web_paced: function (pace) {
    Module.zoksPage.paced(pace);
  },
  zoks_web_ended: function (status) {
    Module.zoksPage.ended(status);
  },
});
