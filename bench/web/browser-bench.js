// The web page against the native game on this machine, as ratios measured in one run:
//   1. download size: the page's files compressed (gzip -9), against the 8 MiB a casual web game may take;
//   2. first frame: headless chromium from navigation to the first frame, against the native offscreen
//      game from start to its first frame (both cold: empty store, nothing cached);
//   3. frame cost of the heaviest level (the most enemies), the autoplay bot playing, offscreen clock,
//      both rendering on the CPU (the browser's software WebGL, Mesa natively).
// Nothing passes or fails on these figures.
//
//   node browser-bench.js --page BUILD-WEB/app/web --native BUILD/app/longarm [--frames 600]
// with NODE_PATH at the cached puppeteer-core (docs/web.md).
"use strict";
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { servePage, launchChromium, waitForState, commandLineOption: option } = require("../../tests/web/page");

const pageDir = option("--page");
const nativeGame = option("--native");
const frames = Number(option("--frames", "600"));
const content = path.join(__dirname, "../../content");

// The level template with the most enemy references; its 1-based number in the catalogue.
function heaviestLevel() {
  const folder = path.join(content, "templates/levels");
  const levels = fs.readdirSync(folder).filter((f) => /^level_\d+\.json$/.test(f)).sort();
  let best = 0, most = -1;
  levels.forEach((file, i) => {
    const n = (fs.readFileSync(path.join(folder, file), "utf8").match(/"enemies\//g) || []).length;
    if (n > most) [best, most] = [i, n];
  });
  return { number: best + 1, name: levels[best], enemies: most };
}

const nativeEnv = { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy", EGL_PLATFORM: "surfaceless" };

// Seconds one native run takes, with a fresh store, optionally starting on a level.
function nativeSeconds(args, level) {
  const store = fs.mkdtempSync(path.join(os.tmpdir(), "longarm-bench-store-"));
  if (level) {
    // The store is an SQLite table kv(key, type 0 = integer, value).
    const sql = `CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);` +
      `INSERT INTO kv VALUES ('levelNo', 0, ${level - 1}), ('levleNo_UI', 0, ${level});`;
    execFileSync("python3", ["-c", "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.commit()",
      path.join(store, "store.db"), sql]);
  }
  const started = process.hrtime.bigint();
  const run = spawnSync(nativeGame, ["--offscreen", "--store", store, "--mute", "--seed", "1", ...args],
    { env: nativeEnv, stdio: "ignore", timeout: 600000 });
  if (run.status !== 0) throw new Error(`the native game failed (${run.status}): ${args.join(" ")}`);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

async function browserRun(browser, url, query, until) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(url + query, { waitUntil: "load", timeout: 120000 });
  const marks = await until(page, started);
  await context.close();
  return marks;
}

async function main() {
  const files = ["longarm.html", "longarm.js", "longarm.wasm", "longarm.data"];
  let raw = 0, packed = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const mib = (n) => (n / 1048576).toFixed(2);
  console.log(`download size: ${mib(packed)} MiB compressed (${mib(raw)} MiB as served), ` +
    `${(packed / (8 * 1048576)).toFixed(2)} of the 8 MiB target`);

  const server = await servePage(pageDir);
  const browser = await launchChromium(puppeteer);
  const url = `http://127.0.0.1:${server.address().port}/longarm.html`;
  try {
    // 2. First frame. The native figure is a whole one-frame run (start-up, frame, shutdown): an
    // upper bound of its start-up.
    const native = nativeSeconds(["--frames", "1"]);
    const first = await browserRun(browser, url, "?offscreen&mute&seed=1", async (page, started) => {
      await waitForState(page, (s) => s.frames >= 1, 120, "the first frame");
      return (Date.now() - started) / 1000;
    });
    console.log(`first frame: browser ${first.toFixed(2)} s, native ${native.toFixed(2)} s, ` +
      `ratio ${(first / native).toFixed(2)} (target <= 2)`);

    // 3. Frame cost of the heaviest level, with the bot punching, once the consent form at the start
    // has closed (it stays for 6 s).
    const level = heaviestLevel();
    const warmUp = 420;
    const nativeLong = nativeSeconds(["--frames", String(warmUp + frames), "--autoplay"], level.number);
    const nativeShort = nativeSeconds(["--frames", String(warmUp), "--autoplay"], level.number);
    const nativeFrame = (nativeLong - nativeShort) / frames;
    const browserFrame = await browserRun(browser, url, `?offscreen&mute&seed=1&autoplay&level=${level.number}&frames=${warmUp + frames}`,
      async (page) => {
        // Each frame waits for the GPU (a one-pixel read), as a rendering benchmark must.
        await page.evaluate(() => {
          const pixel = new Uint8Array(4);
          Module.gpuMilliseconds = 0;
          Module.preMainLoop = () => { Module.frameStarted = performance.now(); };
          Module.postMainLoop = () => {
            GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixel);
            Module.gpuMilliseconds += performance.now() - Module.frameStarted;
          };
        });
        const start = await waitForState(page, (s) => s.frames >= warmUp, 300, `${warmUp} frames`);
        const g0 = await page.evaluate(() => Module.gpuMilliseconds);
        const t0 = await page.evaluate(() => performance.now());
        const end = await waitForState(page, (s) => s.finished, 1200, `${frames} frames`);
        const t1 = await page.evaluate(() => performance.now());
        const g1 = await page.evaluate(() => Module.gpuMilliseconds);
        const n = end.frames - start.frames;
        return { wall: (t1 - t0) / 1000 / n, inside: (end.frameMilliseconds - start.frameMilliseconds) / 1000 / n,
          withGpu: (g1 - g0) / 1000 / n };
      });
    console.log(`heaviest level ${level.name} (${level.enemies} enemies), ${frames} frames, bot playing:`);
    // The page's frames come at most at the display's rate: the cost is what a frame takes, the
    // GPU's part included; the time on the main thread alone and between frames are shown beside it.
    console.log(`  browser ${(browserFrame.withGpu * 1000).toFixed(2)} ms per frame with the GPU's part ` +
      `(${(browserFrame.inside * 1000).toFixed(2)} ms on the main thread, ` +
      `${(browserFrame.wall * 1000).toFixed(2)} ms between frames)`);
    console.log(`  native  ${(nativeFrame * 1000).toFixed(2)} ms per frame (whole run, start-up left out)`);
    console.log(`  ratio   ${(browserFrame.withGpu / nativeFrame).toFixed(2)} (target <= 2)`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(String(e && e.stack || e));
  process.exit(1);
});
