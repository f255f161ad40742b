// Start-up to the first finished frame, one process per measure; the shader cache is as the caller
// leaves it (scripts/bench-startup.sh gives each run an empty one: cold, then the same one: warm).
//   game      the game as a player starts it, offscreen on a fresh store: its first scene's first
//             frame (the splash screen)
//   showcase  the render benchmark's scene (15 stickmen, props, effects, UI) on the engine's App:
//             every shader the game has, in the first frame
//   bare      the baseline: an SDL window with a GL context, one shader made, a clear and a present
// Each prints its phases and the whole as "@figure startup.<which>...", read by scripts/bench.sh.
// From the start of main: what the loader does before main is the same for all three.
// Run: build/bench/startup/bench_startup game|showcase|bare [--screenshot FILE]
//   --screenshot writes the first frame (taken before the present, so the figures include it).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../render/MinimalGlScene.h"
#include "../render/Showcase.h"
#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of each phase since the previous mark, and of the whole since the start.
class Phases {
 public:
  explicit Phases(std::string which) : which_(std::move(which)) {}
  void mark(const char* phase) {
    const auto now = Clock::now();
    figure(which_ + "." + phase + "_ms", std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }
  void done() {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    std::printf("start-up to the first finished frame (%s): %.1f ms\n", which_.c_str(), ms);
    figure(which_ + "_ms", ms);
  }

 private:
  static void figure(const std::string& key, double ms) { std::printf("@figure startup.%s %.6g\n", key.c_str(), ms); }
  std::string which_;
  Clock::time_point start_ = Clock::now(), last_ = start_;
};

int bare(const std::string& screenshot) {
  Phases phases("bare");
  engine::PlatformOptions options;
  options.mode = engine::RunMode::Offscreen;
  options.audio = false;
  auto platform = engine::createPlatform(options);
  if (!platform.platform) {
    std::printf("offscreen GL unavailable: %s\n", platform.error.c_str());
    return 1;
  }
  phases.mark("platform");
  engine::DrawList nothing;  // a clear and one shader made: the least a GL program does
  renderbench::MinimalGlScene minimal(nothing);
  minimal.drawAndFinish(1280, 720);
  if (!screenshot.empty()) std::printf("bare: no screenshot (nothing is drawn)\n");
  platform.platform->present();
  phases.mark("frame");
  phases.done();
  return 0;
}

int showcase(const std::string& screenshot) {
  Phases phases("showcase");
  engine::AppOptions options;
  options.platform.mode = engine::RunMode::Offscreen;
  options.platform.audio = false;
  std::string error;
  auto app = engine::App::create(options, &error);
  if (!app) {
    std::printf("offscreen app failed: %s\n", error.c_str());
    return 1;
  }
  phases.mark("app");
  renderbench::buildShowcase(app->engine());
  phases.mark("scene");
  if (!screenshot.empty()) app->renderer().requestScreenshot(screenshot);
  app->engine().frame();
  app->renderer().waitForGpu();
  phases.mark("frame");
  phases.done();
  return 0;
}

int game(const std::string& screenshot) {
  Phases phases("game");
  std::error_code ec;
  const auto store = std::filesystem::temp_directory_path(ec) / ("longarm-startup-" + std::to_string(::getpid()));
  std::filesystem::remove_all(store, ec);
  int status = 0;
  {
    app::AppOptions options;
    options.mode = engine::RunMode::Offscreen;
    options.storeDir = store.string();
    options.audio = false;
    std::string error;
    auto game = app::App::create(options, error);
    if (!game) {
      std::printf("the game did not start: %s\n", error.c_str());
      status = 1;
    } else {
      phases.mark("app");
      if (!game->launch()) {
        std::printf("the game has no start scene\n");
        status = 1;
      } else {
        phases.mark("scene");
        if (!screenshot.empty()) game->systems().render->requestScreenshot(screenshot);
        game->engine().frame();
        game->systems().render->waitForGpu();
        phases.mark("frame");
        phases.done();
      }
    }
  }
  std::filesystem::remove_all(store, ec);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  std::string screenshot;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--screenshot") screenshot = argv[i + 1];
  engine::log::setConsoleEnabled(false);
  if (which == "game") return game(screenshot);
  if (which == "showcase") return showcase(screenshot);
  if (which == "bare") return bare(screenshot);
  std::fprintf(stderr, "usage: %s game|showcase|bare [--screenshot FILE]\n", argv[0]);
  return 2;
}
