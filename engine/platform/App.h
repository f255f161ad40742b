#pragma once
// Runs the engine in one of the three ways: a window, headless (no window, no GL, a virtual
// clock as fast as the CPU allows) or offscreen (GL without a display, into PNG files). Creates
// the platform, the engine and the platform's systems (screen, input, UI, audio, rendering) in
// that order and tears them down in reverse.
//
//   engine::AppOptions options;
//   if (!engine::parseAppArguments(argc, argv, options, &error)) { ...print error... }
//   auto app = engine::App::create(options, &error);   // null: error says why, e.g. no display
//   app->engine().scenes().load("Start");
//   return app->run();
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

class Input;
class RenderSystem;
class UiSystem;
class AudioSystem;

struct AppOptions {
  PlatformOptions platform;
  EngineOptions engine;  // virtualClock is set from the run mode
  // 0 runs until the game quits (window) ; headless and offscreen runs stop after this many frames.
  int frames = 0;
  // Writes the last frame (offscreen or window) to this PNG file.
  std::string screenshotPath;
};

// Reads --headless, --offscreen, --window, --screenshot FILE (implies --offscreen unless --window),
// --frames N, --size WxH, --content DIR, --seed N, --fps N, --mute. Other arguments are left in
// `rest` for the caller. False with error set on a bad value.
bool parseAppArguments(int argc, char** argv, AppOptions& options, std::string* error,
                       std::vector<std::string>* rest = nullptr);
// One paragraph on the flags above, for --help.
std::string appArgumentsHelp();

class App {
 public:
  // Null with error set when the platform cannot start (window mode without a display says so and
  // suggests --headless or --offscreen).
  static std::unique_ptr<App> create(const AppOptions& options, std::string* error);
  ~App();

  Engine& engine() { return *engine_; }
  Platform& platform() { return *platform_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  RenderSystem& renderer() { return *render_; }
  RunMode mode() const { return options_.platform.mode; }

  // Runs frames until the game quits or the frame budget is used; writes the screenshot if one was
  // asked for. Returns the process exit code (non-zero when the screenshot failed).
  int run();
  // Seconds from create() to the end of the first frame (the first presented frame in a window).
  double firstFrameSeconds() const { return firstFrameSeconds_; }

 private:
  App() = default;

  AppOptions options_;
  double createdAt_ = 0.0;
  double firstFrameSeconds_ = -1.0;
  // Creation order: the platform outlives the engine whose systems use it.
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  UiSystem* ui_ = nullptr;
  AudioSystem* audio_ = nullptr;
  RenderSystem* render_ = nullptr;
};

}  // namespace engine
