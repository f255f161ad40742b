#pragma once
// Runs the engine in one of the three ways: a window, headless (no window, no GL, a virtual
// clock as fast as the CPU allows) or offscreen (GL without a display, into PNG files).
//
// Two ways in:
// - attachPlatform() plugs a platform's systems (screen, input, UI, audio, rendering) into an
//   engine that the caller made; call installAssetLoaders() (AssetLoaders.h) before content that
//   names materials, clips or sprites is loaded.
// - App does everything: platform, engine, systems, asset loaders, content, and the frame loop.
//
//   engine::AppOptions options;
//   options.platform.mode = engine::RunMode::Offscreen;
//   options.screenshotPath = "shot.png";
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

// The platform's systems inside one engine, in the order they were added.
struct PlatformSystems {
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
};

// Adds Screen, Input (fed by the platform), UiSystem (claims presses on buttons), AudioSystem and
// RenderSystem (inactive without graphics) to the engine. The platform must outlive the engine.
PlatformSystems attachPlatform(Engine& engine, Platform& platform);
// Undoes the links between the systems before an engine made by attachPlatform() is destroyed.
void detachPlatform(PlatformSystems& systems);

class App {
 public:
  // Null with error set when the platform cannot start (window mode without a display says so and
  // suggests --headless or --offscreen).
  static std::unique_ptr<App> create(const AppOptions& options, std::string* error);
  ~App();

  Engine& engine() { return *engine_; }
  Platform& platform() { return *platform_; }
  Input& input() { return *systems_.input; }
  UiSystem& ui() { return *systems_.ui; }
  RenderSystem& renderer() { return *systems_.render; }
  RunMode mode() const { return options_.platform.mode; }

  // Runs frames until the game quits or the frame budget is used; writes the screenshot if one was
  // asked for. Returns the process exit code (non-zero when the screenshot failed).
  int run();

 private:
  App() = default;

  AppOptions options_;
  // Creation order: the platform outlives the engine whose systems use it.
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Engine> engine_;
  PlatformSystems systems_;
};

}  // namespace engine
