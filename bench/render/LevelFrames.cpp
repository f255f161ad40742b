#include "LevelFrames.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NoAdverts.h"
#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Store.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"
#include "game/bot/PlayScene.h"
#include "game/flow/AdLayer.h"
#include "game/flow/GraphicsQuality.h"
#include "game/opponents/OpponentScript.h"

namespace renderbench {
namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<app::App> offscreenGame(const std::string& storeDir) {
  app::AppOptions options;
  options.mode = engine::RunMode::Offscreen;
  // The printed heading states 1280x720 as fixed text, so a change of size here has to be made
  // there too.
  options.width = 1280;
  options.height = 720;
  options.audio = false;
  options.storeDir = storeDir;
  std::string error;
  auto game = app::App::create(options, error);
  if (!game) std::printf("offscreen game failed: %s\n", error.c_str());
  return game;
}

// The catalogue position of the level with the most enemies (counted in a copy, pieces placed).
int heaviestLevel(engine::Engine& eng, int& enemies) {
  const std::vector<std::string> levels = game::levelCatalogue(eng);
  int best = 0;
  enemies = -1;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    engine::Object& copy = eng.templates().instantiate(*eng.templates().find(levels[i]));
    const int n = static_cast<int>(copy.getComponentsInChildren<game::OpponentScript>(true).size());
    engine::destroy(copy);
    // This frame lets the destroyed copy go before the next is made, so the levels do not pile up.
    eng.frame();
    // Strictly greater, so the first of equals wins: counts of 3, 5, 5 give index 1. Starting
    // enemies at -1 lets a level with none still be chosen.
    if (n > enemies) {
      enemies = n;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Milliseconds per frame, median of short runs, each frame finished on the GPU.
double frameMs(engine::Engine& eng, engine::RenderSystem& render, int frames) {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      eng.frame();
      // Without the wait a frame's drawing could still be running when the clock is read. The time
      // covers the engine's update as well as the drawing.
      render.waitForGpu();
    }
    runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames);
  }
  std::sort(runs.begin(), runs.end());
  // Of the five sorted runs this is the third, so one or two runs slowed by other work cannot set
  // the figure.
  return runs[runs.size() / 2];
}

}  // namespace

void printHeaviestLevelFrames() {
  const std::filesystem::path store = std::filesystem::temp_directory_path() / "longarm-bench-render-store";
  std::filesystem::remove_all(store);
  double shadowsOn = 0, shadowsOff = 0, smoothingOn = 0, minimal = 0;
  int samples = 0;
  int index = 0, enemies = 0;
  std::size_t draws = 0;
  {
    bench::NoAdverts noAdverts;  // outlives the game that uses it
    auto game = offscreenGame(store.string());
    if (!game) return;
    engine::Engine& eng = game->engine();
    game::AdLayer::install(eng, &noAdverts);
    index = heaviestLevel(eng, enemies);
    eng.store().setInt("levelNo", index);
    eng.store().setInt("levleNo_UI", index + 1);
    if (!game->launch("MainMenu")) return;
    eng.runFrames(120);  // the level is built, the weapon in place, the first tweens done
    engine::RenderSystem& render = *game->systems().render;
    engine::Object* camera = eng.world().find("Main Camera");
    engine::Object* canvas = eng.world().find("Canvas");
    // The minimal frame is the same context drawing nothing but the sky's one triangle (no camera,
    // no UI): clear, one full-screen triangle, present. All three alternate, so that a busy machine
    // weighs on them alike.
    auto minimalFrame = [&] {
      if (camera) camera->setActive(false);
      if (canvas) canvas->setActive(false);
      const double ms = frameMs(eng, render, 20);
      if (camera) camera->setActive(true);
      if (canvas) canvas->setActive(true);
      return ms;
    };
    constexpr int kRounds = 4;
    // The level start applied the graphics settings: what a player's device draws by default.
    samples = render.multisample();
    for (int round = 0; round < kRounds; ++round) {
      render.setShadowsEnabled(true);
      shadowsOn += frameMs(eng, render, 20) / kRounds;
      draws = render.lastDrawList().meshes.size();
      render.setMultisample(game::kAntialiasSamples);
      smoothingOn += frameMs(eng, render, 20) / kRounds;
      render.setMultisample(samples);
      render.setShadowsEnabled(false);
      shadowsOff += frameMs(eng, render, 20) / kRounds;
      minimal += minimalFrame() / kRounds;
    }
  }
  std::filesystem::remove_all(store);
  std::printf("heaviest level (catalogue %d, %d enemies) at 1280x720 offscreen, GPU finished each frame:\n", index,
              enemies);
  std::printf(
      "  shadows on %.2f ms, shadows off %.2f ms, minimal GL frame %.2f ms; ratios to minimal %.1f and %.1f; "
      "%zu mesh draws\n",
      shadowsOn, shadowsOff, minimal, shadowsOn / minimal, shadowsOff / minimal, draws);
  std::printf("  anti-aliasing as set: %d samples a pixel; with %d (shadows on) %.2f ms, ratio to minimal %.1f\n",
              samples, game::kAntialiasSamples, smoothingOn, smoothingOn / minimal);
  std::printf("@figure render.level.antialiasing_samples %d\n@figure render.level.antialiasing_on_ms %.6g\n", samples,
              smoothingOn);
  std::printf("@figure render.level.shadows_on_ms %.6g\n@figure render.level.shadows_off_ms %.6g\n", shadowsOn,
              shadowsOff);
  std::printf("@figure render.level.minimal_ms %.6g\n@figure render.level.ratio %.6g\n", minimal, shadowsOn / minimal);
}

}  // namespace renderbench
