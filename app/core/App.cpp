#include "app/core/App.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/core/AdOverlayView.h"
#include "app/core/Autoplay.h"
#include "app/core/ContentWatcher.h"
#include "app/core/QuitSignals.h"
#include "app/core/ServiceTrace.h"
#include "app/core/SessionRecorder.h"
#include "app/core/TraceFile.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"
#include "engine/shell/AssetLoaders.h"
#include "engine/ui/UiSystem.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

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
  // Content is loaded by the app once the asset loaders and services it names are in place.
  return e;
}

// SDL quietly falls back to an invisible offscreen window when there is no display; a player who
// asked for a window should hear that there is none instead.
std::string missingDisplay() {
#if defined(__linux__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "no display is available for a window (neither DISPLAY nor WAYLAND_DISPLAY is set). Run with "
         "--headless (no window, no rendering) or --offscreen (rendering into pictures, e.g. with "
         "--screenshot FILE.png), or start under xvfb-run.";
#else
  return {};
#endif
}

engine::PlatformOptions platformOptions(const AppOptions& o, const engine::Settings& settings) {
  engine::PlatformOptions p;
  p.mode = o.mode;
  p.width = o.width > 0 ? o.width : settings.get<int>("app.window.width", 540);
  p.height = o.height > 0 ? o.height : settings.get<int>("app.window.height", 960);
  p.title = settings.get<std::string>("app.window.title", "Longarm");
  p.audio = o.audio && o.mode == RunMode::Window;
  p.followPage = o.followPage;
  p.maxPixelRatio = settings.get<float>("app.window.maxPixelRatio", 2.0f);
  return p;
}

// The option wins over the setting; a setting that is not four numbers is named and ignored.
void applySafeArea(const AppOptions& o, engine::Engine& engine) {
  auto* screen = engine.system<engine::Screen>();
  if (!screen) return;
  std::optional<std::array<int, 4>> insets = o.safeArea;
  if (!insets) {
    const auto setting = engine.settings().get<std::vector<int>>("app.screen.safeArea", {});
    if (setting.size() == 4 && std::all_of(setting.begin(), setting.end(), [](int v) { return v >= 0 && v <= 4096; })) {
      insets = std::array<int, 4>{setting[0], setting[1], setting[2], setting[3]};
    } else if (!setting.empty()) {
      engine::log::warning("setting app.screen.safeArea needs [left, top, right, bottom] in pixels; none used");
    }
  }
  if (insets) {
    const auto& [left, top, right, bottom] = *insets;
    screen->setSafeInsets(
        {static_cast<float>(left), static_cast<float>(right), static_cast<float>(top), static_cast<float>(bottom)});
  }
}

// Full-screen adverts and dialogs take the phone app's focus and, with the SDK's pause option, pause
// it. They arrive as platform events, so the game hears them in the next input phase, never from
// inside the services' delivery.
void forwardPresentation(services::Presentation& presentation, engine::Input& input) {
  presentation.pauseChanged.subscribe([&input](bool paused) {
    engine::PlatformEvent e;
    e.type = engine::PlatformEvent::Type::Pause;
    e.on = paused;
    input.inject(e);
  });
  presentation.focusChanged.subscribe([&input](bool focused) {
    engine::PlatformEvent e;
    e.type = engine::PlatformEvent::Type::Focus;
    e.on = focused;
    input.inject(e);
  });
}

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) { engine::log::setConsoleVerbose(options_.verbose); }

App::~App() {
  if (adOverlay_) adOverlay_->detach();
  if (watcher_) watcher_->detach();
  if (systems_) engine::detachPlatform(*systems_);
  if (recorder_) recorder_->finish();
  engine_.reset();
  traceFile_.reset();
  platform_.reset();
}

std::unique_ptr<App> App::create(AppOptions options, std::string& error, const AppHooks& hooks) {
  std::unique_ptr<App> app(new App(std::move(options)));
  if (!app->build(error, hooks)) return nullptr;
  return app;
}

bool App::build(std::string& error, const AppHooks& hooks) {
  // Before anything is written (the store, the trace, a recording): a file-size limit must fail a
  // write, not end the process.
  installQuitSignals();
  if (!options_.screenshot.empty()) {
    if (std::string problem = engine::pictureTargetProblem(options_.screenshot); !problem.empty()) {
      error = "--screenshot: " + problem;
      return false;
    }
  }
  if (options_.mode == RunMode::Window) {
    if (std::string missing = missingDisplay(); !missing.empty()) {
      error = missing;
      return false;
    }
  }
  const std::string contentDir = options_.resolvedContentDir();
  if (!std::filesystem::is_directory(contentDir)) {
    error = fmt::format("no content folder at {} (use --content DIR)", contentDir);
    return false;
  }
  if (!options_.recordFile.empty()) {
    // The replay needs the device clock the session had: a run on the machine's clock takes a fixed
    // start now, which then advances with real time as the machine's would.
    if (!options_.wallClockStart) options_.wallClockStart = static_cast<std::int64_t>(std::time(nullptr));
    recorder_ = SessionRecorder::start(options_, error);
    if (!recorder_) return false;
  }
  engine_ = std::make_unique<engine::Engine>(engineOptions(options_));
  engine::Engine& engine = *engine_;
  // A scene whose components lack a role is reported here and ends the run with status 1.
  engine.scenes().setAssertRoles(false);
  if (!options_.traceFile.empty()) {
    traceFile_ = std::make_unique<TraceFile>(options_.traceFile);
    if (!traceFile_->ok()) {
      error = fmt::format("cannot write the trace {}: {}", options_.traceFile, traceFile_->error());
      return false;
    }
    traceFile_->attach(engine.trace());
  }
  if (hooks.engineCreated) hooks.engineCreated(engine);

  if (options_.wallClockStart) {
    const std::int64_t start = *options_.wallClockStart;
    engine.time().setLocalTimeOverride([&engine, start] {
      return static_cast<std::time_t>(start + static_cast<std::int64_t>(engine.time().realtimeSinceStartupPrecise()));
    });
  }

  // The template files are parsed while the platform starts (the GL context takes longest).
  engine::ContentPrefetch templates(contentDir);
  const engine::PlatformOptions platformSettings = platformOptions(options_, engine.settings());
  engine::PlatformResult platform = engine::createPlatform(platformSettings);
  if (!platform.platform) {
    error = platform.error;
    if (options_.mode == RunMode::Window && error.find("--headless") == std::string::npos)
      error += ". Without a display, run with --headless (no window) or --offscreen (pictures only).";
    return false;
  }
  platform_ = std::move(platform.platform);
  if (recorder_) {
    platform_ = recorder_->watch(std::move(platform_), engine);
    recorder_->writeHeader(platformSettings.width, platformSettings.height);
  }
  systems_ = std::make_unique<engine::PlatformSystems>(engine::attachPlatform(engine, *platform_));
  applySafeArea(options_, engine);
  engine.addSystem<engine::PhysicsSystem>(engine);

  services_ = &engine.addSystem<plugin::ServiceHub>(engine);
  services::SandboxContext& context = services_->context();
  if (options_.wallClockStart) {
    context.wallEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(*options_.wallClockStart));
  }
  traceServiceCalls(context.log, engine.trace());
  // The trace sees every record as it is made; keeping them as well would grow without end in a
  // long session.
  context.log.setKeepRecords(false);
  forwardPresentation(context.presentation, *systems_->input);
  adOverlay_ = std::make_unique<AdOverlayView>(engine, context.presentation, *systems_);

  engine::installAssetLoaders(engine, contentDir);
  auto noteContent = [this, contentDir](const engine::ContentReport& report) {
    contentErrors_.insert(contentErrors_.end(), report.errors.begin(), report.errors.end());
    if (!report.ok()) engine::log::error(fmt::format("Content: {} problem(s) in {}", report.errors.size(), contentDir));
  };
  if (options_.templatesLater) {
    noteContent(engine::ContentLoader(engine).loadSceneList(contentDir));
    engine.templates().deferLoad([this, contentDir, noteContent] {
      noteContent(engine::ContentLoader(*engine_).loadTemplateFolder(contentDir));
    });
  } else {
    noteContent(engine::ContentLoader(engine).loadFolder(contentDir, &templates));
  }
  if (options_.watch) watcher_ = &engine.addSystem<ContentWatcher>(engine, contentDir, systems_->render);
  engine::log::notice(
      fmt::format("Running {} at {} frames per second", engine::toString(options_.mode), options_.frameRate));
  return true;
}

bool App::launch() { return options_.startScene.empty() ? launch(std::string()) : launch(options_.startScene); }

bool App::launch(const std::string& scene) {
  engine::Scenes& scenes = engine_->scenes();
  if (scene.empty() && scenes.buildOrder().empty()) {
    engine::log::error("No scene to start: the build order is empty");
    return false;
  }
  if (options_.level > 0) startAtLevel(options_.level);
  bool ok = scene.empty() ? scenes.load(0) : scenes.load(scene);
  if (ok) scenes.applyPendingLoad();
  if (ok && rolesMissing()) {
    engine::log::error(fmt::format("Cannot start the scene \"{}\": {} role(s) missing (see above)",
                                   scenes.activeScene(), scenes.missingRoles().size()));
    ok = false;
  }
  if (ok && recorder_) recorder_->launched(scene, options_.autoplay);
  // The bot survives the scene changes that follow.
  if (ok && options_.autoplay && !switchAutoplay(*engine_, true))
    engine::log::error("--autoplay: this build has no autoplay bot");
  return ok;
}

void App::startAtLevel(int level) {
  engine::Store& store = engine_->store();
  // The game builds the level at the stored catalogue position. The level number shown only ever
  // rises: a player further on keeps the count they reached.
  engine::write(store, plugin::keys::levelNo, level - 1);
  const int shown = std::max(engine::read(store, plugin::keys::levleNo_UI, 1), level);
  engine::write(store, plugin::keys::levleNo_UI, shown);
  if (recorder_) {
    recorder_->storeInt(plugin::keys::levelNo.name, level - 1);
    recorder_->storeInt(plugin::keys::levleNo_UI.name, shown);
  }
  engine::log::info(fmt::format("Starting at level {} of the catalogue", level));
}

bool App::rolesMissing() const { return !engine_->scenes().missingRoles().empty(); }

int App::run() {
  engine::Engine& engine = *engine_;
  const bool rendering = systems_->render && systems_->render->active();
  auto screenshotBeforeLastFrame = [&](bool last) {
    if (last && rendering && !options_.screenshot.empty()) systems_->render->requestScreenshot(options_.screenshot);
  };
  bool rolesFailed = false;
  // One frame, unless a quit signal came in since the last one.
  auto frame = [&] {
    if (const int signal = quitSignal()) {
      engine::log::notice(fmt::format("Quitting on signal {}", signal));
      engine.quit();
      return;
    }
    engine.frame();
    // A scene loaded during the run (the consent scene's next one) lacks a role: stop here.
    if (rolesMissing()) {
      engine::log::error(fmt::format("Stopping: the scene \"{}\" lacks {} role(s) (see above)",
                                     engine.scenes().activeScene(), engine.scenes().missingRoles().size()));
      rolesFailed = true;
      engine.quit();
    }
  };
  if (options_.frames >= 0) {
    for (int i = 0; i < options_.frames && !engine.quitRequested(); ++i) {
      screenshotBeforeLastFrame(i + 1 == options_.frames);
      frame();
    }
  } else if (options_.seconds >= 0) {
    if (engine.virtualClock()) {
      // Up to a year at 1000 frames per second: more frames than an int counts.
      const auto frames = static_cast<std::int64_t>(options_.seconds * options_.frameRate + 0.5);
      for (std::int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
        screenshotBeforeLastFrame(i + 1 == frames);
        frame();
      }
    } else {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.seconds);
      while (std::chrono::steady_clock::now() < end && !engine.quitRequested()) frame();
      // Real time: the last frame is only known once it has passed, so one more frame is the picture.
      screenshotBeforeLastFrame(true);
      if (rendering && !options_.screenshot.empty() && !engine.quitRequested()) frame();
    }
  } else {
    while (!engine.quitRequested()) frame();
  }
  if (recorder_) recorder_->finish();
  int status = rolesFailed ? 1 : 0;
  if (traceFile_ && !traceFile_->flush()) {
    engine::log::error(fmt::format("The trace {} is incomplete: {}", options_.traceFile, traceFile_->error()));
    status = 1;
  }
  if (!options_.screenshot.empty()) {
    if (!rendering) {
      engine::log::error("No screenshot: this run has no rendering (use --offscreen)");
      status = 1;
    } else if (!std::filesystem::exists(options_.screenshot)) {
      status = 1;
    }
  }
  engine.quit();
  return status;
}

}  // namespace app
