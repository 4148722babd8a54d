// The web page in a real Chromium (headless, through playwright-core), served from 127.0.0.1:
// the start-up question, the title equal to the headless PC's screenshot of it (video memory
// read back from the page, and one real screenshot of the canvas), a column falling at the
// headless PC's pace against the wall clock, a game played to the score board with a name
// typed and N answered (its save keeping what other tabs kept, even one the page never heard
// of), the name still on the board after a reload, a game named and Y answered kept when the tab
// is hidden and reloaded, an entry kept when the page is reloaded, closed or left with no hiding
// first, another tab's table read when the page comes back from the back/forward cache, and no
// console error; real keys kept from the browser in a headed Chromium; a French keyboard's
// letters; a game played by taps on a phone; the gamepad; the page offline and installable; the
// status line; the settings panel; the audio at rest when nothing plays; the page's own key and
// filter settings and its pause key.
// Args: SITE_DIR NATIVE_BUILD_DIR [PART]. Needs playwright-core on NODE_PATH.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { decodePng } = require('./png.js');

const [siteDir, buildDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zoks-web-'));
let server = null;
let port = null;
let browser = null;

// The file server goes with this script, however it ends.
process.on('exit', () => {
  if (server) server.kill();
});

function fail(message) {
  throw new Error(message);
}

function check(ok, message) {
  if (!ok) fail(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's PC runs this many times faster than the wall clock (?speed=N) in every part but
// the one that measures the column's fall against the wall clock, so a whole game takes half
// the time. Every wait for something of the game (a column landing, an animation, the score
// board) is given in the game's own time and waited for in the browser's: gameMs() and
// gameSeconds() divide by the speed of the page now open (openPage).
const kTestSpeed = 2;
let speed = 1;
const gameMs = (ms) => ms / speed;
const gameSeconds = (seconds) => seconds / speed;

// --- The headless PC's side --------------------------------------------------------------

const kSeed = 7;
// The well's middle column: the probe point of each of its twelve cells.
const kMiddleX = 146 + 15 * 3 + 7;
const kCellY = (j) => 12 + 15 * j;
// The game is started at this moment of the headless run; the first column falls by itself
// until the first Down, then every column is dropped straight down the middle until the well
// is full and the score board comes.
const kStartAt = 3.0;
const kFirstDownAt = 14.0;
const kDowns = 16;
const kBoardAt = 50.0;

// A score table of five entries of -1, so the game's score always enters it.
function lowTable() {
  const records = [];
  for (let i = 0; i < 5; ++i) {
    const r = Buffer.alloc(14, ' ');
    r.writeInt16LE(-1, 0);
    r.write('Nobody', 2, 'latin1');
    records.push(r);
  }
  return Buffer.concat(records);
}

// Runs the headless PC on a copy of the artwork with the given Score.dat; gives the decoded
// screenshots by name.
function headlessRun(name, scoreTable, shots, wav, monitor = 'C') {
  const data = path.join(work, name);
  fs.cpSync(path.join(buildDir, 'data'), data, { recursive: true });
  fs.rmSync(path.join(data, 'Score.dat'), { force: true });
  fs.writeFileSync(path.join(data, 'Score.dat'), scoreTable);
  const keys = [`${kStartAt} Enter`];
  for (let i = 0; i < kDowns; ++i) keys.push(`${kFirstDownAt + i} Down`);
  fs.writeFileSync(path.join(data, 'keys.txt'), keys.join('\n') + '\n');
  const args = ['--headless', '--monitor', monitor, '--seed', String(kSeed), '--data', data,
    '--keys', path.join(data, 'keys.txt'), '--until', String(kBoardAt + 1)];
  if (wav) args.push('--wav', path.join(data, 'sound.wav'));
  for (const [shot, at] of Object.entries(shots)) {
    args.push('--screenshot-at', `${at}:${path.join(data, shot + '.png')}`);
  }
  try {
    execFileSync(path.join(buildDir, 'zoks'), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    // Switched off by --until: the status is 124.
    if (e.status !== 124) fail(`headless run ${name}: status ${e.status}: ${e.stderr}`);
  }
  const pictures = {};
  for (const shot of Object.keys(shots)) {
    pictures[shot] = decodePng(fs.readFileSync(path.join(data, shot + '.png')));
  }
  if (wav) {
    const bytes = fs.readFileSync(path.join(data, 'sound.wav'));
    pictures.sound = [];
    for (let at = 44; at + 1 < bytes.length; at += 2) pictures.sound.push(bytes.readInt16LE(at));
  }
  return pictures;
}

// The first sound in a stretch of samples: how long it lasts (until 10 ms of silence), how loud
// it is (root mean square) and its pitch from the upward zero crossings.
function firstSound(samples, rate) {
  const start = samples.findIndex((v) => v !== 0);
  check(start >= 0, 'no sound at all');
  let end = start;
  for (let quiet = 0, i = start; i < samples.length && quiet < rate / 100; ++i) {
    if (samples[i] === 0) ++quiet;
    else {
      quiet = 0;
      end = i + 1;
    }
  }
  let crossings = 0, energy = 0;
  for (let i = start + 1; i < end; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    energy += samples[i] * samples[i];
  }
  const seconds = (end - start) / rate;
  return { seconds, rms: Math.sqrt(energy / (end - start)), hertz: crossings / seconds };
}

// The lowest cell of the middle column that holds a zok, or -1: the falling column's bottom
// while the well is still empty.
function bottomCell(pixelAt) {
  let bottom = -1;
  for (let j = 0; j < 12; ++j) if (pixelAt(kMiddleX, kCellY(j)) !== 0) bottom = j;
  return bottom;
}

// The mean time between the column's steps down, from (time, bottom cell) samples, in the
// samples' unit of time: from the first step seen to the last, divided by the cells fallen in
// between (a busy moment may let two steps pass between samples). Only the stretch in which the
// column falls by itself counts.
function stepInterval(samples, label, stoodStill = 0) {
  const steps = [];
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i].bottom > samples[i - 1].bottom && samples[i - 1].bottom >= 0) {
      steps.push(samples[i]);
    }
  }
  check(steps.length >= 6, `${label}: the column stepped down only ${steps.length} times`);
  const first = steps[0], last = steps[steps.length - 1];
  return (last.t - first.t - stoodStill) / (last.bottom - first.bottom);
}

const scale6To8 = (v) => Math.floor((Math.min(v, 63) * 255 + 31) / 63);

// How the page's video memory and palette differ from a headless screenshot; '' if not at all.
function frameDifference(frame, picture) {
  let pixels = 0;
  for (let i = 0; i < 64000; ++i) if (frame.pixels[i] !== picture.data[i]) ++pixels;
  let colours = 0;
  for (let i = 0; i < 768; ++i) if (scale6To8(frame.palette[i]) !== picture.palette[i]) ++colours;
  return pixels || colours ? `${pixels} pixels and ${colours / 3} palette colours differ` : '';
}

// --- The page's side ---------------------------------------------------------------------

function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', siteDir], { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/port (\d+)/);
      if (m) resolve(Number(m[1]));
    });
    server.stderr.on('data', () => {}); // the request log
    server.on('exit', (code) => reject(new Error(`the file server ended with ${code}: ${said}`)));
    setTimeout(() => reject(new Error('the file server named no port')), 10000);
  });
}

async function waitFor(page, what, test, seconds, arg) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const got = await page.evaluate(test, arg);
    if (got) return got;
    if (Date.now() > until) fail(`waited ${seconds} s for ${what}`);
    await sleep(50);
  }
}

// As waitFor, while the page goes to another address: a look that the navigation cut short is
// taken again.
async function waitAcrossNavigation(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    let got = false;
    try {
      got = await page.evaluate(test);
    } catch (e) {
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
    }
    if (got) return got;
    if (Date.now() > until) fail(`waited ${seconds} s for ${what}`);
    await sleep(50);
  }
}

// Waits until the page's screen equals a headless screenshot.
async function waitForFrame(page, picture, what, seconds) {
  const until = Date.now() + seconds * 1000;
  let difference = '';
  for (;;) {
    const frame = await page.evaluate(() => window.zoksTest.mode() === 'graphics' &&
      window.zoksTest.frame());
    difference = frame ? frameDifference(frame, picture) : 'the text screen is shown';
    if (!difference) return;
    if (Date.now() > until) fail(`${what}: after ${seconds} s still ${difference}`);
    await sleep(100);
  }
}

async function answerQuestion(page) {
  await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
  await page.keyboard.type('c');
  await page.keyboard.press('Enter');
}

// The canvas as the browser shows it: at 1600 x 1200 the game draws each of the 320 x 200 pixels
// as a block of 5 x 6, which must all be of the colour the headless screenshot gives that pixel.
async function checkCanvasScreenshot(page, picture) {
  await page.evaluate(() => {
    const c = document.getElementById('screen');
    c.style.cssText = 'position: fixed; left: 0; top: 0; width: 1600px; height: 1200px';
  });
  // The game draws the canvas at its real pixels, at the next display refresh.
  await waitFor(page, 'the canvas drawn at 1600 x 1200',
    () => document.getElementById('screen').width === 1600, 5);
  const shot = decodePng(await page.locator('#screen').screenshot());
  await page.evaluate(() => {
    document.getElementById('screen').style.cssText = '';
  });
  check(shot.width === 1600 && shot.height === 1200,
    `the canvas screenshot is ${shot.width} x ${shot.height}, not 1600 x 1200`);
  let wrong = 0;
  let first = '';
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const index = picture.data[y * 320 + x];
      for (const [dx, dy] of [[0, 0], [4, 5], [2, 3]]) {
        const at = ((y * 6 + dy) * 1600 + x * 5 + dx) * shot.channels;
        for (let c = 0; c < 3; ++c) {
          if (shot.data[at + c] !== picture.palette[index * 3 + c]) {
            if (!wrong) first = `(${x}, ${y})`;
            ++wrong;
          }
        }
      }
    }
  }
  check(wrong === 0, `the canvas screenshot differs from the headless title in ${wrong} samples, ` +
    `first at ${first}`);
}

// Samples the middle column from inside the page until it has stood still for a while.
async function sampleFall(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const samples = [];
    const started = performance.now();
    const bottom = () => {
      let b = -1;
      for (let j = 0; j < 12; ++j) if (window.zoksTest.pixel(146 + 45 + 7, 12 + 15 * j)) b = j;
      return b;
    };
    const timer = setInterval(() => {
      const t = performance.now();
      samples.push({ t: t / 1000, bottom: bottom() });
      const moved = samples.filter((s) => s.bottom !== samples[samples.length - 1].bottom);
      const lastMove = moved.length ? moved[moved.length - 1].t : started / 1000;
      if ((samples[samples.length - 1].bottom >= 0 && t / 1000 - lastMove > 2) ||
          t - started > 12000) {
        clearInterval(timer);
        resolve(samples);
      }
    }, 10);
  }));
}

async function dropColumns(page) {
  for (let i = 0; i < kDowns; ++i) {
    await page.keyboard.press('ArrowDown');
    await sleep(gameMs(1000));
  }
}

// The headless PC's screens of the first game, and its column's pace.
function firstGame() {
  const shots = { title: kStartAt - 0.5, board: kBoardAt };
  for (let t = kStartAt; t < kFirstDownAt - 0.05; t += 0.1) shots[`fall${t.toFixed(1)}`] = t.toFixed(1);
  const first = headlessRun('first', lowTable(), shots, true);
  const headlessFall = Object.keys(shots).filter((s) => s.startsWith('fall')).map((s) => ({
    t: Number(s.slice(4)),
    bottom: bottomCell((x, y) => first[s].data[y * 320 + x]),
  }));
  first.step = stepInterval(headlessFall, 'headless');
  return first;
}

// A fresh browser profile (its own storage) with one page, which collects console errors; its
// address asks for the game's PC to run at `pageSpeed`.
async function openPage(pageSpeed = kTestSpeed, contextOptions = {}, base = null) {
  if (!browser) {
    const { chromium } = require('playwright-core');
    const root = typeof process.getuid === 'function' && process.getuid() === 0;
    browser = await chromium.launch({
      executablePath: process.env.ZOKS_CHROMIUM || '/usr/bin/chromium',
      args: root ? ['--no-sandbox'] : [],
      // The browser keeps pages left for another address, as it does for a player.
      ignoreDefaultArgs: ['--disable-back-forward-cache'],
    });
  }
  if (!port) port = await startServer();
  const context = await browser.newContext({ viewport: { width: 1700, height: 1300 },
    ...contextOptions });
  const problems = [];
  // Every page of the profile: a tab opened later by the test is watched as the first one is.
  context.on('page', (page) => {
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  });
  const page = await context.newPage();
  speed = pageSpeed;
  const url = `${base || `http://127.0.0.1:${port}/`}?seed=${kSeed}` +
    (speed === 1 ? '' : `&speed=${speed}`);
  const done = async () => {
    check(problems.length === 0, problems.join('\n'));
    await context.close();
  };
  return { context, page, url, done };
}

// The question answered with the low table in place, and the title equal to the headless one.
async function toTheTitle(page, url, first) {
  await page.goto(url);
  await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
  // The game reads the table after the question: this one lets any score in.
  const low = Array.from(lowTable());
  await page.evaluate((bytes) => {
    FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(bytes));
  }, low);
  await answerQuestion(page);
  await waitForFrame(page, first.title, 'the title', gameSeconds(10));
}

// From the title, a game with every column dropped straight down the middle (where it lands
// does not depend on when), until the page shows `board`.
async function toTheBoard(page, board, what) {
  await page.keyboard.press('Enter');
  await sleep(gameMs(2000));
  await dropColumns(page);
  await waitForFrame(page, board, what, gameSeconds(30));
}

// Another tab of the same browser saves `table` into the browser's storage.
async function saveFromAnotherTab(context, url, table) {
  const other = await context.newPage();
  await other.goto(url);
  await waitFor(other, 'the other tab', () => window.zoksTest.running(), 10);
  const kept = await other.evaluate((bytes) => {
    FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(bytes));
    return Module.zoksPage.persist();
  }, Array.from(table));
  check(kept, `the other tab could not keep its table: ${await other.evaluate(() =>
    window.zoksTest.status())}`);
  await other.close();
}

// The table another tab saves while the page is hidden: an entry above the low table's.
function otherTabsTable() {
  const table = Buffer.from(lowTable());
  table.writeInt16LE(5, 0);
  table.write('Othertab    ', 2, 'latin1');
  return table;
}

// The table another tab saves over one the browser kept: its entry in the last place.
function otherTabsTableBeside(kept) {
  const table = Buffer.from(kept);
  table.writeInt16LE(5, 56);
  table.write('Othertab    ', 58, 'latin1');
  return table;
}

// Lets a test keep the browser's storage events from the page: a listener of the page's own,
// there before the page's scripts run (the first to hear every event), that stops each event
// once window.zoksHoldBack is set, as when the event is still on its way while the game saves.
// window.zoksHeldBack counts the events that never reached the page.
async function canHoldBackStorageEvents(page) {
  await page.addInitScript(() => {
    window.zoksHoldBack = false;
    window.zoksHeldBack = 0;
    window.addEventListener('storage', (event) => {
      if (!window.zoksHoldBack) return;
      ++window.zoksHeldBack;
      event.stopImmediatePropagation();
    });
  });
}

// Hidden, the page stands still; meanwhile another tab saves a table, which the page reads
// afresh when it is shown again, so its own save keeps that tab's entry.
async function hideWhileAnotherTabSaves(context, page, url) {
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    else delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await waitFor(page, 'the pause', () => window.zoksTest.state.paused, 5);
  const pausedAt = await page.evaluate(() => window.zoksTest.seconds());
  await sleep(1000);
  const stillAt = await page.evaluate(() => window.zoksTest.seconds());
  check(stillAt === pausedAt, `hidden, the clock went on from ${pausedAt} s to ${stillAt} s`);
  check(await page.title() === 'zoks (paused)', `hidden, the page's title is "${await page.title()}"`);
  const otherTable = otherTabsTable();
  await saveFromAnotherTab(context, url, otherTable);
  await setHidden(false);
  await waitFor(page, 'the end of the pause', () => !window.zoksTest.state.paused, 5);
  const reread = Buffer.from(await page.evaluate(() =>
    Array.from(FS.readFile(window.zoksTest.scoreFile))));
  check(reread.equals(otherTable), 'shown again, the page did not read the other tab\'s table');
}

// The table as the page holds it.
async function tableOf(page) {
  return Buffer.from(await page.evaluate(() => Array.from(FS.readFile(window.zoksTest.scoreFile))));
}

// Score.dat as the browser's storage holds it for the page.
async function storedTable(page) {
  return Buffer.from(await page.evaluate(() => localStorage.getItem(window.zoksTest.scoreKey) ||
    ''), 'base64');
}

const namesOf = (table) => [0, 1, 2, 3, 4].map((k) => table.toString('latin1', 14 * k + 2, 14 * k + 14));

// Types a name at the score board, answers N and waits for the end; gives what the page says.
async function nameAndLeave(page, name) {
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await sleep(gameMs(4000)); // the letters' colour animation; keys typed meanwhile are thrown away
  await page.keyboard.press('n');
  await waitFor(page, 'the end of the game', () => window.zoksTest.state.ended !== null,
    gameSeconds(15));
  const ended = await page.evaluate(() => window.zoksTest.state.ended);
  check(ended === 0, `the game ended with status ${ended}`);
  return page.evaluate(() => window.zoksTest.status());
}

// Types a name at the score board (after W, typed with Shift), answers Y and waits until the
// board is gone and the game goes on: the entry is ranked and named, and only in the game's
// memory.
async function nameAndPlayAgain(page, name, board) {
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await sleep(gameMs(4000)); // the letters' colour animation; keys typed meanwhile are thrown away
  await page.keyboard.press('y');
  await sleep(gameMs(1500));
  const afterY = await page.evaluate(() => window.zoksTest.frame());
  check(frameDifference(afterY, board) !== '', 'after Y the score board is still shown');
  check(await page.evaluate(() => window.zoksTest.state.ended) === null, 'the game ended after Y');
}

// The ways a page ends with no hiding first: the browser is not asked whether the tab is
// hidden, and the page gets only its last events. Each gives the page of the next visit, in the
// same browser profile.
const kEndings = {
  reload: {
    said: 'reloaded',
    async end(context, page) {
      await page.reload();
      return page;
    },
  },
  close: {
    said: 'closed and opened again',
    async end(context, page, url) {
      const closed = new Promise((resolve) => page.once('close', resolve));
      await page.close({ runBeforeUnload: true });
      await closed;
      const next = await context.newPage();
      await next.goto(url);
      return next;
    },
  },
  away: {
    said: 'left for another address and come back to',
    async end(context, page, url) {
      await page.goto('about:blank');
      await page.goto(url);
      return page;
    },
  },
};

// A page that ends (`how`, one of kEndings) while the game holds an entry nowhere else: being
// named ('pending': typed so far, the board still shown) or named and Y answered ('ranked': the
// game goes on). With `otherTab`, another tab of the browser saved a table of its own while this
// one was shown, and the entry kept must sit beside that tab's, not over it. Chromium gives a
// page that ends pagehide, then visibilitychange; with `onlyPagehide` the page never sees the
// latter, as in browsers that give a page being left no visibilitychange.
async function endUnhidden(how, moment, otherTab, onlyPagehide) {
  const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5, board: kBoardAt });
  const { context, page, url, done } = await openPage();
  await toTheTitle(page, url, first);
  await toTheBoard(page, first.board, 'the score board of the first game');
  await page.keyboard.press('Shift+KeyW');
  if (moment === 'ranked') {
    await nameAndPlayAgain(page, 'ebby', first.board);
  } else {
    await page.keyboard.type('ebby');
    await sleep(gameMs(1000));
  }
  // A name that was ended is kept at once; one still being typed only as the page ends.
  check(namesOf(await storedTable(page)).includes('Webby       ') === (moment === 'ranked'),
    moment === 'ranked' ? 'the browser did not keep Webby when its name was ended'
      : 'the browser kept Webby before its name was ended');
  const wanted = ['Webby       '];
  if (otherTab) {
    // The other tab's table holds what the browser kept when it saved: this page's named entry
    // too, once it is kept.
    const theirs = moment === 'ranked' ? otherTabsTableBeside(await storedTable(page))
      : otherTabsTable();
    await saveFromAnotherTab(context, url, theirs);
    wanted.push('Othertab    ');
  }
  check(await page.evaluate(() => !document.hidden && window.zoksTest.state.paused === false),
    'the page was hidden or paused before it ended');
  if (onlyPagehide) {
    await page.evaluate(() => window.addEventListener('visibilitychange',
      (event) => event.stopImmediatePropagation(), true));
  }
  const ending = kEndings[how];
  const next = await ending.end(context, page, url);
  await waitFor(next, 'the start-up question of the next visit',
    () => window.zoksTest.state.questionMs, 10);
  const kept = namesOf(await tableOf(next));
  for (const name of wanted) {
    check(kept.includes(name), `${ending.said}, the page's table lacks ${name.trim()}: ` +
      kept.join('|'));
  }
  console.log(`the entry ${moment}, the page ${ending.said} with no hiding first` +
    `${onlyPagehide ? ', given only pagehide' : ''}; its table: ${kept.join('|')}`);
  await done();
}


// --- Real keys in a headed browser -------------------------------------------------------

// A virtual X server of its own (the first free display), for a headed browser whose own key
// handling (help, find bar, focus) the game's keys must not reach.
let xServer = null;
function startXServer() {
  return new Promise((resolve, reject) => {
    xServer = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let said = '';
    xServer.stdio[3].on('data', (chunk) => {
      said += chunk;
      const m = said.match(/^(\d+)\n/);
      if (m) resolve(`:${m[1]}`);
    });
    xServer.stderr.on('data', () => {});
    xServer.on('error', reject);
    xServer.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
    setTimeout(() => reject(new Error('Xvfb named no display')), 10000);
  });
}

process.on('exit', () => {
  if (xServer) xServer.kill();
});

// Types keys (xdotool's names) as the X server's keyboard, into the focused window.
function xKeys(display, ...names) {
  execFileSync('xdotool', ['key', '--delay', '60', ...names], { env: { ...process.env, DISPLAY: display } });
}

// A headed Chromium on its own X server, with one page of a fresh profile at the page's address,
// its window focused so that the X server's keys go to it.
async function openHeadedPage() {
  const display = await startXServer();
  const { chromium } = require('playwright-core');
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const headed = await chromium.launch({
    executablePath: process.env.ZOKS_CHROMIUM || '/usr/bin/chromium',
    headless: false,
    args: [...(root ? ['--no-sandbox'] : []), '--window-position=0,0', '--window-size=1200,900'],
    env: { ...process.env, DISPLAY: display },
  });
  if (!port) port = await startServer();
  const context = await headed.newContext({ viewport: null });
  const problems = [];
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  speed = kTestSpeed;
  const url = `http://127.0.0.1:${port}/?seed=${kSeed}&speed=${speed}`;
  await page.goto(url);
  await page.bringToFront();
  const env = { ...process.env, DISPLAY: display };
  const windows = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--class', 'chromium'],
    { env }).toString().trim().split('\n');
  execFileSync('xdotool', ['windowfocus', '--sync', windows[windows.length - 1]], { env });
  // The pointer over the picture, so that the focus stays in the window.
  execFileSync('xdotool', ['mousemove', '600', '450'], { env });
  const done = async () => {
    check(problems.length === 0, problems.join('\n'));
    await headed.close();
  };
  return { context, page, url, display, done };
}

// Notes, after the page's own handler, each key event's code and whether the page kept it from
// the browser.
async function logKeptKeys(page) {
  await page.evaluate(() => {
    window.zoksKeyLog = [];
    window.addEventListener('keydown', (event) => {
      window.zoksKeyLog.push({ code: event.code, kept: event.defaultPrevented });
    });
  });
}

// Presses each key (xdotool's name and the code the page sees) and checks that the page kept it
// from the browser, and that the browser did nothing of its own: no other tab, the focus still in
// the page and on no button.
async function pressKept(context, page, display, keys) {
  for (const [xName, code] of keys) {
    await page.evaluate(() => {
      window.zoksKeyLog = [];
    });
    xKeys(display, xName);
    // xdotool may press a modifier on the way (Num Lock for the keypad): only the key counts.
    const seen = await waitFor(page, `the page's ${code}`, (c) =>
      window.zoksKeyLog.some((k) => k.code === c) && window.zoksKeyLog, 5, code);
    check(seen.filter((k) => k.code === code).every((k) => k.kept),
      `${code} was not kept from the browser`);
    await sleep(150);
    check(context.pages().length === 1, `after ${code} the browser opened another tab`);
    const focus = await page.evaluate(() => ({
      page: document.hasFocus(),
      on: document.activeElement ? document.activeElement.tagName : '',
    }));
    check(focus.page, `after ${code} the page has lost the focus`);
    check(focus.on === 'BODY', `after ${code} the focus is on ${focus.on}`);
  }
}

// The French layout's key events for typed characters: the place each character is typed at,
// and what the layout shows.
const kFrenchKeys = {
  m: { code: 'Semicolon', key: 'm' },
  M: { code: 'Semicolon', key: 'M', shiftKey: true },
  a: { code: 'KeyQ', key: 'a' },
  i: { code: 'KeyI', key: 'i' },
  e: { code: 'KeyE', key: 'e' },
  c: { code: 'KeyC', key: 'c' },
  '\n': { code: 'Enter', key: 'Enter' },
};

// Types text as a French keyboard's key events.
async function typeFrench(page, text) {
  for (const ch of text) {
    await page.evaluate((init) => {
      window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
    }, kFrenchKeys[ch]);
    await sleep(gameMs(120));
  }
}


// --- The page on phones, the gamepad, offline, the settings --------------------------------

// A file server of its own for a folder, which a test may stop (the network gone).
function serveFolder(dir) {
  return new Promise((resolve, reject) => {
    const proc = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    process.on('exit', () => proc.kill());
    let said = '';
    proc.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/port (\d+)/);
      if (m) resolve({ proc, base: `http://127.0.0.1:${m[1]}/` });
    });
    proc.on('exit', (code) => reject(new Error(`the file server ended with ${code}`)));
    setTimeout(() => reject(new Error('the file server named no port')), 10000);
  });
}

// The boxes of the page's visible parts, and whether any two overlap or one leaves the view.
async function layoutTrouble(page) {
  return page.evaluate(() => {
    const parts = [document.getElementById('screen'), ...document.querySelectorAll('.pad button'),
      ...document.querySelectorAll('#bar > *')].filter((e) => e.getClientRects().length &&
      getComputedStyle(e).display !== 'none');
    const boxes = parts.map((e) => ({ what: e.id || e.getAttribute('aria-label') || e.textContent,
      r: e.getBoundingClientRect() }));
    const trouble = [];
    for (const b of boxes) {
      if (b.r.left < 0 || b.r.top < 0 || b.r.right > innerWidth + 0.5 || b.r.bottom > innerHeight + 0.5)
        trouble.push(`${b.what} leaves the view`);
    }
    for (let i = 0; i < boxes.length; ++i) {
      for (let j = i + 1; j < boxes.length; ++j) {
        const a = boxes[i].r, b = boxes[j].r;
        if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
            b.top < a.bottom - 0.5) trouble.push(`${boxes[i].what} overlaps ${boxes[j].what}`);
      }
    }
    return { trouble, parts: boxes.length };
  });
}

// The phone's own ways of moving the page are off: no scrolling, zooming or going back.
async function checkNoPageGestures(page) {
  const styles = await page.evaluate(() => ['html', 'body', '#screen'].map((s) => {
    const style = getComputedStyle(document.querySelector(s));
    return { s, touch: style.touchAction, overscroll: style.overscrollBehaviorX };
  }));
  for (const { s, touch, overscroll } of styles) {
    check(touch === 'none', `${s} has touch-action ${touch}`);
    check(s === '#screen' || overscroll === 'none', `${s} has overscroll-behavior ${overscroll}`);
  }
}

// A swipe on the page through the browser's touch input, from (x0, y0) to (x1, y1).
async function swipe(cdp, x0, y0, x1, y1) {
  const point = (x, y) => [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(x0, y0) });
  for (let k = 1; k <= 5; ++k) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
      touchPoints: point(x0 + (x1 - x0) * k / 5, y0 + (y1 - y0) * k / 5) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The keys the page handed to the game since `from`.
async function keysSince(page, from) {
  return page.evaluate((n) => window.zoksTest.state.keys.slice(n), from);
}

// A gamepad the page's tests hold: the browser's getGamepads gives it, its buttons as the test
// sets them (window.zoksPad.set(button, pressed)).
function fakeGamepad() {
  window.zoksPad = {
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
    set(button, pressed) {
      this.buttons[button] = { pressed, value: pressed ? 1 : 0 };
    },
  };
  const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
    get buttons() {
      return window.zoksPad.buttons;
    } };
  navigator.getGamepads = () => [pad, null, null, null];
}

// --- Replays ------------------------------------------------------------------------------

// What the headless replay of a shipped demo gave (its golden run): the final screen's hash,
// the score table and the moment the game ended.
function demoGolden(n) {
  const golden = {};
  const text = fs.readFileSync(path.join(__dirname, '..', 'golden', `demo-${n}.golden`), 'latin1');
  for (const line of text.split('\n')) {
    const m = line.match(/^(final-screen|score|end-us) (\S+)$/);
    if (m) golden[m[1]] = m[2];
  }
  check(golden['final-screen'] && golden.score && golden['end-us'],
    `tests/golden/demo-${n}.golden gives no final screen, score and end`);
  return golden;
}

// The screen as the golden runs hash it (64-bit FNV-1a): on the graphics screen 'G', video
// memory and the palette; on the text screen 'T', the cursor's row and column and the
// characters.
function screenHash(screen) {
  let h = 0xcbf29ce484222325n;
  const add = (bytes) => {
    for (const b of bytes) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  };
  if (screen.mode === 'graphics') {
    add([0x47]);
    add(screen.pixels);
    add(screen.palette);
  } else {
    add([0x54, screen.cursor.row, screen.cursor.column]);
    add(Buffer.from(screen.text, 'latin1'));
  }
  return h.toString(16).padStart(16, '0');
}

// Everything a replay's end is checked by, read from the page once the game has ended.
async function finalScreen(page) {
  return page.evaluate(() => {
    const t = window.zoksTest;
    const read = (file) => (FS.analyzePath(file).exists ? Array.from(FS.readFile(file)) : null);
    // As the game left them: the PC is gone once the game has ended.
    const screen = t.state.end;
    return { screen, endUs: Math.round(screen.seconds * 1e6), status: t.status(),
      replayTable: read(t.replayScoreFile), playersTable: read(t.scoreFile),
      keptTable: localStorage.getItem(t.scoreKey) };
  });
}

// A copy of the site with recordings beside the page, served from a server of its own: the
// second shipped demo as a recording a player shares, one from a build that plays otherwise,
// and a key script that is no recording.
async function serveRecordings() {
  const site = path.join(work, 'site-with-recordings');
  fs.cpSync(siteDir, site, { recursive: true });
  const recordings = path.join(site, 'recordings');
  fs.mkdirSync(recordings);
  const demo2 = fs.readFileSync(path.join(__dirname, '..', '..', 'demos', 'Demo2.keys'), 'latin1');
  fs.writeFileSync(path.join(recordings, 'Demo2.keys'), demo2, 'latin1');
  check(demo2.includes('\n# plays: '), 'demos/Demo2.keys names no play');
  fs.writeFileSync(path.join(recordings, 'old.keys'),
    demo2.replace(/\n# plays: [^\n]*/, '\n# plays: 0'), 'latin1');
  fs.writeFileSync(path.join(recordings, 'plain.keys'), '3.0 Enter\n5.0 Down\n');
  return serveFolder(site);
}

// A fresh profile whose page finds the player's table of five low entries kept by the browser
// (as a player's own), and the address of the page replaying `recording` at speed `pageSpeed`.
async function openReplay(base, recording, pageSpeed) {
  const opened = await openPage(pageSpeed, {}, base);
  const kept = lowTable().toString('base64');
  await opened.context.addInitScript((table) => {
    if (localStorage.getItem('zoks/Score.dat') === null) localStorage.setItem('zoks/Score.dat', table);
  }, kept);
  opened.kept = kept;
  opened.url = `${base}?replay=${encodeURIComponent(recording)}` +
    (pageSpeed === 1 ? '' : `&speed=${pageSpeed}`);
  return opened;
}

// The parts below are independent of one another: each is a test of its own (its name the
// third argument; without one, all of them run in turn), with a browser profile of its own.
const parts = {
  // The idle title plays a demo game after its 30 seconds; a key brings the title back as it
  // was, the key not given to the game.
  async attract() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const { page, url, done } = await openPage();
    await toTheTitle(page, url, first);
    await waitFor(page, 'a demo game on the idle title', () => window.zoksTest.demo(),
      gameSeconds(40));
    await waitFor(page, 'the demo in play', () => window.zoksTest.pixel(160, 100) === 0,
      gameSeconds(10));
    // The DEMO mark is the page's, over the picture: the canvas shows video memory everywhere
    // else, and white letters on a dark box in the top right corner.
    check(await page.evaluate(() => window.zoksSettings.set('filter', 'nearest')) === '',
      'the page took no nearest filter');
    const during = await canvasAgainstVideo(page);
    check(during.badgeWhite >= 20, `while the demo plays the canvas shows no DEMO mark: ` +
      `${during.badgeWhite} white samples in its corner`);
    check(during.outside === 0, `while the demo plays the canvas differs from video memory ` +
      `outside the mark in ${during.outside} samples, first at ${during.first}`);
    await page.keyboard.press('KeyX');
    await waitFor(page, 'the demo ended by the key', () => !window.zoksTest.demo(), 5);
    await waitForFrame(page, first.title, 'the title back as it was', gameSeconds(10));
    const after = await canvasAgainstVideo(page);
    check(after.badge === 0 && after.outside === 0, `after the demo the canvas differs from ` +
      `video memory in ${after.badge} samples of the mark's corner and ${after.outside} others`);
    console.log('attract: a demo began on the idle title, marked DEMO over the picture, and a ' +
      'key brought the same title back, unmarked');
    await done();
  },

  // Every shipped demo replayed on the page at 4x (two of them by their demo:N, one as a
  // recording fetched from the page's site) ends on the screen, with the score table and at the
  // moment its headless replay does, whatever keys the player presses meanwhile; the player's
  // own table is left as the browser kept it.
  async 'replay-demos'() {
    const served = await serveRecordings();
    const cases = [
      { n: 1, recording: 'demo:1' },
      { n: 2, recording: 'recordings/Demo2.keys' },
      { n: 3, recording: 'demo:3' },
    ];
    for (const c of cases) {
      const golden = demoGolden(c.n);
      const { page, url, kept, done } = await openReplay(served.base, c.recording, 4);
      await page.goto(url);
      await waitFor(page, `${c.recording}: its game`, () => window.zoksTest.running() &&
        window.zoksTest.mode() === 'graphics' && window.zoksTest.seconds() > 6, 20);
      check((await page.evaluate(() => window.zoksTest.status())).startsWith(
        `Replaying ${c.recording}:`), `${c.recording}: the status line names no replay`);
      // The game's own keys are not the game's in a replay.
      for (const key of ['ArrowDown', 'ArrowLeft', 'ArrowUp', 'Enter', 'KeyX']) {
        await page.keyboard.press(key);
      }
      await page.keyboard.press('Digit4');
      await waitFor(page, `${c.recording}: the pace of 4`, () => window.zoksTest.state.pace === 4 &&
        document.title === 'zoks (4x)', 5);
      const gameSecondsLeft = Number(golden['end-us']) / 1e6 / 4;
      await waitFor(page, `${c.recording}: the end of the replay`,
        () => window.zoksTest.state.ended !== null, gameSeconds(gameSecondsLeft) + 120);
      const end = await finalScreen(page);
      check(await page.evaluate(() => window.zoksTest.state.ended) === 0,
        `${c.recording}: the replay ended with ${await page.evaluate(() => window.zoksTest.state.ended)}`);
      check(screenHash(end.screen) === golden['final-screen'], `${c.recording}: the final screen ` +
        `${screenHash(end.screen)} (${end.screen.mode}) is not the headless ${golden['final-screen']}`);
      const table = end.replayTable ? Buffer.from(end.replayTable).toString('hex') : '-';
      check(table === golden.score, `${c.recording}: the replay's score table ${table} is not ` +
        `the headless ${golden.score}`);
      check(String(end.endUs) === golden['end-us'], `${c.recording}: the game ended at ` +
        `${end.endUs} us, the headless replay at ${golden['end-us']} us`);
      check(end.keptTable === kept && end.playersTable !== null &&
        Buffer.from(end.playersTable).toString('base64') === kept,
        `${c.recording}: the player's own score table was written by the replay`);
      check(end.status.startsWith('The replay has ended.'), `${c.recording}: the status line ` +
        `says '${end.status}'`);
      console.log(`replay-demos: ${c.recording} ended as its headless replay does (score table ` +
        `${table.slice(0, 12)}..., screen ${golden['final-screen']}, ${golden['end-us']} us)`);
      await done();
    }
    served.proc.kill();
  },

  // A recording that begins from a table of its own (any game recorded over a player's scores):
  // the page replays it over that table, not the player's, and ends with the table the headless
  // run ended with.
  async 'replay-tabled'() {
    // The second shipped demo as it would be recorded over five low entries.
    const demo2 = fs.readFileSync(path.join(__dirname, '..', '..', 'demos', 'Demo2.keys'), 'latin1');
    check(demo2.includes('\n# table: none\n'), 'demos/Demo2.keys does not begin from no table');
    const text = demo2.replace('\n# table: none\n', `\n# table: ${lowTable().toString('hex')}\n`);
    const seed = demo2.match(/\n# seed: (\d+)\n/);
    const monitor = demo2.match(/\n# monitor: ([CM])\n/);
    check(seed !== null && monitor !== null, 'demos/Demo2.keys names no seed and answer');
    const data = path.join(work, 'tabled');
    fs.cpSync(path.join(buildDir, 'data'), data, { recursive: true });
    fs.writeFileSync(path.join(data, 'Score.dat'), lowTable());
    fs.writeFileSync(path.join(data, 'tabled.keys'), text, 'latin1');
    try {
      execFileSync(path.join(buildDir, 'zoks'), ['--headless', '--seed', seed[1], '--monitor', monitor[1], '--data', data,
        '--keys', path.join(data, 'tabled.keys')], { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (e) {
      fail(`the headless replay: status ${e.status}: ${e.stderr}`);
    }
    const want = fs.readFileSync(path.join(data, 'Score.dat')).toString('hex');
    check(want !== lowTable().toString('hex'), 'the headless replay ranked nothing');
    const served = await serveRecordings();
    fs.writeFileSync(path.join(work, 'site-with-recordings', 'recordings', 'tabled.keys'), text,
      'latin1');
    const { page, url, kept, done } = await openReplay(served.base, 'recordings/tabled.keys', 4);
    await page.goto(url);
    await waitFor(page, 'the tabled recording in play', () => window.zoksTest.state.ended !== null ||
      (window.zoksTest.running() && window.zoksTest.seconds() > 3), 20);
    const early = await page.evaluate(() => window.zoksTest.state.ended);
    check(early === null, `the tabled replay ended at once with ${early}: ` +
      `'${await page.evaluate(() => window.zoksTest.status())}'`);
    await page.keyboard.press('Digit4');
    await waitFor(page, 'the end of the tabled replay', () => window.zoksTest.state.ended !== null,
      gameSeconds(500 / 4) + 120);
    const end = await finalScreen(page);
    const ended = await page.evaluate(() => window.zoksTest.state.ended);
    check(ended === 0, `the tabled replay ended with ${ended}: '${end.status}'`);
    const table = end.replayTable ? Buffer.from(end.replayTable).toString('hex') : '-';
    check(table === want, `the tabled replay's table ${table} is not the headless ${want}`);
    check(end.keptTable === kept, "the tabled replay wrote the player's own table");
    console.log(`replay-tabled: replayed over its own table to the headless run's ${want.slice(0, 16)}...`);
    await done();
    served.proc.kill();
  },

  // A replay's keys: P, Space and the pause key pause it and any key goes on; 1, 2 and 4 set
  // its pace; Esc leaves it for the game's own start-up question.
  async 'replay-keys'() {
    if (!port) port = await startServer();
    const { page, url, done } = await openReplay(`http://127.0.0.1:${port}/`, 'demo:3', kTestSpeed);
    await page.goto(url);
    await waitFor(page, 'the replayed game', () => window.zoksTest.running() &&
      window.zoksTest.mode() === 'graphics' && window.zoksTest.seconds() > 6, 20);
    // The page marks the picture REPLAY, over it, in its top right corner.
    check(await page.evaluate(() => window.zoksSettings.set('filter', 'nearest')) === '',
      'the page took no nearest filter');
    const marked = await canvasAgainstVideo(page);
    check(marked.badgeWhite >= 20, `the replay's canvas shows no REPLAY mark: ` +
      `${marked.badgeWhite} white samples in its corner`);
    for (const key of ['KeyP', 'Space', 'Pause']) {
      await page.keyboard.press(key);
      await waitFor(page, `the pause by ${key}`, () => window.zoksTest.state.paused, 5);
      const pausedAt = await page.evaluate(() => window.zoksTest.seconds());
      await page.keyboard.press('KeyX');
      await waitFor(page, `the end of the pause by ${key}`, () => !window.zoksTest.state.paused, 5);
      await waitFor(page, `the clock going on after the pause by ${key}`,
        (at) => window.zoksTest.seconds() > at, 5, pausedAt);
    }
    for (const [key, pace, title] of [['Digit2', 2, 'zoks (2x)'], ['Numpad4', 4, 'zoks (4x)'],
      ['Digit1', 1, 'zoks']]) {
      await page.keyboard.press(key);
      await waitFor(page, `the pace ${pace} by ${key}`, ([p, t]) => window.zoksTest.state.pace === p &&
        document.title === t, 5, [pace, title]);
    }
    await page.keyboard.press('Escape');
    await waitAcrossNavigation(page, 'the page without the replay', () =>
      new URLSearchParams(location.search).get('replay') === null && window.zoksTest &&
      window.zoksTest.state.questionMs !== null, 20);
    check(await page.evaluate(() => new URLSearchParams(location.search).get('speed')) ===
      String(kTestSpeed), 'leaving the replay lost the rest of the address');
    console.log('replay-keys: P, Space and Pause paused the replay, 2, 4 and 1 set its pace, ' +
      'Esc left it for the start-up question');
    await done();
  },

  // Recordings the page does not replay: each refused with a message on the page, nothing
  // played, the player's table as kept; a key then gives the game itself.
  async 'replay-refused'() {
    const served = await serveRecordings();
    const otherOrigin = served.base.replace('127.0.0.1', 'localhost');
    const cases = [
      { recording: 'demo:9', says: 'is not replayed: the demo games are demo:1 to demo:5.' },
      { recording: 'recordings/old.keys', says: 'is not replayed: it was recorded by zoks' },
      { recording: 'recordings/plain.keys', says: 'is not replayed: not a recording' },
      { recording: 'recordings/missing.keys', says: 'could not be fetched: the site answered 404.',
        allowed: /Failed to load resource.*404/ },
      { recording: `${otherOrigin}recordings/Demo2.keys`,
        says: 'is not replayed: the page replays only recordings from its own site.' },
      { recording: 'javascript:alert(1)',
        says: 'is not replayed: the page replays only recordings from its own site.' },
    ];
    for (const [i, c] of cases.entries()) {
      const { context, page, url, kept } = await openReplay(served.base, c.recording, kTestSpeed);
      const problems = [];
      page.on('console', (m) => {
        if (m.type() === 'error' && !(c.allowed && c.allowed.test(m.text())))
          problems.push(`console error: ${m.text()}`);
      });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      await page.goto(url);
      await waitFor(page, `${c.recording}: the refusal`, () => window.zoksTest &&
        window.zoksTest.state.ended !== null, 20);
      const end = await finalScreen(page);
      check(end.status.startsWith(`The recording ${c.recording} `) && end.status.includes(c.says),
        `${c.recording}: the page says '${end.status}', not '... ${c.says}'`);
      const ended = await page.evaluate(() => window.zoksTest.state.ended);
      check(ended === 2, `${c.recording}: the game ended with ${ended}, not 2 (nothing played)`);
      check(end.keptTable === kept, `${c.recording}: the player's table was written`);
      if (c.recording === 'recordings/old.keys') {
        check(end.status.includes('which plays otherwise than this build'),
          `${c.recording}: the page says '${end.status}'`);
      }
      if (i === cases.length - 1) {
        await page.keyboard.press('KeyX');
        await waitAcrossNavigation(page, 'the game itself after the refusal', () =>
          new URLSearchParams(location.search).get('replay') === null && window.zoksTest &&
          window.zoksTest.state.questionMs !== null, 20);
      }
      check(problems.length === 0, problems.join('\n'));
      console.log(`replay-refused: ${c.recording}: '${end.status}'`);
      await context.close();
    }
    served.proc.kill();
  },

  // A recording dropped on the page replays there, ending as its headless replay does; a
  // dropped file that is no recording is refused with the reason.
  async 'replay-dropped'() {
    const golden = demoGolden(3);
    const demo3 = fs.readFileSync(path.join(__dirname, '..', '..', 'demos', 'Demo3.keys'), 'latin1');
    const { page, url, done } = await openPage();
    const drop = (name, text) => page.evaluate(([n, t]) => {
      const data = new DataTransfer();
      data.items.add(new File([t], n));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
    }, [name, text]);
    await page.goto(url);
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    await drop('notes.txt', 'no keys here\n');
    await waitAcrossNavigation(page, 'the dropped file refused', () => window.zoksTest &&
      window.zoksTest.state.ended !== null, 20);
    const refused = await page.evaluate(() => window.zoksTest.status());
    check(refused.startsWith('The recording notes.txt is not replayed: '),
      `the dropped file that is no recording: the page says '${refused}'`);
    await drop('Demo3.keys', demo3);
    await waitAcrossNavigation(page, 'the dropped recording replayed', () => window.zoksTest &&
      window.zoksTest.status().startsWith('Replaying Demo3.keys:'), 20);
    await waitFor(page, 'its game', () => window.zoksTest.running() && window.zoksTest.seconds() > 6, 20);
    await page.keyboard.press('Digit4');
    await waitFor(page, 'the end of the dropped recording\'s replay',
      () => window.zoksTest.state.ended !== null,
      gameSeconds(Number(golden['end-us']) / 1e6 / 4) + 120);
    const end = await finalScreen(page);
    const table = end.replayTable ? Buffer.from(end.replayTable).toString('hex') : '-';
    check(screenHash(end.screen) === golden['final-screen'] && table === golden.score &&
      String(end.endUs) === golden['end-us'], `the dropped Demo3.keys ended on ` +
      `${screenHash(end.screen)} with ${table} at ${end.endUs} us, its headless replay on ` +
      `${golden['final-screen']} with ${golden.score} at ${golden['end-us']} us`);
    console.log(`replay-dropped: notes.txt refused ('${refused}'), Demo3.keys replayed to its ` +
      'headless end');
    await done();
  },

  // 1. The question, the title; hidden, the page stands still and reads another tab's table.
  async title() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const { context, page, url, done } = await openPage();
    await toTheTitle(page, url, first);
    await checkCanvasScreenshot(page, first.title);
    console.log('title: equal to the headless screenshot, in video memory and on the canvas');
    await hideWhileAnotherTabSaves(context, page, url);
    console.log('hidden, the page stood still; shown again, it read the table another tab saved');
    await done();
  },

  // 2. A column falls at the headless pace, counted in wall-clock seconds: the page at speed 1.
  async fall() {
    const first = firstGame();
    const { page, url, done } = await openPage(1);
    await toTheTitle(page, url, first);
    await page.keyboard.press('Enter');
    // A machine too busy to give the tab its turn for a quarter of a second makes the page give
    // up on catching up: that stretch is not the game's pace and is left out, as long as it is
    // a few moments and not the page failing to keep up all along.
    const dropped0 = await page.evaluate(() => window.zoksTest.droppedSeconds());
    const fall = await sampleFall(page);
    const dropped = (await page.evaluate(() => window.zoksTest.droppedSeconds())) - dropped0;
    const sampled = fall[fall.length - 1].t - fall[0].t;
    check(dropped <= 0.1 * sampled, `the page stood still for ${dropped.toFixed(3)} s of the ` +
      `${sampled.toFixed(1)} s the column was watched`);
    const pageStep = stepInterval(fall, 'page', dropped);
    const ratio = pageStep / first.step;
    console.log(`a column steps down every ${pageStep.toFixed(3)} s on the page, ` +
      `${first.step.toFixed(3)} s headless; the page stood still for ${dropped.toFixed(3)} s`);
    check(Math.abs(ratio - 1) <= 0.1, `the column falls at ${ratio.toFixed(3)} of the headless pace`);

    // The column has landed: its note went to Web Audio as the same samples --wav writes.
    const pieces = await page.evaluate(() => window.zoksTest.state.sounds);
    check(pieces.length > 0, 'no sound reached Web Audio');
    const kRate = 44100;
    const base = Math.round(pieces[0].at * kRate);
    const heard = [];
    for (const piece of pieces) {
      const at = Math.round(piece.at * kRate) - base;
      for (let i = 0; i < piece.samples.length; ++i) heard[at + i] = piece.samples[i];
    }
    for (let i = 0; i < heard.length; ++i) if (heard[i] === undefined) heard[i] = 0;
    const pageNote = firstSound(heard, kRate);
    const headlessNote = firstSound(first.sound, kRate);
    console.log(`the first note: ${pageNote.hertz.toFixed(1)} Hz, ${pageNote.seconds.toFixed(3)} s, ` +
      `loudness ${pageNote.rms.toFixed(0)} on the page; ${headlessNote.hertz.toFixed(1)} Hz, ` +
      `${headlessNote.seconds.toFixed(3)} s, loudness ${headlessNote.rms.toFixed(0)} headless`);
    check(Math.abs(pageNote.hertz / headlessNote.hertz - 1) < 0.02 &&
      Math.abs(pageNote.seconds - headlessNote.seconds) < 0.002 &&
      Math.abs(pageNote.rms / headlessNote.rms - 1) < 0.01, 'the page played another note');
    await done();
  },

  // 3. To the score board, with another tab's entry read while hidden; at the board a third
  // tab keeps a table of its own, which this page never hears of; a name; N saves and ends,
  // and after a reload the browser's storage holds all three names.
  async board() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5, board: kBoardAt });
    const { context, page, url, done } = await openPage();
    await canHoldBackStorageEvents(page);
    await toTheTitle(page, url, first);
    await hideWhileAnotherTabSaves(context, page, url);
    await toTheBoard(page, first.board, 'the score board of the first game');
    // The third tab read the table the second one kept, and ranked an entry of its own into it.
    await page.evaluate(() => {
      window.zoksHoldBack = true;
    });
    const thirdTable = otherTabsTable();
    thirdTable.writeInt16LE(4, 14);
    thirdTable.write('Thirdtab    ', 16, 'latin1');
    await saveFromAnotherTab(context, url, thirdTable);
    await waitFor(page, 'the third tab\'s storage event', () => window.zoksHeldBack > 0, 10);
    check(!namesOf(await tableOf(page)).includes('Thirdtab    '),
      'the page read the third tab\'s table before its own save');
    await page.keyboard.press('Shift+KeyW');
    const said = await nameAndLeave(page, 'ebby');
    check(!/could not/.test(said), `the page says: ${said}`);
    await page.reload();
    await waitFor(page, 'the start-up question after the reload',
      () => window.zoksTest.state.questionMs, 10);
    const kept = await tableOf(page);
    check(kept.length === 70, `the kept Score.dat has ${kept.length} bytes`);
    const names = [0, 1, 2, 3, 4].map((k) => kept.toString('latin1', 14 * k + 2, 14 * k + 14));
    for (const name of ['Webby       ', 'Othertab    ', 'Thirdtab    ']) {
      check(names.includes(name), `the kept table lacks "${name.trim()}": ${names.join('|')}`);
    }
    console.log(`after a reload the browser's storage holds the table: ${names.join('|')}`);
    await done();
  },

  // 5. A game named on the board and Y answered: its entry was kept when its name was ended. The
  // tab is hidden, as the browser hides it when the player switches away or closes it, and the
  // page keeps the table; reloaded without N, the page reads it back and the board shows it.
  async leave() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5, board: kBoardAt });
    const { page, url, done } = await openPage();
    await toTheTitle(page, url, first);
    await toTheBoard(page, first.board, 'the score board of the first game');
    await page.keyboard.press('Shift+KeyW');
    await nameAndPlayAgain(page, 'ebby', first.board);
    check(namesOf(await storedTable(page)).includes('Webby       '),
      'the browser did not keep Webby when its name was ended');
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(page, 'the pause', () => window.zoksTest.state.paused, 5);
    const until = Date.now() + 5000;
    while (!namesOf(await storedTable(page)).includes('Webby       ')) {
      if (Date.now() > until) {
        fail(`hidden, the page did not keep Webby: ${namesOf(await storedTable(page)).join('|')}`);
      }
      await sleep(50);
    }
    await page.reload();
    await waitFor(page, 'the start-up question after the reload',
      () => window.zoksTest.state.questionMs, 10);
    const kept = await tableOf(page);
    check(namesOf(kept).includes('Webby       '),
      `after the reload the table lacks Webby: ${namesOf(kept).join('|')}`);
    const second = headlessRun('second', kept, { board: kBoardAt });
    await answerQuestion(page);
    await waitForFrame(page, first.title, 'the title after the reload', gameSeconds(10));
    await toTheBoard(page, second.board, 'the score board after the reload');
    console.log(`hidden after Y, the page kept the table; reloaded, the board shows it: ` +
      namesOf(kept).join('|'));
    await done();
  },

  // 4. After a reload the table comes from the browser's storage, and the board shows it; a
  // save the browser refuses to keep is said on the page.
  async reload() {
    const stored = otherTabsTable();
    stored.writeInt16LE(3, 14);
    stored.write('Webby       ', 16, 'latin1');
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const second = headlessRun('second', stored, { board: kBoardAt });
    const { context, page, url, done } = await openPage();
    // One visit keeps the table in the browser's storage; the next one reads it from there.
    await saveFromAnotherTab(context, url, stored);
    await page.goto(url);
    await waitFor(page, 'the start-up question after the reload',
      () => window.zoksTest.state.questionMs, 10);
    const kept = await tableOf(page);
    check(kept.equals(stored), 'after a reload the page does not hold the stored table');
    await answerQuestion(page);
    await waitForFrame(page, first.title, 'the title after the reload', gameSeconds(10));
    await toTheBoard(page, second.board, 'the score board after the reload');
    console.log('the score board after the reload shows the stored names, as the headless PC does');
    await page.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('no room left', 'QuotaExceededError');
      };
    });
    const refused = await nameAndLeave(page, 'Second');
    // In plain words, not the browser's own, with the way back into the game after them.
    check(refused === 'Scores not kept: the browser\'s storage for this page is full. ' +
      'Press a key to play again.', `after a refused save the page says: ${refused}`);
    console.log(`a refused save is said on the page: ${refused}`);
    await done();
  },

  // 6. A page reloaded, closed or left with no hiding first keeps the entry the game has.
  'end-reload': () => endUnhidden('reload', 'ranked', false, false),
  'end-close': () => endUnhidden('close', 'pending', true, true),
  'end-away': () => endUnhidden('away', 'ranked', true, true),

  // 8. Real keys in a headed browser: every key the game reads is kept from the browser, on
  // the start-up question, on the title and in play; the keys the browser keeps (reload, full
  // screen, developer tools) are left to it.
  async 'keys-kept'() {
    const { context, page, display, done } = await openHeadedPage();
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    await logKeptKeys(page);
    // On the question every key is typed into its line.
    await pressKept(context, page, display, [
      ['F1', 'F1'], ['F3', 'F3'], ['F6', 'F6'], ['F7', 'F7'], ['Tab', 'Tab'], ['F2', 'F2'],
      ['F4', 'F4'], ['F8', 'F8'], ['F9', 'F9'], ['F10', 'F10'], ['Left', 'ArrowLeft'],
      ['Right', 'ArrowRight'], ['Up', 'ArrowUp'], ['Down', 'ArrowDown'], ['space', 'Space'],
      ['slash', 'Slash'], ['apostrophe', 'Quote'], ['KP_4', 'Numpad4'], ['KP_Add', 'NumpadAdd'],
      ['x', 'KeyX'], ['BackSpace', 'Backspace'],
    ]);
    // The browser's own keys are left to it.
    await page.evaluate(() => {
      window.zoksKeyLog = [];
    });
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown',
      { code: 'F5', key: 'F5', cancelable: true })));
    check(!(await page.evaluate(() => window.zoksKeyLog[0].kept)), 'F5 was kept from the browser');
    // Backspace took away the x; the line now holds the question's other characters, which
    // Escape does not answer. The answer is typed after clearing them.
    for (let i = 0; i < 20; ++i) xKeys(display, 'BackSpace');
    xKeys(display, 'c', 'Return');
    await waitFor(page, 'the title', () => window.zoksTest.mode() === 'graphics', gameSeconds(10));
    await sleep(gameMs(3000));
    // On the title F1 opens the game's help, not the browser's; Escape closes it.
    await pressKept(context, page, display, [['F1', 'F1']]);
    await sleep(gameMs(1000));
    await pressKept(context, page, display, [['Escape', 'Escape']]);
    await sleep(gameMs(1000));
    // In play: the column's keys and those the browser would take for its find bar and focus.
    await pressKept(context, page, display, [['Return', 'Enter']]);
    await sleep(gameMs(2000));
    await pressKept(context, page, display, [
      ['F3', 'F3'], ['Left', 'ArrowLeft'], ['F6', 'F6'], ['Right', 'ArrowRight'], ['Tab', 'Tab'],
      ['space', 'Space'], ['F7', 'F7'], ['Down', 'ArrowDown'],
    ]);
    console.log('headed: every key the game reads was kept from the browser, which opened no ' +
      'tab and kept the focus in the page');
    await done();
  },

  // 9. A French keyboard's key events: M answers the question with M (the monochrome title, as
  // headless), and the name Mamie typed at the board is saved as Mamie.
  async french() {
    const first = headlessRun('mono', lowTable(), { title: kStartAt - 0.5, board: kBoardAt },
      false, 'M');
    const { page, url, done } = await openPage();
    await page.goto(url);
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    await page.evaluate((bytes) => {
      FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(bytes));
    }, Array.from(lowTable()));
    await typeFrench(page, 'm\n');
    await waitForFrame(page, first.title, 'the monochrome title', gameSeconds(10));
    await toTheBoard(page, first.board, 'the monochrome score board');
    await typeFrench(page, 'Mamie\n');
    await sleep(gameMs(4000));
    await page.keyboard.press('n');
    await waitFor(page, 'the end of the game', () => window.zoksTest.state.ended !== null,
      gameSeconds(15));
    const names = namesOf(await storedTable(page));
    check(names.includes('Mamie       '), `the name typed on a French keyboard was kept as: ` +
      names.join('|'));
    console.log(`French keys: M answered the monochrome title; the board kept ${names.join('|')}`);
    await done();
  },

  // 10. A phone held upright (390 x 844), played by taps alone: the question answered, a game
  // dropped to the score board, a name typed in the text field, N; the table keeps the name.
  // Then held sideways (844 x 390): the controls lie beside the picture; a swipe on the well
  // moves the column and a tap turns it.
  async touch() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5, board: kBoardAt });
    const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
    const { context, page, url, done } = await openPage(kTestSpeed, phone);
    await page.goto(url);
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    const upright = await layoutTrouble(page);
    check(upright.parts >= 14 && upright.trouble.length === 0,
      `upright: ${upright.parts} parts shown; ${upright.trouble.join('; ')}`);
    await checkNoPageGestures(page);
    await page.evaluate((bytes) => {
      FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(bytes));
    }, Array.from(lowTable()));
    await page.tap('#pad-keys [data-key="c"]');
    await page.tap('#pad-keys [data-action="enter"]');
    await waitForFrame(page, first.title, 'the title, by taps', gameSeconds(10));
    await page.tap('#pad-keys [data-action="enter"]');
    await sleep(gameMs(2000));
    for (let i = 0; i < kDowns; ++i) {
      await page.tap('#pad-move [data-action="drop"]');
      await sleep(gameMs(1000));
    }
    await waitForFrame(page, first.board, 'the score board, by taps', gameSeconds(30));
    await waitFor(page, 'the name field', () => document.body.classList.contains('naming'), 5);
    await page.tap('#name-field');
    check(await page.evaluate(() => document.activeElement.id === 'name-field'),
      'a tap on the name field does not give it the focus');
    await page.keyboard.type('Webby');
    await page.keyboard.press('Enter');
    await sleep(gameMs(4000)); // the letters' colour animation
    await page.tap('#pad-keys [data-key="n"]');
    await waitFor(page, 'the end of the game', () => window.zoksTest.state.ended !== null,
      gameSeconds(15));
    const names = namesOf(await storedTable(page));
    check(names.includes('Webby       '), `the table kept after taps: ${names.join('|')}`);
    console.log(`upright: a game by taps, the name typed; the table kept ${names.join('|')}`);

    await page.setViewportSize({ width: 844, height: 390 });
    await page.reload();
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    const sideways = await layoutTrouble(page);
    check(sideways.parts >= 14 && sideways.trouble.length === 0,
      `sideways: ${sideways.parts} parts shown; ${sideways.trouble.join('; ')}`);
    const beside = await page.evaluate(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const move = document.getElementById('pad-move').getBoundingClientRect();
      const keys = document.getElementById('pad-keys').getBoundingClientRect();
      return move.right <= screen.left && keys.left >= screen.right;
    });
    check(beside, 'sideways the controls are not beside the picture');
    await page.tap('#pad-keys [data-key="c"]');
    await page.tap('#pad-keys [data-action="enter"]');
    await waitForFrame(page, first.title, 'the title, sideways', gameSeconds(10));
    // A control does its action whatever keys the player bound to it: with key.right = D (the
    // right arrow now bound to nothing) the pad's right button still moves the level cursor, and
    // its left button brings it back.
    check(await page.evaluate(() => window.zoksSettings.set('key.right', 'D')) === '',
      'the page took no key.right = D');
    await page.tap('#pad-move [data-action="right"]');
    const moved = Date.now() + gameSeconds(5) * 1000;
    while (!frameDifference(await page.evaluate(() => window.zoksTest.frame()), first.title)) {
      if (Date.now() > moved) fail('with key.right = D the pad\'s right button did not move the level cursor');
      await sleep(100);
    }
    await page.tap('#pad-move [data-action="left"]');
    await waitForFrame(page, first.title, 'the title back at level 1 by the pad', gameSeconds(5));
    check(await page.evaluate(() => window.zoksSettings.set('key.right', '')) === '',
      'the page took no key.right back to its defaults');
    await page.tap('#pad-keys [data-action="enter"]');
    await sleep(gameMs(2000));
    const box = await page.locator('#screen').boundingBox();
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    const cell = box.width * 15 / 320;
    const cdp = await context.newCDPSession(page);
    const cases = [
      { what: 'a swipe two cells left', from: [cx, cy], to: [cx - 2 * cell, cy],
        keys: ['left', 'left'] },
      { what: 'a swipe a cell right', from: [cx, cy], to: [cx + cell, cy + 3], keys: ['right'] },
      { what: 'a tap', from: [cx, cy], to: [cx, cy], keys: ['rotate'] },
      { what: 'a swipe down', from: [cx, cy - 40], to: [cx + 5, cy + 40], keys: ['drop'] },
    ];
    for (const c of cases) {
      const from = (await page.evaluate(() => window.zoksTest.state.keys.length));
      await swipe(cdp, c.from[0], c.from[1], c.to[0], c.to[1]);
      await sleep(100);
      const got = await keysSince(page, from);
      check(JSON.stringify(got) === JSON.stringify(c.keys),
        `${c.what} gave the keys ${got.join(' ')}, not ${c.keys.join(' ')}`);
    }
    console.log('sideways: the controls beside the picture; swipes and a tap gave their keys');
    await done();
  },

  // 11. The gamepad, through the browser's Gamepad API: each of the window's default buttons
  // gives its action's key, a held d-pad repeats as a held key does, A does not.
  async gamepad() {
    const { page, url, done } = await openPage();
    await page.addInitScript(fakeGamepad);
    await page.goto(url);
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    // The page's table is the window's defaults (platform/Actions.h).
    const source = fs.readFileSync(path.join(__dirname, '..', '..', 'platform', 'Actions.h'),
      'utf8');
    const table = await page.evaluate(() => ({ actions: Module.zoksControls.actions,
      names: Module.zoksControls.buttonNames }));
    const pcKeyCode = { Left: 'ArrowLeft', Right: 'ArrowRight', Down: 'ArrowDown', Up: 'ArrowUp',
      Space: 'Space', Enter: 'Enter', Esc: 'Escape', F1: 'F1' };
    let rows = 0;
    for (const m of source.matchAll(/\{"([a-z-]+)", "([^"]*)", (true|false), "[^"]*", "([^"]*)"/g)) {
      const [, name, pcKey, repeats, button] = m;
      if (!pcKey) continue; // the pause: no key of the game's
      ++rows;
      const mine = table.actions[name];
      check(mine, `the page has no action ${name}`);
      check(mine.code === (pcKeyCode[pcKey] || `Key${pcKey.toUpperCase()}`),
        `${name}: the page gives ${mine.code} for the game's ${pcKey}`);
      check(mine.repeats === (repeats === 'true'), `${name}: repeats ${mine.repeats}`);
      check(table.names[mine.button] === button,
        `${name}: the page's button is ${table.names[mine.button]}, the window's ${button}`);
    }
    check(rows === Object.keys(table.actions).length, `${rows} actions in Actions.h, ` +
      `${Object.keys(table.actions).length} on the page`);
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    const press = async (button, ms) => {
      const from = await page.evaluate(() => window.zoksTest.state.keys.length);
      await page.evaluate((b) => window.zoksPad.set(b, true), button);
      await sleep(ms);
      await page.evaluate((b) => window.zoksPad.set(b, false), button);
      await sleep(200);
      return keysSince(page, from);
    };
    // Held 1.3 s: the first press, then after half a second one every 92 ms.
    const held = await press(14, 1300);
    check(held.every((k) => k === 'left') && held.length >= 6 && held.length <= 11,
      `the d-pad held left gave ${held.join(' ')}`);
    const a = await press(0, 1000);
    check(a.join(' ') === 'rotate', `A held gave ${a.join(' ')}`);
    const start = await press(9, 100);
    check(start.join(' ') === 'enter', `start gave ${start.join(' ')}`);
    // The buttons follow the player's pad.NAME settings: X turns the colours in A's place.
    check(await page.evaluate(() => window.zoksSettings.set('pad.rotate', 'x')) === '',
      'the page took no pad.rotate = x');
    const x = await press(2, 100);
    check(x.join(' ') === 'rotate', `X bound to rotate gave ${x.join(' ')}`);
    const freed = await press(0, 100);
    check(freed.length === 0, `A bound to nothing gave ${freed.join(' ')}`);
    console.log(`the gamepad: the window's buttons; the d-pad held 1.3 s gave ${held.length} ` +
      'lefts, A held once');
    await done();
  },

  // 12. Offline: the page, once visited, reloads and plays with its server gone; a new build
  // replaces the old one's cached files; Chromium finds it installable.
  async offline() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const site = path.join(work, 'site');
    fs.cpSync(siteDir, site, { recursive: true });
    const served = await serveFolder(site);
    // A profile of its own on disk: the browser offers no installing in a passing profile.
    const { chromium } = require('playwright-core');
    const root = typeof process.getuid === 'function' && process.getuid() === 0;
    const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
      executablePath: process.env.ZOKS_CHROMIUM || '/usr/bin/chromium',
      args: root ? ['--no-sandbox'] : [],
      viewport: { width: 1000, height: 800 },
    });
    const problems = [];
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()} (${m.location().url})`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    speed = kTestSpeed;
    const url = `${served.base}?seed=${kSeed}&speed=${speed}`;
    const done = async () => {
      check(problems.length === 0, problems.join('\n'));
      await context.close();
    };
    await page.goto(url);
    await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
    await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null, 10);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
      `not installable: ${JSON.stringify(installabilityErrors)}`);
    const version = fs.readFileSync(path.join(site, 'version.txt'), 'utf8').trim();
    const kept = await page.evaluate(() => caches.keys());
    check(JSON.stringify(kept) === JSON.stringify([`zoks-${version}`]), `the caches: ${kept}`);
    check(await page.title() === 'zoks', `the page's title is ${await page.title()}`);
    check(await page.evaluate(async () => (await fetch(document.querySelector('link[rel=icon]')
      .href)).headers.get('content-type')) === 'image/png', 'no favicon');

    // A new build: its files (here the same game, another version) replace the old cache.
    const next = 'a-new-build0';
    for (const name of ['index.html', 'sw.js', 'manifest.webmanifest']) {
      const file = path.join(site, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(version).join(next));
    }
    await page.reload();
    await waitFor(page, 'the new build\'s cache alone', (n) => caches.keys().then((k) =>
      k.length === 1 && k[0] === `zoks-${n}`), 10, next);

    served.proc.kill();
    await new Promise((resolve) => served.proc.once('exit', resolve));
    await page.reload();
    await waitFor(page, 'the start-up question with the network gone',
      () => window.zoksTest.state.questionMs, 10);
    await page.evaluate((bytes) => {
      FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(bytes));
    }, Array.from(lowTable()));
    await answerQuestion(page);
    await waitForFrame(page, first.title, 'the title with the network gone', gameSeconds(10));
    console.log(`offline: installable; version ${version} replaced by a new build's; with the ` +
      'server gone the page reloaded and played to the title');
    await done();
  },

  // 13. The status line: a refusal of the browser's storage said in plain words on one line
  // of the bar, on a phone and at 1280 x 720; a damaged kept table (not base64, far too long,
  // of the wrong size) said on the page and its text kept under another key.
  async status() {
    for (const view of [{ width: 390, height: 844, touch: true }, { width: 1280, height: 720 }]) {
      const { page, url, done } = await openPage(kTestSpeed, { viewport: { width: view.width,
        height: view.height }, hasTouch: !!view.touch, isMobile: !!view.touch });
      await page.goto(url);
      await waitFor(page, 'the game', () => window.zoksTest.running(), 10);
      const said = await page.evaluate(() => {
        Storage.prototype.setItem = () => {
          throw new DOMException('no room left', 'QuotaExceededError');
        };
        FS.writeFile(window.zoksTest.scoreFile, new Uint8Array(70));
        Module.zoksPage.persist();
        const bar = document.getElementById('bar').getBoundingClientRect();
        const status = document.getElementById('status');
        const lines = [...document.querySelectorAll('#bar > *')].filter((e) =>
          e.getClientRects().length).map((e) => e.getBoundingClientRect().height);
        return { text: status.textContent, barHeight: bar.height, tallest: Math.max(...lines),
          lineHeight: parseFloat(getComputedStyle(status).lineHeight) || 20,
          bottom: bar.bottom, view: innerHeight };
      });
      check(said.text === 'Scores not kept: the browser\'s storage for this page is full.',
        `${view.width} x ${view.height}: the page says "${said.text}"`);
      check(said.tallest < 2 * said.lineHeight && said.bottom <= said.view,
        `${view.width} x ${view.height}: the bar's parts are ${said.tallest} px tall`);
      await done();
    }
    const fifty = Buffer.alloc(50, 1).toString('base64');
    const cases = [
      { what: 'not base64', text: 'this is not base64!' },
      { what: 'far too long', text: 'A'.repeat(1 << 20) },
      { what: 'of the wrong size', text: fifty },
    ];
    for (const c of cases) {
      const { page, url, done } = await openPage();
      await page.goto(url);
      await waitFor(page, 'the game', () => window.zoksTest.running(), 10);
      await page.evaluate((text) => localStorage.setItem('zoks/Score.dat', text), c.text);
      await page.reload();
      await waitFor(page, 'the start-up question', () => window.zoksTest.state.questionMs, 10);
      const after = await page.evaluate(() => ({ status: window.zoksTest.status(),
        aside: localStorage.getItem('zoks-damaged/Score.dat') }));
      check(after.status === 'The kept scores were damaged (a copy is kept aside).',
        `a kept table ${c.what}: the page says "${after.status}"`);
      check(after.aside === c.text, `a kept table ${c.what}: its text is not kept aside`);
      await done();
    }
    console.log('status: a refusal in plain words on one line; damaged tables said and kept aside');
  },

  // 14. The settings panel: sound, volume and picture kept in the browser's storage under the
  // settings file's names, read again after a reload; a wrong value refused with a reason.
  async settings() {
    const { page, url, done } = await openPage();
    await page.goto(url);
    await waitFor(page, 'the game', () => window.zoksTest.running(), 10);
    await page.click('#settings-button');
    check(await page.isVisible('#settings'), 'the settings panel did not open');
    await page.uncheck('#set-sound');
    await page.fill('#set-volume', '30');
    await page.selectOption('#set-filter', 'nearest');
    // Where the game takes no filter from the page, the panel says it keeps it only.
    const note = await page.evaluate(() => [document.getElementById('settings-message')
      .textContent, !!(window.zoksSettings || Module.zoksPage.setting)]);
    check(note[0] === (note[1] ? '' : 'Kept; this page does not apply it yet.'),
      `after the filter the panel says "${note[0]}"`);
    const stored = await page.evaluate(() => ['no-sound', 'volume', 'filter'].map((n) =>
      localStorage.getItem('zoks-settings/' + n)));
    check(JSON.stringify(stored) === '["yes","30","nearest"]', `kept: ${stored}`);
    await page.click('#settings-close');
    check(!(await page.isVisible('#settings')), 'the settings panel did not close');
    await page.reload();
    await waitFor(page, 'the game', () => window.zoksTest.running(), 10);
    await page.keyboard.press('KeyC'); // the player's key allows sound, which is off
    check(!(await page.evaluate(() => Module.zoksPage.audioRunning())), 'the sound is on');
    await page.click('#settings-button');
    const shown = await page.evaluate(() => [document.getElementById('set-sound').checked,
      document.getElementById('set-volume').value, document.getElementById('set-filter').value]);
    check(JSON.stringify(shown) === '[false,"30","nearest"]', `after a reload the panel: ${shown}`);
    const wrong = await page.evaluate(() => [Module.zoksControls.set('volume', '200', true),
      Module.zoksControls.set('filter', 'blurry', true), Module.zoksControls.set('colour', 'x', true)]);
    check(wrong.every((w) => w !== ''), `wrong values taken: ${JSON.stringify(wrong)}`);
    check(await page.evaluate(() => localStorage.getItem('zoks-settings/volume')) === '30',
      'a refused volume was kept');
    console.log(`settings: kept ${stored}, shown again after a reload; refused: ${wrong.join('; ')}`);
    await done();
  },

  // 15. Quiet: with nothing to play the audio rests and the unchanging title is not drawn
  // again; a column landing wakes the audio for its note.
  async quiet() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const { page, url, done } = await openPage(1);
    await toTheTitle(page, url, first);
    await waitFor(page, 'the audio at rest', () => window.zoksTest.audioState() === 'suspended' &&
      window.zoksTest.state.audioSuspends > 0, 5);
    const before = await page.evaluate(() => [window.zoksTest.state.shows,
      window.zoksTest.state.frames]);
    await sleep(1500);
    const after = await page.evaluate(() => [window.zoksTest.state.shows,
      window.zoksTest.state.frames]);
    const shows1 = after[0], shows0 = before[0];
    check(shows1 === shows0, `the unchanging title was drawn ${shows1 - shows0} times in 1.5 s`);
    check(after[1] === before[1], `on the unchanging title the page asked for ` +
      `${after[1] - before[1]} display refreshes in 1.5 s`);
    await page.keyboard.press('Enter');
    await sleep(1500);
    await page.keyboard.press('ArrowDown');
    await waitFor(page, 'the landing note', () => window.zoksTest.state.soundPieces > 0 &&
      window.zoksTest.state.audioResumes > 0, 10);
    await waitFor(page, 'the audio at rest after the note',
      () => window.zoksTest.audioState() === 'suspended', 10);
    console.log(`quiet: the audio rests on the title and wakes for a note; the title was drawn ` +
      `${shows1 - shows0} times in 1.5 s`);
    await done();
  },

  // 7. A page left for another address and brought back from the browser's back/forward cache
  // holds, as soon as it is back, the table another tab kept while it was away, even when the
  // browser's storage event never comes (browsers may drop those of a page kept in the cache).
  async 'back-forward'() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const { context, page, url, done } = await openPage();
    await canHoldBackStorageEvents(page);
    await toTheTitle(page, url, first);
    // Heard after the page's own listeners: the table the page holds the moment it is back.
    await page.evaluate(() => {
      window.zoksHoldBack = true;
      window.addEventListener('pageshow', (event) => {
        if (!event.persisted) return;
        window.zoksTableWhenBack = Array.from(FS.readFile(window.zoksTest.scoreFile));
      });
    });
    await page.goto('about:blank');
    const otherTable = otherTabsTable();
    await saveFromAnotherTab(context, url, otherTable);
    await page.goBack({ waitUntil: 'commit' });
    const back = await page.waitForFunction(() => window.zoksTableWhenBack ||
      (document.readyState === 'complete' && window.zoksTest && window.zoksTest.running() &&
        { loadedAfresh: performance.getEntriesByType('navigation')[0].notRestoredReasons }), null,
    { timeout: 10000 }).then((handle) => handle.jsonValue());
    check(Array.isArray(back), 'the page was loaded afresh, not brought back from the ' +
      `back/forward cache: ${JSON.stringify(back)}`);
    const whenBack = Buffer.from(back);
    check(whenBack.equals(otherTable), 'brought back from the back/forward cache, the page holds ' +
      `a table without the other tab's entry: ${namesOf(whenBack).join('|')}`);
    console.log('brought back from the back/forward cache, the page holds the table another tab ' +
      `kept meanwhile: ${namesOf(whenBack).join('|')}`);
    await done();
  },

  // 8. The page's own settings: a key bound as the settings file binds it moves the column, the
  // old key no longer does; the filter setting draws the canvas with nearest pixels; the pause
  // key (F3 by default) stands the game still under PAUSED, and any key goes on.
  async keys() {
    const first = headlessRun('first', lowTable(), { title: kStartAt - 0.5 });
    const { page, url, done } = await openPage();
    await toTheTitle(page, url, first);
    const refused = await page.evaluate(() => window.zoksSettings.set('key.left', 'Lft'));
    check(refused === "key.left: the page knows no key 'Lft'", `a bad key name: "${refused}"`);
    const noSuch = await page.evaluate(() => window.zoksSettings.set('key.fly', 'A'));
    check(/no setting/.test(noSuch), `an unknown action: "${noSuch}"`);
    for (const [name, value] of [['key.left', 'A'], ['filter', 'nearest']]) {
      const said = await page.evaluate(([n, v]) => window.zoksSettings.set(n, v), [name, value]);
      check(said === '', `${name} = ${value}: "${said}"`);
    }
    await checkNearestCanvas(page);
    console.log('filter = nearest: the canvas shows whole multiples of 5 by 6, letterboxed');

    await page.keyboard.press('Enter');
    // The first column falls in the middle of the well, once the play screen is drawn.
    await waitFor(page, 'the first column falling', () => {
      let lit = 0;
      for (let j = 0; j < 12; ++j) lit += window.zoksTest.pixel(146 + 45 + 7, 12 + 15 * j) !== 0;
      return lit > 0 && window.zoksTest.pixel(146 + 45 + 7, 12 + 15 * 11) === 0;
    }, gameSeconds(10));
    const start = await waitForColumn(page, 'the first column', (c) => c === 3, gameSeconds(5));
    // The play loop takes one key a pass and lets the others go: one key at a time. The arrow,
    // bound to nothing now, then A: one column to the left, not two.
    await page.keyboard.press('ArrowLeft');
    await sleep(gameMs(300));
    await page.keyboard.press('KeyA');
    await waitForColumn(page, 'the column moved by A', (c) => c >= 0 && c < start, gameSeconds(5));
    await sleep(gameMs(300));
    const moved = await fallingColumn(page);
    check(moved === start - 1, `the column went from ${start} to ${moved}: the arrow moved it too`);
    console.log(`key.left = A: A moved the column from ${start} to ${moved}, the left arrow did not`);

    const before = await canvasLooks(page);
    await page.keyboard.press('F3');
    await waitFor(page, 'the pause', () => window.zoksTest.state.paused, 5);
    const pausedAt = await page.evaluate(() => window.zoksTest.seconds());
    await waitFor(page, 'PAUSED on the canvas', () => {
      const c = document.getElementById('screen');
      const row = c.getContext('2d').getImageData(0, Math.floor(c.height / 2), c.width, 1).data;
      for (let i = 0; i < row.length; i += 4) {
        if (row[i] === 255 && row[i + 1] === 255 && row[i + 2] === 255) return true;
      }
      return false;
    }, 5);
    const paused = await canvasLooks(page);
    check(paused.mean < before.mean / 2,
      `paused, the canvas is not dimmed: mean level ${paused.mean.toFixed(1)}, ` +
      `${before.mean.toFixed(1)} before`);
    await sleep(1000);
    const stillAt = await page.evaluate(() => window.zoksTest.seconds());
    check(stillAt === pausedAt, `paused, the clock went on from ${pausedAt} s to ${stillAt} s`);
    check(await fallingColumn(page) === moved, 'paused, the column moved');
    // Any key goes on, and only goes on: A does not move the column.
    await page.keyboard.press('KeyA');
    await waitFor(page, 'the end of the pause', () => !window.zoksTest.state.paused, 5);
    await waitFor(page, 'the clock going on', (at) => window.zoksTest.seconds() > at, 5, pausedAt);
    check(await fallingColumn(page) === moved, 'the key that ended the pause moved the column');
    console.log(`F3 paused the page at ${pausedAt.toFixed(2)} s under PAUSED, the canvas at ` +
      `${paused.mean.toFixed(1)} of ${before.mean.toFixed(1)}; a key went on`);
    await done();
  },
};

// The well's column (0 to 6) that holds zoks in video memory, or -1: with the well empty, that
// of the falling column.
async function fallingColumn(page) {
  return page.evaluate(() => {
    // Any lit pixel in the middle of a column's cells, at any height.
    for (let c = 0; c < 7; ++c) {
      for (let y = 12; y < 192; ++y) {
        if (window.zoksTest.pixel(146 + 15 * c + 7, y) !== 0) return c;
      }
    }
    return -1;
  });
}

async function waitForColumn(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const c = await fallingColumn(page);
    if (test(c)) return c;
    if (Date.now() > until) fail(`waited ${seconds} s for ${what}; the column is in ${c}`);
    await sleep(20);
  }
}

// The canvas drawn with nearest pixels at 1650 x 1250: whole multiples of 5 across and 6 down
// (4:3 exactly), letterboxed at (25, 25); every block of the video memory's colour.
async function checkNearestCanvas(page) {
  await page.evaluate(() => {
    const c = document.getElementById('screen');
    c.style.cssText = 'position: fixed; left: 0; top: 0; width: 1650px; height: 1250px';
  });
  await waitFor(page, 'the canvas drawn at 1650 x 1250',
    () => document.getElementById('screen').width === 1650, 5);
  const wrong = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const { pixels, palette } = window.zoksTest.frame();
    const level = (v) => Math.floor((Math.min(v, 63) * 255 + 31) / 63);
    let bad = 0;
    let first = '';
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const index = pixels[y * 320 + x];
        for (const [dx, dy] of [[0, 0], [4, 5], [2, 3]]) {
          const at = ((25 + y * 6 + dy) * c.width + 25 + x * 5 + dx) * 4;
          for (let k = 0; k < 3; ++k) {
            if (shown[at + k] !== level(palette[index * 3 + k])) {
              if (!bad) first = `(${x}, ${y})`;
              ++bad;
            }
          }
        }
      }
    }
    // The letterbox is black.
    for (const at of [0, (24 * c.width + 24) * 4, ((1225 + 10) * c.width + 1640) * 4]) {
      if (shown[at] + shown[at + 1] + shown[at + 2] !== 0) ++bad;
    }
    return bad ? `${bad} samples, first at ${first}` : '';
  });
  await page.evaluate(() => {
    document.getElementById('screen').style.cssText = '';
  });
  check(!wrong, `with nearest pixels the canvas differs from video memory in ${wrong}`);
}

// The canvas drawn with nearest pixels at 1650 x 1250 (each of the 320 x 200 pixels a block of
// 5 x 6 at (25, 25)) against video memory at the same moment: the frame due is drawn first, so
// the canvas shows the screen as it is now. Gives the samples that differ in the top right
// corner, where the DEMO mark goes, and elsewhere, and the corner's white samples where video
// memory is not white.
async function canvasAgainstVideo(page) {
  await page.evaluate(() => {
    const c = document.getElementById('screen');
    c.style.cssText = 'position: fixed; left: 0; top: 0; width: 1650px; height: 1250px';
  });
  await waitFor(page, 'the canvas drawn at 1650 x 1250',
    () => document.getElementById('screen').width === 1650, 5);
  const seen = await page.evaluate(() => {
    Module._zoks_web_frame();
    const c = document.getElementById('screen');
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const { pixels, palette } = window.zoksTest.frame();
    const level = (v) => Math.floor((Math.min(v, 63) * 255 + 31) / 63);
    // The mark's corner, in the screen's pixels, with a pixel to spare.
    const inCorner = (x, y) => x >= 280 && y < 16;
    const got = { badge: 0, badgeWhite: 0, outside: 0, first: '' };
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const index = pixels[y * 320 + x];
        const want = [0, 1, 2].map((k) => level(palette[index * 3 + k]));
        for (const [dx, dy] of [[0, 0], [4, 5], [2, 3]]) {
          const at = ((25 + y * 6 + dy) * c.width + 25 + x * 5 + dx) * 4;
          const differs = [0, 1, 2].some((k) => shown[at + k] !== want[k]);
          if (inCorner(x, y)) {
            if (differs) ++got.badge;
            if (differs && shown[at] === 255 && shown[at + 1] === 255 && shown[at + 2] === 255)
              ++got.badgeWhite;
          } else if (differs) {
            if (!got.outside) got.first = `(${x}, ${y})`;
            ++got.outside;
          }
        }
      }
    }
    return got;
  });
  await page.evaluate(() => {
    document.getElementById('screen').style.cssText = '';
  });
  return seen;
}

// The canvas's mean level, and whether its middle row holds white (the PAUSED over it).
async function canvasLooks(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let sum = 0;
    for (let i = 0; i < shown.length; i += 4) sum += shown[i] + shown[i + 1] + shown[i + 2];
    let white = 0;
    const mid = Math.floor(c.height / 2) * c.width * 4;
    for (let x = 0; x < c.width; ++x) {
      const at = mid + x * 4;
      if (shown[at] === 255 && shown[at + 1] === 255 && shown[at + 2] === 255) ++white;
    }
    return { mean: sum / (shown.length / 4) / 3, white };
  });
}

async function main() {
  const only = process.argv[4];
  if (only && !parts[only]) fail(`no part "${only}"; the parts: ${Object.keys(parts).join(' ')}`);
  for (const [name, run] of Object.entries(parts)) {
    if (only && name !== only) continue;
    console.log(`-- ${name}`);
    await run();
  }
}

main().then(
  () => {
    console.log('1 passed, 0 failed');
  },
  (e) => {
    console.error(`FAIL: ${e.message}`);
    process.exitCode = 1;
  },
).finally(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (xServer) xServer.kill();
  fs.rmSync(work, { recursive: true, force: true });
});
