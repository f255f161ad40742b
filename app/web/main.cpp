// The game in a web page. The page passes its query as options (`?autoplay&seed=3` is
// `--autoplay --seed 3`); content and fonts are packed into the page's data, the store lives in a
// folder kept in the browser's IndexedDB, and frames run on the browser's frame callback.
//
// `?offscreen` plays with the virtual clock, as the native offscreen mode does, so frame N shows
// what native frame N shows; with `frames=N` it stops after frame N and keeps it on the canvas.
//
// `level=N` starts on level N (1 = the first), as the game's debug menu can: the benchmark starts on
// the heaviest level with it.
//
// The page reads the game's state through longarm_state() (a JSON text): the frames run, the level
// reached and its on-screen counter, the enemies defeated, whether the run is over, and where the
// standing enemies are.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Store.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/BrowserStorage.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"
#include "engine/ui/Text.h"
#include "game/opponents/OpponentScript.h"

namespace {

constexpr const char* kContentFolder = "/content";
constexpr const char* kStoreFolder = "/store";

struct Page {
  std::vector<std::string> args;
  std::unique_ptr<app::App> game;
  int frames = 0;
  double frameMilliseconds = 0.0;  // time spent inside the frames (the benchmark reads it)
  bool finished = false;
};
Page page;

// A named moment of the page's start, for the benchmark's breakdown of the first frame (the browser's
// performance timeline; nothing reads it otherwise).
void mark(const char* name) {
  EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

void showError(const std::string& text) {
  std::fprintf(stderr, "longarm: %s\n", text.c_str());
  EM_ASM({ if (Module.showError) Module.showError(UTF8ToString($0)); }, text.c_str());
}

bool frame() {
  app::App& game = *page.game;
  engine::Engine& engine = game.engine();
  const int budget = game.options().frames;
  if (budget >= 0 && page.frames + 1 == budget && !game.options().screenshot.empty())
    game.systems().render->requestScreenshot(game.options().screenshot);
  const double started = emscripten_get_now();
  engine.frame();
  page.frameMilliseconds += emscripten_get_now() - started;
  ++page.frames;
  if (page.frames == 1) {
    // The first picture counts once it is drawn.
    game.systems().render->waitForGpu();
    mark("longarm:first-frame");
  }
  // A page can be closed at any moment without a goodbye: what a frame changed is committed with it.
  if (engine.store().pendingChanges() > 0) engine.store().flush();
  engine::keepPersisted();
  return !engine.quitRequested() && (budget < 0 || page.frames < budget);
}

void finish() {
  page.finished = true;
  engine::persistNow();
  EM_ASM({ if (Module.onFinished) Module.onFinished(); });
}

void start(bool storageOk, const std::string& storageError) {
  mark("longarm:storage-ready");
  if (!storageOk) showError("the saved game cannot be read (" + storageError + "); playing without it");
  std::vector<std::string> args = {"--content", kContentFolder, "--store", kStoreFolder};
  int startLevel = 0;
  for (std::size_t i = 0; i < page.args.size(); ++i) {
    if (page.args[i] != "--level") {
      args.push_back(page.args[i]);
      continue;
    }
    const std::string value = i + 1 < page.args.size() ? page.args[++i] : "";
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 1 || n > 32767) {
      showError("level=" + value + ": give a level number from 1");
      return;
    }
    startLevel = static_cast<int>(n);
  }
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    showError(error);
    return;
  }
  if (options->mode == app::RunMode::Headless) {
    showError("a page always draws: use the default or offscreen mode");
    return;
  }
  page.game = app::App::create(*options, error);
  if (!page.game) {
    showError(error);
    return;
  }
  mark("longarm:game-created");
  if (startLevel > 0) {
    engine::Store& store = page.game->engine().store();
    store.setInt("levelNo", startLevel - 1);
    store.setInt("levleNo_UI", startLevel);
  }
  if (!page.game->launch()) {
    showError("no start scene (see the log)");
    return;
  }
  mark("longarm:launched");
  engine::runMainLoop(frame, finish);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* longarm_state() {
  static std::string text;
  nlohmann::json state = {{"frames", page.frames},
                          {"finished", page.finished},
                          {"running", page.game != nullptr},
                          {"saved", engine::persistedUpToDate()},
                          {"frameMilliseconds", page.frameMilliseconds}};
  if (page.game) {
    engine::Engine& engine = page.game->engine();
    const glm::ivec2 size = engine::Screen::sizeOf(engine);
    state["level"] = engine.store().getInt("levleNo_UI", 1);
    state["defeated"] = engine.store().getInt("defeatedFoes", 0);
    // The level counter as the player sees it.
    for (engine::Text* text : engine.world().findComponents<engine::Text>())
      if (text->text.rfind("关卡:", 0) == 0) state["label"] = text->text;
    state["screen"] = {size.x, size.y};
    // The testers' panel, when it is open over the game.
    state["adInspector"] = engine.world().find("AdInspectorPanel") != nullptr;
    nlohmann::json targets = nlohmann::json::array();
    if (engine::Camera* camera = engine::Camera::main(engine)) {
      for (game::OpponentScript* enemy : engine.world().findComponents<game::OpponentScript>()) {
        if (enemy->ragdolled()) continue;
        // The chest, where a player aims; the root when the ragdoll has no spine.
        glm::vec3 at = enemy->object().transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
        for (const auto& body : enemy->bodies())
          if (body && body->object().name() == "spine") at = body->object().transform().position();
        const glm::vec3 p = camera->worldToScreenPoint(at);
        if (p.z > 0.0f) targets.push_back({{"x", p.x}, {"y", p.y}});
      }
    }
    state["targets"] = std::move(targets);
  }
  text = state.dump();
  return text.c_str();
}

int main(int argc, char** argv) {
  mark("longarm:main");
  page.args.assign(argv + 1, argv + argc);
  // The store folder must hold what earlier visits saved before the game opens it.
  engine::mountPersistentFolder(kStoreFolder, start);
  return 0;
}
