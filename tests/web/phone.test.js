// The web page as an app on a phone, in a real headless chromium that emulates one (a small touch
// viewport at a high pixel density): the manifest is valid and the page installable, the service
// worker registers and a reload with the network cut starts the game from its cache (and the game's
// own connectivity check shows the offline dialog until the network is back), turning the phone
// re-lays the screen without a reload, sending the page to the background and back (or opening it
// there) reaches the game as pause, resume and focus (with an app-open advert when the rules allow one), held sound starts
// with the first touch and stops while the page is hidden, and a touch-and-drag or a pinch moves nothing
// but the game.
//
//   node phone.test.js --page BUILD-WEB/app/web --output DIR [--docs DIR]
//
// --docs writes the pictures docs/web.md shows. Needs puppeteer-core (NODE_PATH) and chromium.
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const os = require("os");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { decodePng } = require("./png");
const { servePage, launchChromium, waitForState, gameState, commandLineOption: option, stepRunner } = require("./page");

const pageDir = option("--page");
const output = option("--output", fs.mkdtempSync(path.join(os.tmpdir(), "longarm-phone-")));
const docs = option("--docs");
// A common phone: 390 x 844 page pixels at 3 device pixels each; the game caps its density at 2.
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const landscape = { ...phone, width: 844, height: 390, isLandscape: true };
const cappedRatio = 2;

const { results, step } = stepRunner();

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's latest trace records from number `since` on: { next, records }.
async function gameTrace(page, since = 0) {
  return page.evaluate((from) => JSON.parse(Module.UTF8ToString(Module._longarm_trace(from))), since);
}

// The number the page's next trace record will have.
async function traceMark(page) {
  return (await gameTrace(page, Number.MAX_SAFE_INTEGER)).next;
}

// Waits for the trace to hold records that `ready` accepts (given the records from number `after` on).
async function waitForTrace(page, ready, seconds, what, after = 0) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const records = (await gameTrace(page, after)).records;
    const found = ready(records);
    if (found) return found;
    if (Date.now() > until) {
      const app = records.filter((r) => r.kind === "app").map((r) => r.event);
      throw new Error(`no ${what} within ${seconds} s; app events ${JSON.stringify(app)}`);
    }
    await pause(100);
  }
}

// The page's window to the background (a phone's home button) and back.
async function setWindowState(page, windowState) {
  const session = await page.createCDPSession();
  const { windowId } = await session.send("Browser.getWindowForTarget");
  await session.send("Browser.setWindowBounds", { windowId, bounds: { windowState } });
  await session.detach();
}

// Share of a picture's pixels that are (nearly) the page's own background colour (#1d2433).
function pageBackgroundShare(picture) {
  let count = 0;
  for (let i = 0; i < picture.width * picture.height; ++i) {
    const [r, g, b] = [picture.pixels[i * 4], picture.pixels[i * 4 + 1], picture.pixels[i * 4 + 2]];
    if (Math.abs(r - 0x1d) < 3 && Math.abs(g - 0x24) < 3 && Math.abs(b - 0x33) < 3) ++count;
  }
  return count / (picture.width * picture.height);
}

// Checks that the game fills the whole viewport at the capped density and its interface is laid out
// for this shape, and keeps the picture.
async function checkFilledScreen(page, viewport, picture) {
  const expected = [viewport.width * cappedRatio, viewport.height * cappedRatio];
  const state = await waitForState(page, (s) => s.screen && s.screen[0] === expected[0] && s.screen[1] === expected[1]
    && s.label !== undefined, 20, `a ${expected.join("x")} screen`);
  const box = await page.$eval("canvas", (c) => c.getBoundingClientRect().toJSON());
  assert.deepStrictEqual([box.left, box.top, box.width, box.height], [0, 0, viewport.width, viewport.height],
    "the canvas covers the page");
  const shot = path.join(output, picture);
  await page.screenshot({ path: shot });
  if (docs) fs.copyFileSync(shot, path.join(docs, picture));
  const png = decodePng(fs.readFileSync(shot));
  assert.strictEqual(png.width, viewport.width * viewport.deviceScaleFactor, "the screenshot is the whole viewport");
  const background = pageBackgroundShare(png);
  assert(background < 0.01, `${(background * 100).toFixed(1)} % of the picture is the page's background, not the game`);
  // The level counter sits on the screen, centred across its width, whatever the shape.
  const label = state.labelRect;
  assert(label && label.min[0] >= 0 && label.max[0] <= state.screen[0] && label.max[1] <= state.screen[1],
    `the level counter ${JSON.stringify(label)} is off the ${state.screen.join("x")} screen`);
  const centre = (label.min[0] + label.max[0]) / 2;
  assert(Math.abs(centre - state.screen[0] / 2) < state.screen[0] * 0.1,
    `the level counter (centre ${centre}) is not laid out for a ${state.screen[0]} pixel wide screen`);
  return state;
}

async function main() {
  assert(pageDir && fs.existsSync(path.join(pageDir, "longarm.html")), `no web build at ${pageDir}`);
  fs.mkdirSync(output, { recursive: true });
  if (docs) fs.mkdirSync(docs, { recursive: true });
  let server = await servePage(pageDir);
  const port = server.address().port;
  const browser = await launchChromium(puppeteer);
  const url = (query = "") => `http://127.0.0.1:${port}/longarm.html${query}`;
  try {
    // The default profile: chromium installs nothing from an incognito one.
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + " Mobile" });
    const problems = [];
    page.on("pageerror", (e) => problems.push(String(e)));

    await step("the manifest is valid, the page installable and the service worker registers", async () => {
      await page.goto(url(), { waitUntil: "load", timeout: 60000 });
      await waitForState(page, (s) => s.running && s.frames >= 10, 60, "frames");
      const worker = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.scriptURL));
      assert(worker.endsWith("/sw.js"), `the worker is ${worker}`);
      // The worker takes the page over (it claims its clients); from then on the page's files come from its cache.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith("longarm-")));
        return (await cache.keys()).map((r) => new URL(r.url).pathname);
      });
      for (const file of ["/longarm.html", "/longarm.js", "/longarm.wasm", "/longarm.data", "/manifest.webmanifest"])
        assert(cached.includes(file), `${file} is not kept offline (${cached.join(", ")})`);
      // What a first visit downloads, as a host serves it compressed: at most 3 MiB.
      const download = cached.reduce((sum, file) => {
        const bytes = fs.readFileSync(path.join(pageDir, file));
        return sum + (file.endsWith(".png") ? bytes.length : zlib.gzipSync(bytes, { level: 9 }).length);
      }, 0);
      console.log(`  download: ${(download / 1048576).toFixed(2)} MiB compressed`);
      assert(download <= 3 * 1048576, `the page downloads ${(download / 1048576).toFixed(2)} MiB compressed`);

      const session = await page.createCDPSession();
      const manifest = await session.send("Page.getAppManifest");
      assert.deepStrictEqual(manifest.errors, [], "the manifest parses without errors");
      const parsed = JSON.parse(manifest.data);
      assert.strictEqual(parsed.orientation, "portrait");
      assert(["fullscreen", "standalone"].includes(parsed.display), `display ${parsed.display}`);
      const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
      assert.deepStrictEqual(installabilityErrors, [], "chromium finds the page installable");
      // Each icon is a picture of the size it claims.
      const icons = [];
      for (const icon of parsed.icons) {
        const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())),
          icon.src);
        const png = decodePng(Buffer.from(bytes));
        assert.strictEqual(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is ${png.width}x${png.height}`);
        icons.push(icon);
      }
      await session.detach();
      if (docs) await pictureOfTheCheck(browser, parsed, icons, installabilityErrors, cached, url);
      await page.bringToFront();
    });

    await step("a phone's screen is filled at its density, capped, and its insets keep the interface clear", async () => {
      await checkFilledScreen(page, phone, "phone-portrait.png");
      const session = await page.createCDPSession();
      await session.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } });
      const state = await waitForState(page, (s) => s.insets && s.insets[2] > 0, 10, "the safe-area insets");
      assert.deepStrictEqual(state.insets, [0, 0, 47 * cappedRatio, 34 * cappedRatio], "insets in drawable pixels");
      const label = (await waitForState(page, (s) => s.labelRect && s.labelRect.max[1] <= state.screen[1] - 94, 10,
        "the level counter below the top inset")).labelRect;
      assert(label.min[1] >= 68, `the level counter ${JSON.stringify(label)} reaches into the bottom inset`);
      await session.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
      await waitForState(page, (s) => s.insets[2] === 0, 10, "the insets gone");
      await session.detach();
    });

    await step("turning the phone re-lays the screen without a reload", async () => {
      await page.evaluate(() => { window.longarmSameLoad = true; });
      const before = await gameState(page);
      await page.setViewport(landscape);
      const turned = await checkFilledScreen(page, landscape, "phone-landscape.png");
      assert(turned.frames > before.frames, "frames went on");
      assert(await page.evaluate(() => window.longarmSameLoad === true), "the page was not reloaded");
      await page.setViewport(phone);
      await checkFilledScreen(page, phone, "phone-portrait-again.png");
    });

    await step("a touch-and-drag or a pinch moves nothing but the game, a long press opens no menu, one finger aims", async () => {
      // A page that could scroll, with an element of the page's own above the game (as the error
      // line is): the game's canvas refuses scrolling itself, the rest of the page by the page's rules.
      await page.evaluate(() => {
        const tall = document.createElement("div");
        tall.id = "tall";
        tall.style.height = "3000px";
        document.body.appendChild(tall);
        const bar = document.createElement("div");
        bar.id = "bar";
        bar.textContent = "A line of the page's own text";
        bar.style.cssText = "position: fixed; left: 0; right: 0; bottom: 0; height: 120px; z-index: 2; background: #fff";
        document.body.appendChild(bar);
        window.longarmMenus = 0;
        document.addEventListener("contextmenu", (e) => { if (!e.defaultPrevented) window.longarmMenus++; });
      });
      const session = await page.createCDPSession();
      const at = (x, y, id = 0) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 });
      try {
        // On the game, then on the page's bar: up the screen, as a player flicks.
        for (const startY of [600, 800]) {
          await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(195, startY)] });
          for (let y = startY - 20; y >= startY - 400; y -= 40)
            await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(195, y)] });
          await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        }
        const aimed = await gameState(page);
        // Two fingers spreading apart on the bar, and a long press on its text.
        await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(180, 790, 1), at(210, 790, 2)] });
        for (let d = 40; d <= 160; d += 40)
          await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(180 - d, 790, 1), at(210 + d, 790, 2)] });
        await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(100, 780)] });
        await pause(1200);
        await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await pause(300);
        // One finger is the pointer: a second finger's touch and lift while the first holds fires nothing.
        // The drags above fired the fist: it comes back first (frames, not seconds: a busy machine
        // draws fewer of them).
        const rested = (await gameState(page)).frames + 180;
        const aim = await waitForState(page, (s) => s.frames >= rested && s.targets && s.targets.length > 0, 60,
          "the arm back at rest and an enemy to aim at");
        const box = await page.$eval("canvas", (c) => c.getBoundingClientRect().toJSON());
        const first = at(box.left + (aim.targets[0].x * box.width) / aim.screen[0],
          box.top + ((aim.screen[1] - aim.targets[0].y) * box.height) / aim.screen[1], 5);
        const second = at(80, 300, 6);
        const launched = (records) => records.find((r) => r.kind === "sound" && /whoosh/.test(r.clip));
        const held = await traceMark(page);
        await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [first] });
        await pause(300);
        await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [first, second] });
        await pause(200);
        // The second finger lifts (an end lists the touch points it releases).
        await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [second] });
        await pause(500);
        assert(!launched((await gameTrace(page, held)).records), "the second finger's lift fired the fist");
        await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await waitForTrace(page, launched, 5, "the fist fired by the first finger's lift", held);
        await pause(300);
        const view = await page.evaluate(() => ({ scrollY: window.scrollY, top: document.scrollingElement.scrollTop,
          scale: window.visualViewport.scale, selected: String(window.getSelection()), menus: window.longarmMenus }));
        assert.deepStrictEqual(view, { scrollY: 0, top: 0, scale: 1, selected: "", menus: 0 }, "the page stayed put");
        assert(aimed.frames > 0, "the game kept running");
      } finally {
        // Whatever failed, no finger is left down and the page is as it was for the steps after.
        await session.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] }).catch(() => {});
        await page.evaluate(() => { document.getElementById("tall").remove(); document.getElementById("bar").remove(); });
        await session.detach();
      }
    });

    await step("held sound starts with the first touch, stops in the background and comes back", async () => {
      // A profile of its own: a site the player has touched before may sound at once.
      const silent = await browser.createBrowserContext();
      const fresh = await silent.newPage();
      await fresh.emulate({ viewport: phone, userAgent: await browser.userAgent() });
      await fresh.goto(url(), { waitUntil: "load", timeout: 60000 });
      const standing = await waitForState(fresh, (s) => s.targets && s.targets.length > 0, 60, "an enemy to punch");
      const audio = () => fresh.evaluate(() => Module.longarmAudioState());
      // Headless chromium lets any page sound; a phone's browser holds the output until a gesture,
      // as this suspended one is held.
      await fresh.evaluate(() => Module.SDL2.audioContext.suspend());
      await pause(500);
      assert.strictEqual(await audio(), "suspended", "nothing but a gesture starts the sound");
      // The first tap is a punch: its cue is played into the held mixer and is heard as the output
      // starts, not lost.
      const from = await traceMark(fresh);
      const box = await fresh.$eval("canvas", (c) => c.getBoundingClientRect().toJSON());
      const target = standing.targets[0];
      const at = { x: box.left + (target.x * box.width) / standing.screen[0],
        y: box.top + ((standing.screen[1] - target.y) * box.height) / standing.screen[1] };
      await fresh.touchscreen.touchStart(at.x, at.y);
      await pause(300);
      await fresh.touchscreen.touchEnd();
      await fresh.waitForFunction(() => Module.longarmAudioState() === "running", { timeout: 5000 });
      const cue = await waitForTrace(fresh, (records) => records.find((r) => r.kind === "sound"), 5, "the punch's cue", from);
      console.log(`  first cue: ${cue.clip}, the output ${await audio()}`);
      const played = await fresh.evaluate(() => new Promise((resolve) => {
        const context = Module.SDL2.audioContext, from = context.currentTime;
        setTimeout(() => resolve(context.currentTime - from), 500);
      }));
      assert(played > 0.2, `the output advanced ${played} s in half a second`);
      await setWindowState(fresh, "minimized");
      await fresh.waitForFunction(() => Module.longarmAudioState() === "suspended", { timeout: 5000 });
      await setWindowState(fresh, "normal");
      await fresh.waitForFunction(() => Module.longarmAudioState() === "running", { timeout: 5000 });
      await silent.close();
      await page.bringToFront();
    });

    await step("a reload with the network cut starts from the cache; the offline dialog shows until it is back", async () => {
      // The server goes away altogether, and the browser says it is offline.
      await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
      server = null;
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: "load", timeout: 60000 });
      await waitForState(page, (s) => s.running && s.frames >= 10, 60, "frames after the offline reload");
      assert.deepStrictEqual(problems, [], "no errors on the page");
      // The connectivity check looks every 5 s of real time.
      assert.strictEqual(await page.evaluate(() => navigator.onLine), false, "the browser says it is offline");
      const offline = await waitForState(page, (s) => s.offlineDialog, 15, "the offline dialog");
      assert.strictEqual(offline.paused, false, "the offline dialog is the game's, not a pause of the app");
      const shot = path.join(output, "phone-offline.png");
      await page.screenshot({ path: shot });
      if (docs) fs.copyFileSync(shot, path.join(docs, "phone-offline.png"));
      await page.setOfflineMode(false);
      await waitForState(page, (s) => !s.offlineDialog, 15, "the dialog gone with the network back");
    });
    await page.close();

    server = server || await servePage(pageDir, port);
    await step("to the background and back: pause, resume and focus in the trace, an app-open advert when allowed", async () => {
      const lifecycle = await browser.createBrowserContext();
      const app = await lifecycle.newPage();
      await app.bringToFront();
      await app.emulate({ viewport: phone, userAgent: await browser.userAgent() });
      // The bot plays from level 4: clearing it passes the interstitial threshold, which allows
      // app-open adverts from then on. The page opens in the background, so the game starts paused
      // and resumes when it comes to the front.
      const front = await lifecycle.newPage();
      await front.bringToFront();
      await app.goto(url("?autoplay&level=4"), { waitUntil: "load", timeout: 60000 });
      await waitForState(app, (s) => s.running, 60, "the game made in the background");
      assert.strictEqual(await app.evaluate(() => document.visibilityState), "hidden", "the page opened behind another");
      await pause(1000);
      await front.close();
      await app.bringToFront();
      await waitForState(app, (s) => s.frames >= 10, 60, "frames");
      const start = (await gameTrace(app)).records.filter((r) => r.kind === "app").map((r) => r.event);
      assert.deepStrictEqual(start.filter((e) => e === "pause" || e === "resume").slice(0, 2), ["pause", "resume"],
        `a start in the background is paused until the page shows: ${start}`);

      // Before the threshold: away and back pauses, resumes and refocuses, and shows no app-open advert.
      let from = await traceMark(app);
      await setWindowState(app, "minimized");
      await setWindowState(app, "normal");
      const early = await waitForTrace(app, (records) => {
        const events = records.filter((r) => r.kind === "app").map((r) => r.event);
        return events.includes("resume") && events.includes("focus") ? records : null;
      }, 10, "resume and focus", from);
      const events = early.filter((r) => r.kind === "app").map((r) => r.event);
      console.log(`  app events: at a start in the background ${start}; away and back ${events}`);
      assert.deepStrictEqual(events.filter((e) => e === "pause" || e === "resume"), ["pause", "resume"], "one pause, one resume");
      assert(events.indexOf("blur") < events.indexOf("focus"), `focus lost before it came back: ${events}`);
      assert(!early.some((r) => r.kind === "sdk" && r.name === "appOpen.show"), "no app-open advert before the threshold");

      // The bot clears level 4; the interstitial that follows closes by itself.
      await waitForState(app, (s) => s.appOpenAllowed, 120, "the app-open permission (level 4 cleared)");
      await pause(8000);
      from = await traceMark(app);
      await setWindowState(app, "minimized");
      await setWindowState(app, "normal");
      await waitForTrace(app, (records) => records.find((r) => r.kind === "sdk" && r.name === "appOpen.show"), 10,
        "an app-open advert on the return", from);
      const shot = path.join(output, "phone-app-open.png");
      await app.screenshot({ path: shot });
      await lifecycle.close();
    });
  } finally {
    await browser.close();
    if (server) server.close();
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} of ${results.length} passed`);
  process.exit(failed ? 1 : 0);
}

// A page that shows what chromium read from the manifest and whether it can install the page; its
// screenshot is the manifest check's picture in docs/web.md.
async function pictureOfTheCheck(browser, manifest, icons, errors, cached, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 720, height: 520 });
  await page.goto(url().replace("longarm.html", "manifest.webmanifest"));
  const escape = (t) => String(t).replace(/[&<>]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;" })[c]);
  const rows = ["name", "short_name", "start_url", "display", "orientation", "theme_color", "background_color"]
    .map((key) => `<tr><th>${key}</th><td>${escape(manifest[key])}</td></tr>`).join("");
  const pictures = icons.map((icon) =>
    `<figure><img src="${escape(icon.src)}" width="96" height="96"><figcaption>${escape(icon.sizes)} ${escape(icon.purpose)}</figcaption></figure>`).join("");
  await page.setContent(`<!doctype html><html><head><base href="${url()}"><style>
    body { font: 15px sans-serif; background: #f4f5f8; color: #1d2433; margin: 20px; }
    h1 { font-size: 18px; } th { text-align: left; padding-right: 16px; font-weight: 600; }
    figure { display: inline-block; margin: 8px 16px 0 0; text-align: center; }
    img { border-radius: 20px; } .ok { color: #16794c; font-weight: 600; }
  </style></head><body>
    <h1>Chromium's manifest check of longarm.html</h1>
    <table>${rows}</table>${pictures}
    <p class="ok">Installability errors: ${errors.length === 0 ? "none — the page can be installed" : escape(JSON.stringify(errors))}</p>
    <p>Service worker: active, ${cached.length} files kept offline</p>
  </body></html>`, { waitUntil: "load" });
  await page.screenshot({ path: path.join(docs, "phone-manifest-check.png") });
  await context.close();
}

main().catch((error) => {
  console.log(`not ok - the phone tests could not run\n  ${error && error.stack || error}`);
  process.exit(1);
});
