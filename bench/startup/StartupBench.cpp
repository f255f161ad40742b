// Start-up to the first finished frame, one process per measure; the shader cache is as the caller
// leaves it (scripts/bench-startup.sh gives each run an empty one: cold, then the same one: warm).
//   game      the game as a player starts it, offscreen on a fresh store: its first scene's first
//             frame (the splash screen)
//   showcase  the render benchmark's scene (15 stickmen, props, effects, UI) on the engine's App:
//             every shader the game has, in the first frame
//   bare      the baseline: an SDL window with a GL context, one shader made, a clear and a present
//   play      the game as a player starts it, through its consent form (six seconds on the offscreen
//             clock) to the first frame of play: that frame's time and the dearest frame before it,
//             against a frame of play once every program is built
// Each prints its phases and the whole as "@figure startup.<which>...", read by scripts/bench.sh.
// From the start of main: what the loader does before main is the same for all three.
// Run: build/bench/startup/bench_startup game|showcase|bare|play [--screenshot FILE]
//   --screenshot writes the first frame (taken before the present, so the figures include it).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
    // Out at once: the web benchmark times this line's arrival from the process's start.
    std::fflush(stdout);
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

// Runs `body` on the game as a player starts it, offscreen on a fresh store of its own (removed
// after); `phases`, when given, marks the app's creation.
int onFreshGame(Phases* phases, const std::function<int(app::App&)>& body) {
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
      if (phases) phases->mark("app");
      if (!game->launch()) {
        std::printf("the game has no start scene\n");
        status = 1;
      } else {
        status = body(*game);
      }
    }
  }
  std::filesystem::remove_all(store, ec);
  return status;
}

int game(const std::string& screenshot) {
  Phases phases("game");
  return onFreshGame(&phases, [&](app::App& game) {
    phases.mark("scene");
    if (!screenshot.empty()) game.systems().render->requestScreenshot(screenshot);
    game.engine().frame();
    game.systems().render->waitForGpu();
    phases.mark("frame");
    phases.done();
    return 0;
  });
}

// Milliseconds of one frame, drawn and waited for.
double timedFrame(app::App& game) {
  const auto started = Clock::now();
  game.engine().frame();
  game.systems().render->waitForGpu();
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

int play(const std::string& screenshot) {
  return onFreshGame(nullptr, [&](app::App& game) {
    // The scene the levels are played in (content/build.json); before it come the consent form and
    // the loading screen.
    const std::string playScene = "MainMenu";
    double dearest = 0.0;
    int frames = 0;
    constexpr int kMostFrames = 2000;
    while (game.engine().scenes().activeScene() != playScene && frames < kMostFrames) {
      dearest = std::max(dearest, timedFrame(game));
      ++frames;
    }
    if (frames == kMostFrames) {
      std::printf("the game never reached %s\n", playScene.c_str());
      return 1;
    }
    if (!screenshot.empty()) game.systems().render->requestScreenshot(screenshot);
    const double first = timedFrame(game);
    // A frame of play with every program built: the median of the next 31.
    std::vector<double> later;
    for (int i = 0; i < 31; ++i) later.push_back(timedFrame(game));
    std::nth_element(later.begin(), later.begin() + 15, later.end());
    std::printf("first frame of play %.1f ms (a later one %.1f ms); dearest of the %d frames before it %.1f ms\n",
                first, later[15], frames, dearest);
    std::printf("@figure startup.play.first_ms %.6g\n", first);
    std::printf("@figure startup.play.later_ms %.6g\n", later[15]);
    std::printf("@figure startup.play.dearest_before_ms %.6g\n", dearest);
    std::printf("@figure startup.play.frames_before %d\n", frames);
    return 0;
  });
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
  if (which == "play") return play(screenshot);
  std::fprintf(stderr, "usage: %s game|showcase|bare|play [--screenshot FILE]\n", argv[0]);
  return 2;
}
