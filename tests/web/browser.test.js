// The game's web page in a real headless chromium: it loads and runs frames, a press and release on
// the level's enemy punches it and the level counter moves on, a reload keeps the level, a finger
// punches as the mouse does (on a small high-density screen too, which the game fills), and a picture of a fixed frame
// matches the native offscreen picture of the same frame.
//
//   node browser.test.js --page BUILD-WEB/app/web --native BUILD/app/longarm --output DIR
//
// Needs puppeteer-core (NODE_PATH) and chromium; nothing is downloaded.
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const os = require("os");
const puppeteer = require("puppeteer-core");
const { decodePng, comparePictures } = require("./png");
const { servePage, launchChromium, waitForState, gameState, commandLineOption: option, stepRunner } = require("./page");


const pageDir = option("--page");
const nativeGame = option("--native");
const output = option("--output", fs.mkdtempSync(path.join(os.tmpdir(), "longarm-browser-")));
// A picture frame well into the first level: the consent form has closed, the enemy stands.
const pictureFrame = 600;
// Both runs see the same wall clock, so the services' timing matches too.
const pictureOptions = ["--seed", "1", "--wall-clock", "1700000000", "--mute"];

const { results, step } = stepRunner();

// The canvas point (CSS pixels of the page) of a game pixel (origin bottom-left).
async function pagePoint(page, state, at) {
  const box = await page.$eval("canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [w, h] = state.screen;
  return { x: box.left + (at.x * box.width) / w, y: box.top + ((h - at.y) * box.height) / h };
}

// Presses on the first standing enemy, follows it while the arm aims and lets go, as a player does:
// with the mouse, or with a finger when `touch`.
async function punchAnEnemy(page, touch = false) {
  let state = await waitForState(page, (s) => s.targets && s.targets.length > 0, 30, "a standing enemy on the screen");
  let at = await pagePoint(page, state, state.targets[0]);
  if (touch) {
    await page.touchscreen.touchStart(at.x, at.y);
  } else {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
  }
  const pressedAt = state.frames;
  // About a third of a second of aiming (20 frames), whatever the frame rate.
  state = await waitForState(page, (s) => s.frames >= pressedAt + 20, 30, "frames while aiming");
  if (state.targets.length > 0) {
    at = await pagePoint(page, state, state.targets[0]);
    await (touch ? page.touchscreen.touchMove(at.x, at.y) : page.mouse.move(at.x, at.y));
  }
  await (touch ? page.touchscreen.touchEnd() : page.mouse.up());
}

// Punches until `ready` holds: a player may miss a moving enemy; three tries are plenty for a standing one.
async function punchUntil(page, ready, what, touch = false) {
  for (let attempt = 1; ; ++attempt) {
    await punchAnEnemy(page, touch);
    try {
      return await waitForState(page, ready, 8, what);
    } catch (missed) {
      if (attempt === 3) throw missed;
    }
  }
}

async function main() {
  assert(pageDir && fs.existsSync(path.join(pageDir, "longarm.html")), `no web build at ${pageDir}`);
  fs.mkdirSync(output, { recursive: true });
  const server = await servePage(pageDir);
  const browser = await launchChromium(puppeteer);
  const url = (query = "") => `http://127.0.0.1:${server.address().port}/longarm.html${query}`;
  try {
    // One browser profile per part: each starts with an empty store.
    const play = await browser.createBrowserContext();
    const page = await play.newPage();
    const problems = [];
    page.on("pageerror", (e) => problems.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error" || /longarm:|Aborted/.test(m.text())) problems.push(m.text());
    });

    await step("the page loads and frames run", async () => {
      await page.goto(url(), { waitUntil: "load", timeout: 60000 });
      const state = await waitForState(page, (s) => s.running && s.frames >= 30, 60, "30 frames");
      assert.strictEqual(state.level, 1, "a new player starts on level 1");
      const menu = await waitForState(page, (s) => s.label !== undefined, 30, "the level counter on the screen");
      assert.strictEqual(menu.label, "关卡:1", "the counter shows level 1");
      const error = await page.$eval("#error", (e) => e.textContent);
      assert.strictEqual(error, "", "the page shows no error");
      assert.deepStrictEqual(problems, [], "no errors in the console");
    });

    await step("a press and release punches the enemy and the level counter moves on", async () => {
      await punchUntil(page, (s) => s.level === 2 && s.label === "关卡:2", "level 2 on the counter");
      await page.screenshot({ path: path.join(output, "browser-level-2.png") });
    });

    await step("a reload keeps the level reached", async () => {
      await waitForState(page, (s) => s.saved && s.level === 2, 20, "the store saved");
      await page.reload({ waitUntil: "load", timeout: 60000 });
      const state = await waitForState(page, (s) => s.running && s.frames >= 5, 60, "frames after the reload");
      assert.strictEqual(state.level, 2, "the reloaded page is on level 2");
      await waitForState(page, (s) => s.label === "关卡:2", 20, "level 2 on the counter after the reload");
    });

    await step("a finger's press and release punches an enemy too", async () => {
      const before = (await waitForState(page, (s) => s.targets && s.targets.length > 0, 30, "an enemy")).defeated;
      await punchUntil(page, (s) => s.defeated > before, "one more enemy defeated", true);
    });

    await step("the hidden debug menu opens the ad inspector over the game, and its Close closes it", async () => {
      // Presses and releases the named button where the page says it is on the screen.
      const tap = async (name) => {
        const state = await waitForState(page, (s) => s.testerButtons && s.testerButtons[name], 10, `the ${name} button`);
        const p = await pagePoint(page, state, state.testerButtons[name]);
        await page.mouse.move(p.x, p.y);
        await page.mouse.down();
        await waitForState(page, (s) => s.frames >= state.frames + 3, 10, "frames with the button held");
        await page.mouse.up();
        await waitForState(page, (s) => s.frames >= state.frames + 6, 10, "frames after the release");
      };
      assert.strictEqual((await gameState(page)).adInspector, false, "no panel before the debug menu");
      for (const name of ["DebugTapLeft", "DebugTapRight", "AdInspectorButton"]) await tap(name);
      await waitForState(page, (s) => s.adInspector, 10, "the ad inspector's panel");
      await page.screenshot({ path: path.join(output, "browser-ad-inspector.png") });
      await tap("AdInspectorClose");
      await waitForState(page, (s) => !s.adInspector, 10, "the panel closed");
      assert.deepStrictEqual(problems, [], "no errors in the console");
    });
    await play.close();

    await step("on a small phone-like screen the game fills it and a finger's punch lands", async () => {
      const context = await browser.createBrowserContext();
      const phone = await context.newPage();
      await phone.setViewport({ width: 420, height: 640, deviceScaleFactor: 2, hasTouch: true });
      await phone.goto(url(), { waitUntil: "load", timeout: 60000 });
      const state = await waitForState(phone, (s) => s.targets && s.targets.length > 0, 60, "an enemy");
      assert.deepStrictEqual(state.screen, [840, 1280], "the drawable is the window at the screen's pixel density");
      const box = await phone.$eval("canvas", (c) => c.getBoundingClientRect().toJSON());
      assert.deepStrictEqual([box.left, box.top, box.width, box.height], [0, 0, 420, 640], "the game fills the window");
      await punchUntil(phone, (s) => s.level === 2, "level 2", true);
      await context.close();
    });

    await step(`frame ${pictureFrame} in the browser matches the native offscreen picture`, async () => {
      assert(nativeGame && fs.existsSync(nativeGame), `no native game at ${nativeGame}`);
      const nativePng = path.join(output, "native.png");
      const store = fs.mkdtempSync(path.join(os.tmpdir(), "longarm-native-store-"));
      execFileSync(nativeGame, ["--offscreen", "--frames", String(pictureFrame), "--store", store,
        "--screenshot", nativePng, ...pictureOptions], { stdio: "ignore", timeout: 120000,
        env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy", EGL_PLATFORM: "surfaceless" } });

      const context = await browser.createBrowserContext();
      const shot = await context.newPage();
      const query = "?offscreen&frames=" + pictureFrame + "&" +
        ["seed=1", "wall-clock=1700000000", "mute"].join("&");
      await shot.goto(url(query), { waitUntil: "load", timeout: 60000 });
      await waitForState(shot, (s) => s.finished, 120, `frame ${pictureFrame}`);
      const canvas = await shot.$("canvas");
      const browserPng = path.join(output, "browser.png");
      await canvas.screenshot({ path: browserPng });
      await context.close();

      const a = decodePng(fs.readFileSync(nativePng));
      const b = decodePng(fs.readFileSync(browserPng));
      const { meanDifference, farShare } = comparePictures(a, b);
      console.log(`  picture difference: mean ${meanDifference.toFixed(2)} of 255, ` +
        `${(farShare * 100).toFixed(2)} % of pixels far apart (${output})`);
      // Two rasterisers (Mesa's and the browser's) differ at a few edge pixels, and two font shapers
      // by a pixel of a text line's place (a mean under 1); pixels far apart count only beyond a
      // pixel's shift. A moved enemy or label differs by a mean of a few units; another scene by over
      // a hundred.
      assert(meanDifference < 1.5, `mean difference ${meanDifference.toFixed(2)} is too large`);
      assert(farShare < 0.002, `${(farShare * 100).toFixed(2)} % of the pixels are far apart`);
    });
  } finally {
    await browser.close();
    server.close();
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} of ${results.length} passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.log(`not ok - the browser tests could not run\n  ${error && error.stack || error}`);
  process.exit(1);
});
