#pragma once
// A running game: the engine with its modules, the platform services and the content, in one of the
// three run modes. The game executable, the scenario runner and the bot all start through this.
#include <functional>
#include <memory>
#include <string>

#include "app/core/AppOptions.h"

namespace engine {
class Engine;
}

namespace app {

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppOptions& options() const { return options_; }
  engine::Engine& engine() { return *engine_; }

  // Loads the start scene (build index 0 or --scene). False when it does not exist.
  bool launch();
  // Runs frames until quit, or for the frames/seconds the options ask (headless and offscreen).
  int run();

 private:
  AppOptions options_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
