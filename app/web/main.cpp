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
// reached and its on-screen counter, the enemies defeated, whether the run is over, where the
// standing enemies are, and how the saved game opened ("ok", "recovered" from a damaged file, or
// "memory" when none could be used). longarm_trace(since) gives the latest application, scene,
// alert, sound and SDK-call records of the game's trace (the phone tests read the lifecycle from it).
//
// As an app on a phone the page is the device: the game fills the page and follows its size and
// turns (unless a fixed size or the offscreen mode was asked for), the browser's online state is the
// network's reachability, and the page's safe-area insets (a notch, the home bar) keep the interface
// clear of them. Hiding and showing the page are the app's pause and resume (the platform layer).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Store.h"
#include "engine/core/StoreKey.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/BrowserStorage.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/connectivity/InternetCheckDialogue.h"
#include "game/opponents/OpponentScript.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/network/SandboxReachability.h"

namespace {

constexpr const char* kContentFolder = "/content";
constexpr const char* kStoreFolder = "/store";

struct Page {
  std::vector<std::string> args;
  std::unique_ptr<app::App> game;
  int frames = 0;
  double frameMilliseconds = 0.0;  // time spent inside the frames (the benchmark reads it)
  bool finished = false;
  int online = -1;  // the browser's online state last handed to the reachability (-1: not yet)
  // The page's safe-area insets in page pixels (left, right, top, bottom), as the page measured them.
  engine::SafeInsets pageInsets;
  std::deque<nlohmann::ordered_json> trace;  // the latest records longarm_trace() gives
  long long traced = 0;                      // records kept so far, the older ones dropped included
};
Page page;

constexpr std::size_t kTraceKept = 400;

// The records worth reading from the page: what the app went through and what it asked of the SDKs.
bool kept(const nlohmann::ordered_json& record) {
  const std::string kind = record.value("kind", "");
  return kind == "app" || kind == "scene" || kind == "alert" || kind == "sound" ||
         (kind == "sdk" && record.value("type", "") == "call");
}

// The browser's online state as the device's reachability: the game's own connectivity check then
// sees the network go and come back as it does on a phone.
void followOnline(app::App& game) {
  const int online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; });
  if (online == page.online) return;
  page.online = online;
  game.services().sandboxReachability().set(online ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : services::NetworkReachability::NotReachable);
}

// The page's insets in drawable pixels: the canvas covers the page, at the drawable's density.
void followSafeArea(app::App& game) {
  engine::Screen* screen = game.engine().system<engine::Screen>();
  if (!screen) return;
  const double cssWidth = EM_ASM_DOUBLE({ return Module.canvas.clientWidth || 0; });
  const float density = cssWidth > 0 ? static_cast<float>(screen->size().x / cssWidth) : 1.0f;
  const engine::SafeInsets& in = page.pageInsets;
  screen->setSafeInsets({in.left * density, in.right * density, in.top * density, in.bottom * density});
}

// A named moment of the page's start, for the benchmark's breakdown of the first frame (the browser's
// performance timeline; nothing reads it otherwise).
void mark(const char* name) {
  EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

void showError(const std::string& text) {
  std::fprintf(stderr, "longarm: %s\n", text.c_str());
  EM_ASM(
      {
        if (Module.showError) Module.showError(UTF8ToString($0));
      },
      text.c_str());
}

bool frame() {
  app::App& game = *page.game;
  engine::Engine& engine = game.engine();
  const int budget = game.options().frames;
  if (budget >= 0 && page.frames + 1 == budget && !game.options().screenshot.empty())
    game.systems().render->requestScreenshot(game.options().screenshot);
  followOnline(game);
  // The browser's insets are the device's, unless the page was given insets to try (`safe-area=`).
  if (game.options().followPage && !game.options().safeArea) followSafeArea(game);
  const double started = emscripten_get_now();
  engine.frame();
  page.frameMilliseconds += emscripten_get_now() - started;
  ++page.frames;
  if (page.frames == 1) {
    // The first picture counts once it is drawn.
    game.systems().render->waitForGpu();
    mark("longarm:first-frame");
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    // The rest of the content, now that the first screen shows (unless a lookup needed it sooner).
    engine.templates().loadDeferred();
  }
  // A page can be closed at any moment without a goodbye: what a frame changed is committed with it.
  if (engine.store().pendingChanges() > 0) engine.store().flush();
  engine::keepPersisted();
  return !engine.quitRequested() && (budget < 0 || page.frames < budget);
}

void finish() {
  page.finished = true;
  engine::persistNow();
  EM_ASM({
    if (Module.onFinished) Module.onFinished();
  });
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
  // A played page fills the browser as an app fills the phone; the offscreen mode and a size asked
  // for keep their fixed canvas (pictures that match the native ones).
  options->followPage = options->mode == app::RunMode::Window && options->width <= 0 && options->height <= 0;
  options->templatesLater = true;
  if (options->followPage) EM_ASM({ document.documentElement.classList.add("fills-page"); });
  page.game = app::App::create(*options, error);
  if (!page.game) {
    showError(error);
    return;
  }
  mark("longarm:game-created");
  page.game->engine().trace().addSink([](const nlohmann::ordered_json& record) {
    if (!kept(record)) return;
    page.trace.push_back(record);
    ++page.traced;
    if (page.trace.size() > kTraceKept) page.trace.pop_front();
  });
  if (startLevel > 0) {
    engine::Store& store = page.game->engine().store();
    engine::write(store, plugin::keys::levelNo, startLevel - 1);
    engine::write(store, plugin::keys::levleNo_UI, startLevel);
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
    state["level"] = engine::read(engine.store(), plugin::keys::levleNo_UI, 1);
    state["defeated"] = engine::read(engine.store(), plugin::keys::defeatedFoes, 0);
    state["store"] = engine.store().recoveredFromDamage() ? "recovered"
                     : engine.store().inMemoryOnly()      ? "memory"
                                                          : "ok";
    // The level counter as the player sees it.
    for (engine::Text* text : engine.world().findComponents<engine::Text>()) {
      if (text->text.rfind("关卡:", 0) != 0) continue;
      state["label"] = text->text;
      if (engine::UiSystem* ui = engine.system<engine::UiSystem>())
        if (auto rect = ui->rectOf(text->object()))
          state["labelRect"] = {{"min", {rect->min.x, rect->min.y}}, {"max", {rect->max.x, rect->max.y}}};
    }
    state["screen"] = {size.x, size.y};
    state["paused"] = engine.paused();
    const engine::SafeInsets insets = engine::Screen::safeInsetsOf(engine);
    state["insets"] = {insets.left, insets.right, insets.top, insets.bottom};
    state["appOpenAllowed"] = engine::read(engine.store(), plugin::keys::AppOpencheck_, 0) != 0;
    bool offline = false;
    for (game::InternetCheckDialogue* dialog : engine.world().findComponents<game::InternetCheckDialogue>())
      offline = offline || dialog->isActiveAndEnabled();
    state["offlineDialog"] = offline;
    // The testers' panel, when it is open over the game, and where the buttons that reach it are
    // (the centre in screen pixels, origin bottom-left), while they are shown.
    engine::Object* panel = engine.world().find("AdInspectorPanel");
    state["adInspector"] = panel != nullptr;
    nlohmann::json testerButtons = nlohmann::json::object();
    if (engine::UiSystem* ui = engine.system<engine::UiSystem>()) {
      const std::pair<const char*, engine::Object*> buttons[] = {
          {"DebugTapLeft", engine.world().find("DebugTapLeft")},
          {"DebugTapRight", engine.world().find("DebugTapRight")},
          {"AdInspectorButton", engine.world().find("AdInspectorButton")},
          {"AdInspectorClose", panel ? panel->findChild("Buttons/Close") : nullptr}};
      for (const auto& [name, object] : buttons)
        if (object && object->activeInHierarchy())
          if (auto rect = ui->rectOf(*object))
            testerButtons[name] = {{"x", (rect->min.x + rect->max.x) / 2}, {"y", (rect->min.y + rect->max.y) / 2}};
    }
    state["testerButtons"] = std::move(testerButtons);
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

// The kept records from number `since` on (0 is the first ever kept), as {"next": the number the
// next record will have, "records": [...]}; records dropped from the window are left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* longarm_trace(double since) {
  static std::string text;
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  long long number = page.traced - static_cast<long long>(page.trace.size());
  for (const auto& record : page.trace)
    if (number++ >= since) records.push_back(record);
  nlohmann::ordered_json answer = {{"next", page.traced}, {"records", std::move(records)}};
  text = answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return text.c_str();
}

// The page measured its safe-area insets (page pixels); the next frame lays the interface inside them.
extern "C" EMSCRIPTEN_KEEPALIVE void longarm_set_safe_area(double left, double right, double top, double bottom) {
  page.pageInsets = {static_cast<float>(left), static_cast<float>(right), static_cast<float>(top),
                     static_cast<float>(bottom)};
}

int main(int argc, char** argv) {
  mark("longarm:main");
  page.args.assign(argv + 1, argv + argc);
  // The store folder must hold what earlier visits saved before the game opens it.
  engine::mountPersistentFolder(kStoreFolder, start);
  return 0;
}
