/*
 * Wires a platform's screen, input, UI, audio and rendering into an engine, and wraps that in an
 * application that loads content and steps frames. create() starts the platform, then the engine,
 * its systems, the asset loaders and last the content, as each stage relies on those before it.
 * run() then drives the engine until a quit or the end of the frame budget. Teardown goes the
 * other way: links between systems first, then the engine, then the platform.
 */
#include "engine/shell/App.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/AssetLoaders.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PlatformSystems attachPlatform(Engine& engine, Platform& platform) {
  PlatformSystems s;
  engine.addSystem<Screen>(platform.drawableSize());
  s.input = &engine.addSystem<Input>(&engine, &platform);
  s.ui = &engine.addSystem<UiSystem>(engine);
  s.input->setPointerHandler(s.ui);
  s.audio = &engine.addSystem<AudioSystem>(engine, platform.audio());
  s.render = &engine.addSystem<RenderSystem>(engine, platform);
  s.render->addOverlay(*s.ui);
  return s;
}

void detachPlatform(PlatformSystems& s) {
  // The pointers may be null: when create() fails before attachPlatform(), the half-built App
  // still runs its destructor and comes through here.
  if (s.render && s.ui) s.render->removeOverlay(*s.ui);
  if (s.input) s.input->setPointerHandler(nullptr);
}

std::unique_ptr<App> App::create(const AppOptions& options, std::string* error) {
  std::unique_ptr<App> app(new App());
  app->options_ = options;
  // The template files are parsed while the platform starts (the GL context takes longest).
  std::unique_ptr<ContentPrefetch> templates;
  if (!options.engine.contentDir.empty()) templates = std::make_unique<ContentPrefetch>(options.engine.contentDir);
  PlatformResult platform = createPlatform(options.platform);
  if (!platform.platform) {
    if (error) *error = platform.error;
    return nullptr;
  }
  app->platform_ = std::move(platform.platform);

  // Content is loaded below, once the asset loaders it relies on are in place.
  EngineOptions engineOptions = options.engine;
  engineOptions.virtualClock = options.platform.mode != RunMode::Window;
  const std::string contentDir = engineOptions.contentDir;
  engineOptions.contentDir.clear();
  app->engine_ = std::make_unique<Engine>(engineOptions);
  Engine& engine = *app->engine_;

  app->systems_ = attachPlatform(engine, *app->platform_);

  installAssetLoaders(engine, contentDir);
  if (!contentDir.empty()) {
    const ContentReport report = ContentLoader(engine).loadFolder(contentDir, templates.get());
    if (!report.ok()) log::error("content: " + std::to_string(report.errors.size()) + " problem(s) in " + contentDir);
  }
  log::notice(std::string("running ") + toString(options.platform.mode));
  return app;
}

App::~App() {
  detachPlatform(systems_);
  engine_.reset();
  platform_.reset();
}

int App::run() {
  int budget = options_.frames;
  // Outside a window, a run without a positive budget gets 120 frames, so it ends even if nothing
  // asks to quit.
  if (budget <= 0 && mode() != RunMode::Window) budget = 120;
  int exitCode = 0;
  const int shotsBefore = systems_.render->screenshotsWritten();
  for (int frame = 0; !engine_->quitRequested(); ++frame) {
    if (budget > 0 && frame >= budget) break;
    // With a budget of 120 this is true at frame 119. The request is made before frame() so that
    // this last frame can serve it.
    const bool last = budget > 0 && frame + 1 == budget;
    if (last && !options_.screenshotPath.empty()) systems_.render->requestScreenshot(options_.screenshotPath);
    engine_->frame();
  }
  if (!options_.screenshotPath.empty() && mode() == RunMode::Window && budget <= 0) {
    // A window closed by the player: keep what was last shown.
    systems_.render->requestScreenshot(options_.screenshotPath);
    engine_->frame();
  }
  // Counting from before the loop judges this run alone. A budgeted run that quits before its last
  // frame never requests the shot, so it also ends with 1 unless other code wrote one.
  if (!options_.screenshotPath.empty() && systems_.render->screenshotsWritten() == shotsBefore) exitCode = 1;
  if (!engine_->quitRequested()) engine_->quit();
  return exitCode;
}

}  // namespace engine
