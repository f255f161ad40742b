/*
 * Turns command-line flags into options, builds the platform, the engine and its systems from
 * them, and runs frames until a quit request or the frame budget ends the run. The run mode steers
 * most of this: it decides the clock, the default budget and whether a screenshot is possible.
 * create() keeps raw pointers to the systems it adds to the engine, and the destructor uses them
 * to detach the UI before it resets engine_.
 */
#include "engine/platform/App.h"

#include <chrono>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/AssetLoaders.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Monotonic time, so changes to the wall clock do not disturb the difference kept in
// firstFrameSeconds_. The absolute value means nothing by itself.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Accepts 0 to 1,000,000,000, and the number must reach the end of the text: "12x" stops with used
// = 2 of 3 characters and is refused. stol throws when there are no digits or the value overflows,
// which the catch turns into false. `out` is written only on success.
bool parseInt(const std::string& text, int& out) {
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < 0 || v > 1'000'000'000) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string appArgumentsHelp() {
  return "  --window             open a desktop window (the default)\n"
         "  --headless           no window and no GL: a virtual clock, as fast as the CPU allows\n"
         "  --offscreen          render without a display (SDL offscreen driver, EGL + Mesa)\n"
         "  --screenshot FILE    write the last frame as PNG (offscreen unless --window is given)\n"
         "  --frames N           stop after N frames (headless and offscreen default: 120)\n"
         "  --size WxH           drawable size in pixels (default 1280x720)\n"
         "  --fps N              frame rate of the virtual clock (default 60)\n"
         "  --content DIR        content folder\n"
         "  --seed N             seed of the random source\n"
         "  --mute               open no audio device\n";
}

// Writes into `options` while reading from left to right, so a failure leaves earlier flags
// applied and a repeated value flag keeps its last value. Checks that combine flags wait until the
// loop has ended, so they do not depend on the order of the flags.
bool parseAppArguments(int argc, char** argv, AppOptions& options, std::string* error, std::vector<std::string>* rest) {
  bool explicitWindow = false;
  bool modeGiven = false;
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument by advancing the loop's own index, so the loop does not read the
    // value again as a flag. False when the flag is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      options.platform.mode = RunMode::Headless;
      modeGiven = true;
    } else if (arg == "--offscreen") {
      options.platform.mode = RunMode::Offscreen;
      modeGiven = true;
    } else if (arg == "--window") {
      options.platform.mode = RunMode::Window;
      explicitWindow = modeGiven = true;
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
      options.screenshotPath = v;
    } else if (arg == "--frames") {
      if (!value(v) || !parseInt(v, options.frames)) return fail("--frames needs a whole number, got \"" + v + "\"");
    } else if (arg == "--fps") {
      int fps = 0;
      if (!value(v) || !parseInt(v, fps) || fps < 1) return fail("--fps needs a positive whole number, got \"" + v + "\"");
      options.engine.frameRate = fps;
    } else if (arg == "--size") {
      // Splits at the first 'x': "640x480" gives position 3, then "640" and "480". A missing value
      // yields npos, just like text without an 'x', so both end in the same error.
      const auto x = (value(v) ? v.find('x') : std::string::npos);
      int w = 0, h = 0;
      if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 16 || h < 16 ||
          w > 8192 || h > 8192) {
        return fail("--size needs WIDTHxHEIGHT between 16 and 8192, got \"" + v + "\"");
      }
      options.platform.width = w;
      options.platform.height = h;
    } else if (arg == "--content") {
      if (!value(v) || v.empty()) return fail("--content needs a folder");
      options.engine.contentDir = v;
    } else if (arg == "--seed") {
      int seed = 0;
      if (!value(v) || !parseInt(v, seed)) return fail("--seed needs a whole number, got \"" + v + "\"");
      options.engine.seed = static_cast<std::uint64_t>(seed);
    } else if (arg == "--mute") {
      options.platform.audio = false;
    } else if (rest) {
      rest->push_back(arg);
    } else {
      return fail("unknown argument \"" + arg + "\"");
    }
  }
  // Window may be just the default here; explicitWindow tells it apart from a request. This runs
  // before the headless check, which refuses a screenshot because that mode draws nothing.
  if (!options.screenshotPath.empty() && !explicitWindow && options.platform.mode == RunMode::Window) {
    options.platform.mode = RunMode::Offscreen;
  }
  if (!options.screenshotPath.empty() && options.platform.mode == RunMode::Headless) {
    return fail("--screenshot needs graphics: use --offscreen (or --window), not --headless");
  }
  (void)modeGiven;
  return true;
}

// The platform comes first because the systems below take its size, audio device and graphics. If
// it cannot start, the partly built App is destroyed on return, with its system pointers still
// null.
std::unique_ptr<App> App::create(const AppOptions& options, std::string* error) {
  std::unique_ptr<App> app(new App());
  app->options_ = options;
  app->createdAt_ = steadySeconds();
  PlatformResult platform = createPlatform(options.platform);
  if (!platform.platform) {
    if (error) *error = platform.error;
    return nullptr;
  }
  app->platform_ = std::move(platform.platform);

  // Content is loaded below, once the asset loaders it relies on are in place.
  EngineOptions engineOptions = options.engine;
  // Overrides whatever the caller put in this field: only window runs use real time.
  engineOptions.virtualClock = options.platform.mode != RunMode::Window;
  const std::string contentDir = engineOptions.contentDir;
  // Cleared only in the copy handed to the engine; contentDir keeps the path for the loading
  // below.
  engineOptions.contentDir.clear();
  app->engine_ = std::make_unique<Engine>(engineOptions);
  Engine& engine = *app->engine_;

  engine.addSystem<Screen>(app->platform_->drawableSize());
  app->input_ = &engine.addSystem<Input>(&engine, app->platform_.get());
  app->ui_ = &engine.addSystem<UiSystem>(engine);
  // The UI is registered with the input here and with the renderer below; ~App() undoes both.
  app->input_->setPointerHandler(app->ui_);
  app->audio_ = &engine.addSystem<AudioSystem>(engine, app->platform_->audio());
  app->render_ = &engine.addSystem<RenderSystem>(engine, *app->platform_);
  app->render_->addOverlay(*app->ui_);

  installAssetLoaders(engine, contentDir);
  if (!contentDir.empty()) {
    // Problems in the content are logged but do not stop the start: create() still returns the
    // App.
    const ContentReport report = ContentLoader(engine).loadFolder(contentDir);
    if (!report.ok()) log::error("content: " + std::to_string(report.errors.size()) + " problem(s) in " + contentDir);
  }
  log::info(std::string("running ") + toString(options.platform.mode));
  return app;
}

// Detaches the UI while the engine still exists, then destroys the engine before the platform its
// systems were given. The null tests cover an App whose create() stopped early.
App::~App() {
  if (render_ && ui_) render_->removeOverlay(*ui_);
  if (input_) input_->setPointerHandler(nullptr);
  engine_.reset();
  platform_.reset();
}

int App::run() {
  int budget = options_.frames;
  if (budget <= 0 && mode() != RunMode::Window) budget = 120;
  int exitCode = 0;
  for (int frame = 0; !engine_->quitRequested(); ++frame) {
    if (budget > 0 && frame >= budget) break;
    // The request has to come before frame(): with a budget of 120 it is made ahead of frame 119,
    // the final one.
    const bool last = budget > 0 && frame + 1 == budget;
    if (last && !options_.screenshotPath.empty()) render_->requestScreenshot(options_.screenshotPath);
    engine_->frame();
    // A negative value means not measured yet, so later frames leave the first measurement alone.
    if (firstFrameSeconds_ < 0.0) firstFrameSeconds_ = steadySeconds() - createdAt_;
  }
  // A run without a budget cannot know its last frame in advance, so one more frame is run after
  // the loop to serve the request.
  if (!options_.screenshotPath.empty() && mode() == RunMode::Window && budget <= 0) {
    // A window closed by the player: keep what was last shown.
    render_->requestScreenshot(options_.screenshotPath);
    engine_->frame();
  }
  if (!options_.screenshotPath.empty() && !std::filesystem::exists(options_.screenshotPath)) exitCode = 1;
  engine_->quit();
  return exitCode;
}

}  // namespace engine
