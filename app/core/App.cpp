#include "app/core/App.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace app {

namespace {
engine::EngineOptions engineOptions(const AppOptions& o) {
  engine::EngineOptions e;
  e.virtualClock = o.mode != RunMode::Window;
  e.frameRate = o.frameRate;
  e.seed = o.seed;
  e.storeFile = o.resolvedStoreFile();
  e.settingsDefaults = o.resolvedContentDir() + "/settings";
  e.settingsOverride = o.settingsFile;
  e.contentDir = o.resolvedContentDir();
  return e;
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), engine_(std::make_unique<engine::Engine>(engineOptions(options_))) {}

App::~App() = default;

bool App::launch() {
  engine::Scenes& scenes = engine_->scenes();
  const bool ok = options_.startScene.empty() ? scenes.load(0) : scenes.load(options_.startScene);
  if (ok) scenes.applyPendingLoad();
  return ok;
}

int App::run() {
  if (options_.frames >= 0) engine_->runFrames(options_.frames);
  else if (options_.seconds >= 0) engine_->runSeconds(options_.seconds);
  else
    while (!engine_->quitRequested()) engine_->frame();
  engine_->quit();
  return 0;
}

}  // namespace app
