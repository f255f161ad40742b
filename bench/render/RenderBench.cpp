// Rendering costs, as figures (no pass or fail):
//   1. frame time of the showcase scene (15 stickmen, floor, sky, UI) at 1280x720 offscreen;
//   2. headless frames with renderer components present against the same objects without them;
//   3. start-up to the first presented frame against opening a window and presenting one frame;
//   4. the heaviest level of the game with shadows on and off against a minimal GL frame.
// Run: build/bench/render/bench_render [--screenshot FILE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelFrames.h"
#include "Showcase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double headlessFrames(bool renderers, int frames) {
  engine::AppOptions options;
  options.platform.mode = engine::RunMode::Headless;
  options.platform.audio = false;
  std::string error;
  auto app = engine::App::create(options, &error);
  if (!app) return -1;
  renderbench::buildShowcase(app->engine(), {15, renderers});
  app->engine().runFrames(10);
  const double start = now();
  app->engine().runFrames(frames);
  return (now() - start) / frames;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--screenshot") screenshot = argv[i + 1];
  engine::log::setConsoleEnabled(false);

  // 3 (first, while nothing is loaded yet): a bare window and one presented frame, then the engine.
  double bare = -1, full = -1;
  {
    engine::PlatformOptions p;
    p.mode = engine::RunMode::Offscreen;
    p.audio = false;
    const double start = now();
    auto platform = engine::createPlatform(p);
    if (platform.platform) {
      platform.platform->present();
      bare = now() - start;
    } else {
      std::printf("offscreen GL unavailable: %s\n", platform.error.c_str());
      return 0;
    }
  }
  {
    engine::AppOptions options;
    options.platform.mode = engine::RunMode::Offscreen;
    options.platform.audio = false;
    options.frames = 1;
    const double start = now();
    std::string error;
    auto app = engine::App::create(options, &error);
    if (app) {
      renderbench::buildShowcase(app->engine());
      app->engine().frame();
      full = now() - start;
    }
  }
  std::printf("start-up to first presented frame: engine %.1f ms, bare window %.1f ms, ratio %.2f (target <= 2)\n",
              full * 1e3, bare * 1e3, full / bare);

  // 1.
  {
    engine::AppOptions options;
    options.platform.mode = engine::RunMode::Offscreen;
    options.platform.audio = false;
    std::string error;
    auto app = engine::App::create(options, &error);
    if (!app) {
      std::printf("offscreen app failed: %s\n", error.c_str());
      return 0;
    }
    renderbench::buildShowcase(app->engine());
    app->engine().runFrames(20);
    const int frames = 200;
    const double start = now();
    app->engine().runFrames(frames);
    const double perFrame = (now() - start) / frames;
    const auto& list = app->renderer().lastDrawList();
    std::printf("showcase frame at 1280x720 offscreen: %.2f ms (target <= 8), %zu mesh draws, %zu UI draws\n",
                perFrame * 1e3, list.meshes.size(), list.ui.size());
    if (!screenshot.empty()) {
      app->renderer().requestScreenshot(screenshot);
      app->engine().frame();
    }
  }

  renderbench::printHeaviestLevelFrames();

  // 2.
  const int frames = 3000;
  const double without = headlessFrames(false, frames);
  const double with = headlessFrames(true, frames);
  std::printf("headless frame: %.2f us with renderers, %.2f us without, ratio %.3f (target <= 1.05)\n", with * 1e6,
              without * 1e6, with / without);
  return 0;
}
