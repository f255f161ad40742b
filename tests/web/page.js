// What the browser tests and benchmark share: a static server for the page on 127.0.0.1, the
// installed chromium started headless with software WebGL 2, the game's state as the page reports
// it, and their command lines.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json" };

// Serves the files of one folder (no listing, nothing outside it) on a free port of 127.0.0.1, or
// on `port` (a server started again where the page was).
function servePage(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.resolve(root, "." + name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end("not found");
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

function chromiumPath() {
  for (const candidate of [process.env.LONGARM_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (candidate && fs.existsSync(candidate)) return candidate;
  throw new Error("no chromium found (install Debian's chromium: scripts/setup.sh --web)");
}

// A fresh profile unless `userDataDir` names one (a profile that outlives the browser keeps the
// page's IndexedDB).
async function launchChromium(puppeteer, userDataDir) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), "longarm-chromium-")),
    protocolTimeout: 120000,
    args: [
      // CI runs as root, where chromium's sandbox cannot start; containers have a small /dev/shm.
      "--no-sandbox", "--disable-dev-shm-usage",
      // WebGL 2 on the CPU: no GPU is needed.
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      // Frames keep coming in a page nobody looks at.
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      "--autoplay-policy=no-user-gesture-required", "--window-size=600,1040",
    ],
    // A touch screen as well as a mouse, as on a phone.
    defaultViewport: { width: 600, height: 1040, hasTouch: true },
  });
}

async function gameState(page) {
  return page.evaluate(() =>
    typeof Module !== "undefined" && Module.longarmReady
      ? JSON.parse(Module.UTF8ToString(Module._longarm_state())) : { running: false, frames: 0 });
}

// Polls the page's state until `ready` holds; fails after `seconds` naming what it waited for.
async function waitForState(page, ready, seconds, what) {
  const until = Date.now() + seconds * 1000;
  let state = { running: false, frames: 0 };
  for (;;) {
    state = await gameState(page);
    if (ready(state)) return state;
    const error = await page.$eval("#error", (e) => e.textContent).catch(() => "");
    if (error) throw new Error(`the page shows an error while waiting for ${what}: ${error}`);
    if (Date.now() > until) throw new Error(`no ${what} within ${seconds} s; last state ${JSON.stringify(state)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The value after `name` on the command line, or `fallback`.
function commandLineOption(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

// Named steps that go on after a failure: each prints "ok - NAME (T s)" or "not ok - NAME" with its
// error, and `results` keeps what each gave for the file's summary.
function stepRunner() {
  const results = [];
  async function step(name, body) {
    const started = Date.now();
    try {
      await body();
      results.push({ name, ok: true });
      console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      results.push({ name, ok: false });
      console.log(`not ok - ${name}\n  ${String(error && error.stack || error).replace(/\n/g, "\n  ")}`);
    }
  }
  return { results, step };
}

module.exports = { servePage, launchChromium, waitForState, gameState, commandLineOption, stepRunner };
