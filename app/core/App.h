#pragma once
// A running game: the engine with its modules (platform, input, UI, audio, rendering, physics), the
// platform services and the content, in one of the three run modes. The game executable, the
// scenario runner and the bot all start through this one builder.
//
//   std::string error;
//   auto game = app::App::create(options, error);   // null: error says why (no display, ...)
//   if (game && game->launch()) return game->run();
//
// Built in this order, so that every line the game writes can reach the trace: engine (settings,
// store), trace sinks, platform and its systems, physics, services, content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AppOptions.h"

namespace engine {
class Engine;
class Platform;
struct PlatformSystems;
class PhysicsSystem;
}  // namespace engine

namespace plugin {
class ServiceHub;
}

namespace app {

class TraceFile;
class AdOverlayView;
class SessionRecorder;
class ContentWatcher;

struct AppHooks {
  // Runs once the engine exists and before the platform starts and content loads: the place to attach
  // trace sinks that must see everything.
  std::function<void(engine::Engine&)> engineCreated;
};

class App {
 public:
  // Null with `error` set when the run mode cannot start. A window without a display says so and
  // offers --headless and --offscreen.
  static std::unique_ptr<App> create(AppOptions options, std::string& error, const AppHooks& hooks = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppOptions& options() const { return options_; }
  engine::Engine& engine() { return *engine_; }
  // The sandbox adverts on screen; null before start-up.
  const AdOverlayView* adOverlay() const { return adOverlay_.get(); }
  engine::Platform& platform() { return *platform_; }
  const engine::PlatformSystems& systems() const { return *systems_; }
  plugin::ServiceHub& services() { return *services_; }
  // The problems found while loading the content folder (each one is also logged).
  const std::vector<std::string>& contentErrors() const { return contentErrors_; }

  // Loads the start scene (build index 0 or --scene). False, and a log line naming what exists, when
  // it does not exist; false too when a component of it lacks a role (rolesMissing, one error line
  // each), so the program stops cleanly rather than on the debug build's assert.
  bool launch();
  bool launch(const std::string& scene);
  // Runs frames until quit, or for the frames/seconds the options ask; writes the screenshot when
  // one was asked for. Returns the process exit status.
  int run();
  // The scene that started last lacks a role of one of its components (engine/core/Roles.h).
  bool rolesMissing() const;

 private:
  explicit App(AppOptions options);
  bool build(std::string& error, const AppHooks& hooks);
  // --level: the catalogue position and shown level number the game starts from, in the store.
  void startAtLevel(int level);

  AppOptions options_;
  // Destroyed in reverse: the engine (and its systems) before the platform they draw and play on.
  std::unique_ptr<engine::Platform> platform_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<TraceFile> traceFile_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::PlatformSystems> systems_;
  std::unique_ptr<AdOverlayView> adOverlay_;
  ContentWatcher* watcher_ = nullptr;  // owned by the engine
  plugin::ServiceHub* services_ = nullptr;
  std::vector<std::string> contentErrors_;
};

}  // namespace app
