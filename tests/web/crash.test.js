// The page's saved game under a crash: headless chromium plays the page (the bot on) with one
// profile that outlives it, and is killed with SIGKILL, the whole browser at once, at a random
// moment: while it starts, while the page loads, while it plays or while a save is under way. The
// next browser on the same profile reloads the page. Whatever the page had reported saved before a
// kill (the level reached and the enemies defeated, with the store in IndexedDB up to date) must be
// there after it, and the saved game must always open as it is (never set aside as damaged, never
// unreadable).
//
//   node crash.test.js --page BUILD-WEB/app/web [--output DIR]     LONGARM_WEB_CRASH_KILLS=100 for the long form
//
// Needs puppeteer-core (NODE_PATH) and chromium; nothing is downloaded.
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { servePage, launchChromium, gameState, commandLineOption: option } = require("./page");

const pageDir = option("--page");
const output = option("--output", fs.mkdtempSync(path.join(os.tmpdir(), "longarm-browser-crash-")));
const kills = Number(process.env.LONGARM_WEB_CRASH_KILLS || 10);
// A quarter of the kills fall in the browser's first 2.5 s (its start, the page loading, the saved
// game being read), a quarter on the first change not yet saved after a few seconds of play (a save
// under way), the rest at any moment of up to this long.
const longestLifeMs = Number(process.env.LONGARM_WEB_CRASH_LIFE_MS || 20000);

// A small seeded random source, so a failing run can be played again (LONGARM_WEB_CRASH_SEED).
let seed = Number(process.env.LONGARM_WEB_CRASH_SEED || 1) >>> 0;
function random() {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function killBrowser(browser) {
  const child = browser.process();
  // Puppeteer starts chromium as the leader of its own process group: every one of its processes
  // goes at the same moment, as when the system kills a browser.
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch (e) {
    child.kill("SIGKILL");
  }
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once("exit", () => resolve());
  });
}

async function pageError(page) {
  return page.$eval("#error", (e) => e.textContent).catch(() => "");
}

async function main() {
  assert(pageDir && fs.existsSync(path.join(pageDir, "longarm.html")), `no web build at ${pageDir}`);
  fs.mkdirSync(output, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "longarm-crash-profile-"));
  const server = await servePage(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/longarm.html?autoplay&mute`;
  // What the page reported saved last: it must never be lost.
  let committed = { level: 1, defeated: 0 };
  const counts = { kills: 0, checked: 0, savesSeen: 0, duringStart: 0, whileUnsaved: 0, lost: 0, broken: 0 };
  const failures = [];

  // Starts a browser on the profile and the page in it; until `untilMs` has passed (or, for the last
  // look, once the page has been checked) it watches the page's state, then kills the browser.
  async function life(untilMs, last, onUnsaved) {
    const started = Date.now();
    const browser = await launchChromium(puppeteer, profile);
    let checkedThisLife = false;
    let unsaved = true;
    try {
      const page = (await browser.pages())[0] || (await browser.newPage());
      page.goto(url, { waitUntil: "load", timeout: 90000 }).catch(() => {});
      while (last ? !checkedThisLife && Date.now() - started < 90000 : Date.now() - started < untilMs) {
        const state = await gameState(page).catch(() => null);
        if (state && state.running && state.frames >= 1) {
          if (!checkedThisLife) {
            checkedThisLife = true;
            ++counts.checked;
            const error = await pageError(page);
            const problems = [];
            if (error) problems.push(`the page shows "${error}"`);
            if (state.store !== "ok") {
              problems.push(`the saved game opened as "${state.store}"`);
              ++counts.broken;
            }
            if (state.level < committed.level || state.defeated < committed.defeated) {
              problems.push(`saved level ${committed.level} and ${committed.defeated} defeated, ` +
                `found level ${state.level} and ${state.defeated} defeated`);
              ++counts.lost;
            }
            if (problems.length) failures.push(`after kill ${counts.kills}: ${problems.join("; ")}`);
          }
          unsaved = !state.saved;
          if (onUnsaved && unsaved && Date.now() - started > untilMs / 4) break;
          if (state.saved && (state.level !== committed.level || state.defeated !== committed.defeated)) {
            ++counts.savesSeen;
            committed = { level: state.level, defeated: state.defeated };
          }
        }
        await sleep(20 + random() * 60);
      }
      if (!checkedThisLife) ++counts.duringStart;
      else if (unsaved) ++counts.whileUnsaved;
      if (last) {
        assert(checkedThisLife, "the page did not run after the last kill");
        // The picture shows the level the kills left, once its counter is on the screen.
        for (let i = 0; i < 300; ++i) {
          const state = await gameState(page).catch(() => null);
          if (state && state.label) break;
          await sleep(100);
        }
        await page.screenshot({ path: path.join(output, "after-the-kills.png") }).catch(() => {});
      }
    } finally {
      await killBrowser(browser);
    }
  }

  try {
    for (let i = 0; i < kills; ++i) {
      const kind = random();
      if (kind < 0.25) await life(random() * 2500, false, false);
      else if (kind < 0.5) await life(4000 + random() * (longestLifeMs - 4000), false, true);
      else await life(random() * longestLifeMs, false, false);
      ++counts.kills;
    }
    await life(0, true);
  } catch (error) {
    failures.push(String(error && error.stack || error));
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`browser crash test: ${counts.kills} kills (${counts.duringStart} before the page's first frame, ` +
    `${counts.whileUnsaved} with a change not yet saved), ${counts.checked} reloads checked, ` +
    `${counts.savesSeen} saves seen, level ${committed.level} and ${committed.defeated} enemies defeated at the end; ` +
    `${counts.lost} committed values lost, ${counts.broken} broken saved games`);
  for (const f of failures) console.log(`not ok - ${f}`);
  const failed = failures.length ? 1 : 0;
  console.log(`${1 - failed} passed, ${failed} failed`);
  process.exit(failed);
}

main().catch((error) => {
  console.log(`not ok - the browser crash test could not run\n  ${error && error.stack || error}`);
  process.exit(1);
});
