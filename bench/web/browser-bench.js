// The web page against the native game on this machine, as ratios measured in one run:
//   1. download size: the page's files compressed (gzip -9), against the 8 MiB a casual web game may take;
//   2. first frame: headless chromium from the page's navigation to its first frame drawn (the page's
//      own mark, after a one-pixel read that waits for the GPU), against the native offscreen game
//      from its process's start to its first frame drawn and waited for (bench_startup game: the
//      line it prints then); both on an empty store. Each round pairs one browser page (in a fresh
//      browser context) with one native run;
//   3. frame cost of the heaviest level (the most enemies), the autoplay bot playing, offscreen clock,
//      both rendering on the CPU (the browser's software WebGL, Mesa natively). Each browser frame waits
//      for the GPU (a one-pixel read); the native figure is the difference of two whole runs.
// Each round prints its figures ("@figure key value", scripts/bench.sh reads them) and the medians
// over the rounds close the output. Where the browser's time goes is printed beside the totals: the
// phases of the start, and for a frame the main thread (game code and WebGL calls) against the wait
// for the GPU process (SwiftShader), with the CPU time each process spent per frame. Nothing passes or
// fails on these figures.
//
//   node browser-bench.js --page BUILD-WEB/app/web --native BUILD/app/longarm
//                         [--startup BUILD/bench/startup/bench_startup]
//                         [--rounds 5] [--frame-rounds 3] [--frames 600]
// with NODE_PATH at the cached puppeteer-core (docs/web.md).
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { servePage, launchChromium, waitForState, commandLineOption: option } = require("../../tests/web/page");

const pageDir = option("--page");
const nativeGame = option("--native");
const startupBench = option("--startup", path.join(path.dirname(nativeGame || "."), "../bench/startup/bench_startup"));
const rounds = Number(option("--rounds", "5"));
const frameRounds = Number(option("--frame-rounds", "3"));
const frames = Number(option("--frames", "600"));
const content = path.join(__dirname, "../../content");
// The consent form at the start stays for 6 s (360 frames): frames are counted after it has closed.
const warmUp = 420;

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
// Runs a command and reports its wall seconds and the CPU seconds it and its threads used.
const timedRun = `import resource, subprocess, sys, time
started = time.monotonic()
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600).returncode
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(status, time.monotonic() - started, usage.ru_utime + usage.ru_stime)`;

// One native run with a fresh store, optionally starting on a level: { wall, cpu } in seconds.
function nativeRun(args, level) {
  const store = fs.mkdtempSync(path.join(os.tmpdir(), "longarm-bench-store-"));
  if (level) {
    // The store is an SQLite table kv(key, type 0 = integer, value).
    const sql = `CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);` +
      `INSERT INTO kv VALUES ('levelNo', 0, ${level - 1}), ('levleNo_UI', 0, ${level});`;
    execFileSync("python3", ["-c", "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.commit()",
      path.join(store, "store.db"), sql]);
  }
  const args_ = [nativeGame, "--offscreen", "--store", store, "--mute", "--seed", "1", ...args];
  const [status, wall, cpu] = execFileSync("python3", ["-c", timedRun, ...args_], { env: nativeEnv, encoding: "utf8" })
    .trim().split(" ").map(Number);
  fs.rmSync(store, { recursive: true, force: true });
  if (status !== 0) throw new Error(`the native game failed (${status}): ${args.join(" ")}`);
  return { wall, cpu };
}

// Milliseconds from the native game's process start to its first frame drawn: the time the start-up
// benchmark's line arrives (it prints it at once after the frame, before shutting down).
const timedFirstFrame = `import subprocess, sys, time
started = time.monotonic()
process = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
at = None
for line in process.stdout:
    if at is None and line.startswith("start-up to the first finished frame"):
        at = time.monotonic() - started
process.wait(timeout=600)
print(process.returncode if at is not None else 1, at or 0)`;

function nativeFirstFrame() {
  const [status, seconds] = execFileSync("python3", ["-c", timedFirstFrame, startupBench, "game"],
    { env: nativeEnv, encoding: "utf8" }).trim().split(" ").map(Number);
  if (status !== 0) throw new Error(`the start-up benchmark failed (${status}): ${startupBench} game`);
  return seconds * 1000;
}

// CPU seconds so far of the browser's GPU process and of its renderers.
async function browserCpu(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  const sum = (type) => processInfo.filter((p) => p.type === type).reduce((s, p) => s + p.cpuTime, 0);
  return { gpu: sum("GPU"), renderer: sum("renderer") };
}

async function inFreshContext(browser, url, body) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
    return await body(page);
  } finally {
    await context.close();
  }
}

// The page's start: milliseconds from navigation to each of its marks.
async function firstFrame(browser, url) {
  return inFreshContext(browser, url + "?offscreen&mute&seed=1", async (page) => {
    await waitForState(page, (s) => s.frames >= 1, 120, "the first frame");
    const marks = await page.evaluate(() => {
      const at = {};
      for (const m of performance.getEntriesByType("mark")) at[m.name.replace("longarm:", "")] = m.startTime;
      for (const r of performance.getEntriesByType("resource")) at[path(r.name)] = r.responseEnd;
      function path(url) { return "fetched " + url.split("/").pop(); }
      return at;
    });
    if (!marks["first-frame"]) throw new Error("the page set no first-frame mark");
    return marks;
  });
}

async function heavyFrames(browser, url, level) {
  const query = `?offscreen&mute&seed=1&autoplay&level=${level.number}&frames=${warmUp + frames}`;
  return inFreshContext(browser, url + query, async (page) => {
    await waitForState(page, (s) => s.frames >= 1, 120, "the first frame");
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
    const [g0, cpu0] = [await page.evaluate(() => Module.gpuMilliseconds), await browserCpu(browser)];
    const end = await waitForState(page, (s) => s.finished, 1200, `${frames} frames`);
    const [g1, cpu1] = [await page.evaluate(() => Module.gpuMilliseconds), await browserCpu(browser)];
    const n = end.frames - start.frames;
    return {
      frame: (g1 - g0) / n,  // ms, the GPU's part included
      mainThread: (end.frameMilliseconds - start.frameMilliseconds) / n,  // ms inside the game's frame
      gpuCpu: ((cpu1.gpu - cpu0.gpu) * 1000) / n,  // ms of CPU the GPU process spent per frame
      rendererCpu: ((cpu1.renderer - cpu0.renderer) * 1000) / n,
    };
  });
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
const figure = (key, value) => console.log(`@figure ${key} ${value}`);

async function main() {
  const files = ["longarm.html", "longarm.js", "longarm.wasm", "longarm.data"];
  let raw = 0, packed = 0;
  const mib = (n) => (n / 1048576).toFixed(2);
  const parts = [];
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    parts.push(`${f} ${mib(gz)}`);
  }
  console.log(`download size: ${mib(packed)} MiB compressed (${mib(raw)} MiB as served; ${parts.join(", ")}), ` +
    `${(packed / (8 * 1048576)).toFixed(2)} of the 8 MiB target`);
  figure("web.download_mib", mib(packed));

  const server = await servePage(pageDir);
  const browser = await launchChromium(puppeteer);
  const url = `http://127.0.0.1:${server.address().port}/longarm.html`;
  try {
    // The browser's own start (its first page, its GPU process) is not the page's: one page first.
    await firstFrame(browser, url);

    const starts = [];
    for (let r = 0; r < rounds; r++) {
      const native = nativeFirstFrame();
      const marks = await firstFrame(browser, url);
      const browserMs = marks["first-frame"];
      starts.push({ native, marks });
      console.log(`first frame, round ${r + 1}: browser ${browserMs.toFixed(0)} ms, native ${native.toFixed(0)} ms, ` +
        `ratio ${(browserMs / native).toFixed(2)}`);
      figure("web.first_frame.browser_ms", browserMs.toFixed(1));
      figure("web.first_frame.native_ms", native.toFixed(1));
      figure("web.first_frame.ratio", (browserMs / native).toFixed(3));
    }
    const ratio = median(starts.map((s) => s.marks["first-frame"] / s.native));
    const phase = (from, to) => median(starts.map((s) => s.marks[to] - (from ? s.marks[from] : 0))).toFixed(0);
    console.log(`first frame: browser ${phase(null, "first-frame")} ms, native ${median(starts.map((s) => s.native)).toFixed(0)} ms, ` +
      `ratio ${ratio.toFixed(2)} (target <= 2; medians of ${rounds} rounds)`);
    console.log(`  page: code and data fetched, compiled and started ${phase(null, "main")} ms; saved game read ` +
      `${phase("main", "storage-ready")} ms; game set up (content, store, WebGL context, renderer, services) ` +
      `${phase("storage-ready", "game-created")} ms; first scene ${phase("game-created", "launched")} ms; first frame drawn ` +
      `${phase("launched", "first-frame")} ms`);

    const level = heaviestLevel();
    console.log(`heaviest level ${level.name} (${level.enemies} enemies), ${frames} frames after ${warmUp}, bot playing:`);
    const costs = [];
    for (let r = 0; r < frameRounds; r++) {
      const long = nativeRun(["--frames", String(warmUp + frames), "--autoplay"], level.number);
      const short = nativeRun(["--frames", String(warmUp), "--autoplay"], level.number);
      const native = { frame: ((long.wall - short.wall) * 1000) / frames, cpu: ((long.cpu - short.cpu) * 1000) / frames };
      const web = await heavyFrames(browser, url, level);
      costs.push({ native, web });
      console.log(`  round ${r + 1}: browser ${web.frame.toFixed(2)} ms per frame (main thread ${web.mainThread.toFixed(2)} ms, ` +
        `GPU process CPU ${web.gpuCpu.toFixed(1)} ms, renderer CPU ${web.rendererCpu.toFixed(1)} ms), native ` +
        `${native.frame.toFixed(2)} ms (CPU ${native.cpu.toFixed(1)} ms), ratio ${(web.frame / native.frame).toFixed(2)}`);
      figure("web.frame.browser_ms", web.frame.toFixed(3));
      figure("web.frame.main_thread_ms", web.mainThread.toFixed(3));
      figure("web.frame.gpu_process_cpu_ms", web.gpuCpu.toFixed(2));
      figure("web.frame.native_ms", native.frame.toFixed(3));
      figure("web.frame.native_cpu_ms", native.cpu.toFixed(2));
      figure("web.frame.ratio", (web.frame / native.frame).toFixed(3));
      figure("web.frame.cpu_ratio", ((web.gpuCpu + web.rendererCpu) / native.cpu).toFixed(3));
    }
    const m = (f) => median(costs.map(f));
    console.log(`  browser ${m((c) => c.web.frame).toFixed(2)} ms per frame with the GPU's part: main thread ` +
      `${m((c) => c.web.mainThread).toFixed(2)} ms (game code and WebGL calls), the rest waiting for the GPU process`);
    console.log(`  native  ${m((c) => c.native.frame).toFixed(2)} ms per frame (whole run, start-up left out)`);
    console.log(`  ratio   ${m((c) => c.web.frame / c.native.frame).toFixed(2)} (target <= 2; medians of ${frameRounds} rounds)`);
    console.log(`  CPU per frame: browser's GPU process ${m((c) => c.web.gpuCpu).toFixed(1)} ms and renderer ` +
      `${m((c) => c.web.rendererCpu).toFixed(1)} ms, native ${m((c) => c.native.cpu).toFixed(1)} ms (all threads)`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(String(e && e.stack || e));
  process.exit(1);
});
