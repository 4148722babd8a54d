// Numbers of the web page: what a player's browser downloads (raw and compressed, goal: under
// 1 MB compressed), the time from loading the page to the start-up question on the screen
// (goal: under 1 s), and the CPU time of the tab's main thread per wall-clock second while a
// game is played (the game's code, the canvas and the sound all run there).
// Usage: NODE_PATH=build-web/node/node_modules node bench/web_bench.js SITE_DIR [SECONDS]
// (make bench-web builds the page and runs it for 30 s of play).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const siteDir = process.argv[2];
const playSeconds = Number(process.argv[3] || 30);
const kLoads = 7;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function transferSize() {
  let raw = 0, gzip = 0, brotli = 0, made = 0;
  for (const name of fs.readdirSync(siteDir).sort()) {
    // The compressed copies make web writes: what a server sends in their place.
    if (/\.(gz|br)$/.test(name)) {
      if (name.endsWith('.br')) made += fs.statSync(path.join(siteDir, name)).size;
      continue;
    }
    const bytes = fs.readFileSync(path.join(siteDir, name));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    const b = zlib.brotliCompressSync(bytes).length;
    console.log(`  ${name}: ${bytes.length} bytes, ${g} gzip, ${b} brotli`);
    raw += bytes.length;
    gzip += g;
    brotli += b;
  }
  console.log(`transfer size: ${raw} bytes raw, ${gzip} gzip -9, ${brotli} brotli ` +
    `(goal: under 300,000 compressed); the brotli copies make web wrote: ${made} bytes`);
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', siteDir], { stdio: ['ignore', 'pipe', 'ignore'] });
    process.on('exit', () => server.kill()); // however this script ends
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/port (\d+)/);
      if (m) resolve({ server, port: Number(m[1]) });
    });
    server.on('exit', (code) => reject(new Error(`the file server ended with ${code}`)));
  });
}

// Processor seconds the browser's processes (started by this script) have used so far, from
// Linux's /proc: the page, its audio, the compositor.
function browserCpuSeconds() {
  const tick = 100; // USER_HZ
  const procs = {};
  for (const pid of fs.readdirSync('/proc').filter((n) => /^[0-9]+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      procs[pid] = { parent: fields[1], name, ticks: Number(fields[11]) + Number(fields[12]) };
    } catch (e) {
      // gone meanwhile
    }
  }
  const mine = String(process.pid);
  const within = (pid) => {
    for (let p = procs[pid] && procs[pid].parent; p && procs[p]; p = procs[p].parent) {
      if (p === mine) return true;
    }
    return procs[pid] && procs[pid].parent === mine;
  };
  let ticks = 0;
  for (const pid of Object.keys(procs)) {
    if (/chrom/i.test(procs[pid].name) && within(pid)) ticks += procs[pid].ticks;
  }
  return ticks / tick;
}

async function main() {
  transferSize();
  const { chromium } = require('playwright-core');
  const { server, port } = await startServer();
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.ZOKS_CHROMIUM || '/usr/bin/chromium',
    args: root ? ['--no-sandbox'] : [],
  });
  try {
    const url = `http://127.0.0.1:${port}/`;
    // Each load in a fresh profile: nothing cached, no table kept.
    const times = [];
    for (let i = 0; i < kLoads; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.zoksTest && window.zoksTest.state.questionMs, null,
        { timeout: 20000 });
      times.push(await page.evaluate(() => window.zoksTest.state.questionMs));
      await context.close();
    }
    times.sort((a, b) => a - b);
    console.log(`page load to the question: median ${times[kLoads >> 1].toFixed(0)} ms, ` +
      `fastest ${times[0].toFixed(0)} ms, slowest ${times[kLoads - 1].toFixed(0)} ms ` +
      `over ${kLoads} loads (goal: under 500 ms)`);

    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.zoksTest.state.questionMs);
    await page.keyboard.type('c');
    await page.keyboard.press('Enter');
    await sleep(3000);
    // The title, unchanging after the keys that allowed sound: the whole browser's processor
    // time (the page, its audio, the compositor), from the system's own count.
    const title0 = browserCpuSeconds();
    const titleT0 = Date.now();
    await sleep(10000);
    const titleWall = (Date.now() - titleT0) / 1000;
    console.log(`the title: the browser busy ${((browserCpuSeconds() - title0) / titleWall)
      .toFixed(4)} s per wall s over ${titleWall.toFixed(1)} s; the audio ` +
      `${await page.evaluate(() => (window.zoksTest.audioState ? window.zoksTest.audioState()
        : 'of a page without audioState'))}`);
    await page.keyboard.press('Enter');
    await sleep(1000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const moves = ['ArrowLeft', 'ArrowRight', 'ArrowLeft', 'Space', 'ArrowRight', 'ArrowRight',
      'ArrowLeft', 'Space', 'ArrowLeft', 'ArrowRight', 'ArrowDown'];
    const busy0 = await busy();
    const sim0 = await page.evaluate(() => window.zoksTest.seconds());
    const t0 = Date.now();
    for (let i = 0; Date.now() - t0 < playSeconds * 1000; ++i) {
      await page.keyboard.press(moves[i % moves.length]);
      await sleep(400);
    }
    const wall = (Date.now() - t0) / 1000;
    const busy1 = await busy();
    const sim1 = await page.evaluate(() => window.zoksTest.seconds());
    console.log(`playing: the tab's main thread busy ${((busy1 - busy0) / wall).toFixed(4)} ` +
      `s per wall s over ${wall.toFixed(1)} s; simulated time ran ${(sim1 - sim0).toFixed(2)} s`);
    await page.screenshot({ path: path.join(require('os').tmpdir(), 'zoks-web-bench-end.png') });
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error(`web_bench: ${e.message}`);
  process.exitCode = 1;
});
