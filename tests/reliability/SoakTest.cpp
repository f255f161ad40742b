// A long headless session of the real game with everything a player and the world can throw at it, at
// random: pointer input, the bot on and off, weapon and debug menus, level skips and restarts, scene
// restarts, every advert outcome of the sandboxes, closes and clicks on what shows, network drops,
// pause and focus changes, the store file removed or locked by another process for a while, and now
// and then the app ended and started again on the same store (which must hold what the app had).
// Its trace keeps the rules of every run (long-session rules included), the used heap does not keep
// growing, and no frame stalls. Built with -DLONGARM_SANITIZE=ON it runs under ASan and UBSan
// (tests/reliability/run_soak.sh).
//
// LONGARM_SOAK_MINUTES: simulated minutes (default 3); LONGARM_SOAK_SEED: the random choices;
// LONGARM_SOAK_TRACE: see Soak::start.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/core/App.h"
#include "app/core/TraceInvariants.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace fs = std::filesystem;

namespace {

double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

// The sanitizer's allocator keeps its own count (and holds freed memory in quarantine, so the resident
// set says nothing there); present only in sanitized builds.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// Bytes in use by the program's allocations.
double usedHeapMegabytes() {
  const double used = __sanitizer_get_current_allocated_bytes
                          ? static_cast<double>(__sanitizer_get_current_allocated_bytes())
                          : static_cast<double>(mallinfo2().uordblks);
  return used / (1024.0 * 1024.0);
}

// Least-squares slope of (x, y) points.
double slope(const std::vector<std::pair<double, double>>& points) {
  const double n = static_cast<double>(points.size());
  if (n < 2) return 0.0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (auto [x, y] : points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0.0 : (n * sxy - sx * sy) / d;
}

class Soak {
 public:
  Soak(fs::path store, std::uint64_t seed) : store_(std::move(store)), random_(seed) {}

  std::unique_ptr<app::App> start(app::TraceInvariants& invariants, std::uint64_t seed) {
    app::AppOptions options;
    options.mode = app::RunMode::Headless;
    options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
    options.storeDir = store_.string();
    options.autoplay = true;
    options.seed = seed;
    // LONGARM_SOAK_TRACE=PREFIX writes each start's trace to PREFIX.<start>.jsonl, to look into a finding.
    if (const char* prefix = std::getenv("LONGARM_SOAK_TRACE"); prefix && *prefix)
      options.traceFile = fmt::format("{}.{}.jsonl", prefix, starts_++);
    app::AppHooks hooks;
    hooks.engineCreated = [&invariants](engine::Engine& eng) {
      eng.trace().addSink([&invariants](const nlohmann::ordered_json& r) { invariants.add(r); });
    };
    std::string error;
    auto game = app::App::create(options, error, hooks);
    EXPECT_TRUE(game) << error;
    if (game) {
      EXPECT_TRUE(game->launch());
    }
    return game;
  }

  ~Soak() { releaseLock(); }

  // Something else on the machine holds the store's lock (a backup, a second copy of the game).
  void lockStore(long long untilFrame) {
    releaseLock();
    if (sqlite3_open((store_ / "store.db").c_str(), &locker_) != SQLITE_OK ||
        sqlite3_exec(locker_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      releaseLock();
      return;
    }
    lockedUntil_ = untilFrame;
    ++storeLocks_;
  }
  void releaseLock() {
    if (!locker_) return;
    sqlite3_exec(locker_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker_);
    locker_ = nullptr;
  }
  void frameDone(long long frame) {
    if (locker_ && frame >= lockedUntil_) releaseLock();
  }
  // A cleaner or the player removes the store file while the game runs.
  void removeStoreFile() {
    std::error_code ec;
    fs::remove(store_ / "store.db", ec);
    ++storeRemovals_;
  }
  int storeLocks() const { return storeLocks_; }
  int storeRemovals() const { return storeRemovals_; }

  // One random thing a player or the world does.
  void act(app::App& game, long long frame) {
    engine::Engine& eng = game.engine();
    engine::Input& input = engine::Input::of(eng);
    services::Presentation& presentation = game.services().context().presentation;
    auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); };
    const glm::vec2 at(static_cast<float>(pick(540)), static_cast<float>(pick(960)));
    auto platformEvent = [&](engine::PlatformEvent::Type type, bool on) {
      engine::PlatformEvent e;
      e.type = type;
      e.on = on;
      input.inject(e);
    };
    static const char* const outcomes[] = {"fill", "noFill", "loadError", "showFailure"};
    static const char* const networks[] = {"notReachable", "carrier", "localArea"};
    static const char* const rewards[] = {"beforeClose", "afterClose", "never"};
    // While an advert or dialog covers the screen, the player can only close or click it; the world
    // (network, outcomes, the system's pause and focus) goes on.
    const bool covered = presentation.topOverlay() != nullptr;
    int what = pick(17);
    if (covered && (what <= 8 || what == 15)) what = 11 + pick(2);
    if (what == 16) {
      // Now and then: about once in a simulated minute.
      if (pick(8) == 0) pick(2) ? removeStoreFile() : lockStore(frame + 30 + pick(600));
      return;
    }
    switch (what) {
      case 0:
        input.injectPointerDown(at);
        break;
      case 1:
        input.injectPointerMove(at);
        break;
      case 2:
        input.injectPointerUp(at);
        break;
      case 3:
        eng.callOperation("GameManager.OpenWeaponsMenu");
        break;
      case 4:
        eng.callOperation("WeaponSelectionMenu.SelectWeapon", pick(6));
        break;
      case 5:
        eng.callOperation("WeaponSelectionMenu.CloseBtn");
        break;
      case 6:
        eng.callOperation(pick(2) ? "GameManager.SkipLevelBtn" : "GameManager.UnlockPunchBtn");
        break;
      case 7:
        eng.callOperation(pick(4) ? "GameManager.RestartLevel" : "GameManager.RestartScene");
        break;
      case 8:
        eng.callOperation("GameManager.DebugInput", pick(3));
        break;
      case 9:
        game.services().configure(
            {{"mediation",
              {{"interstitial", {{"default", outcomes[pick(4)]}}},
               {"rewarded", {{"default", {{"result", outcomes[pick(4)]}, {"reward", rewards[pick(3)]}}}}}}}});
        break;
      case 10:
        game.services().configure({{"reachability", {{"default", networks[pick(3)]}}}});
        break;
      case 11:
        presentation.pressClose();
        break;
      case 12:
        presentation.clickOverlay();
        break;
      case 13:
        platformEvent(engine::PlatformEvent::Type::Pause, pick(2) == 0);
        break;
      case 14:
        platformEvent(engine::PlatformEvent::Type::Focus, pick(2) == 0);
        break;
      default:
        if (pick(2)) {
          eng.callOperation("AdController.ShowAd", pick(4));
        } else {
          eng.callOperation("GameManager.ClosePreview");
        }
        break;
    }
  }

  std::mt19937_64& random() { return random_; }

 private:
  fs::path store_;
  std::mt19937_64 random_;
  int starts_ = 0;
  sqlite3* locker_ = nullptr;
  long long lockedUntil_ = 0;
  int storeLocks_ = 0;
  int storeRemovals_ = 0;
};

}  // namespace

TEST(Soak, ALongRandomSessionKeepsItsRulesAndItsMemory) {
  const double minutes = envNumber("LONGARM_SOAK_MINUTES", 3);
  const auto seed = static_cast<std::uint64_t>(envNumber("LONGARM_SOAK_SEED", 21));
  const fs::path store = fs::temp_directory_path() / ("longarm-soak-" + std::to_string(getpid()));
  fs::remove_all(store);
  engine::log::setConsoleEnabled(false);

  app::TraceInvariants::Options rules;
  // The bot finishes a level in seconds; with ads on, a quarter of an hour never passes without an
  // interstitial, whatever the outcomes and the network do.
  rules.longestInterstitialGapSeconds = 900;
  Soak soak(store, seed);
  const int fps = 60;
  const long long frames = static_cast<long long>(minutes * 60 * fps);
  std::uniform_int_distribution<int> actionEvery(1, 90), restartEvery(60 * fps, 6 * 60 * fps);
  long long frame = 0, actions = 0, restarts = 0, progressLost = 0;
  double longestFrameMs = 0;
  std::vector<std::pair<double, double>> heap;  // (simulated hours, MB) after the first minute
  std::vector<std::string> violations;
  while (frame < frames) {
    app::TraceInvariants invariants(rules);
    auto game = soak.start(invariants, seed + static_cast<std::uint64_t>(restarts));
    ASSERT_TRUE(game);
    const long long runEnd = std::min(frames, frame + restartEvery(soak.random()));
    long long nextAction = frame + actionEvery(soak.random());
    for (; frame < runEnd; ++frame) {
      if (frame >= nextAction) {
        soak.act(*game, frame);
        ++actions;
        nextAction = frame + actionEvery(soak.random());
      }
      const auto before = std::chrono::steady_clock::now();
      game->engine().frame();
      soak.frameDone(frame);
      longestFrameMs = std::max(
          longestFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
      if (frame % (60 * fps) == 0 && frame >= 60 * fps)
        heap.emplace_back(static_cast<double>(frame) / (3600.0 * fps), usedHeapMegabytes());
    }
    soak.releaseLock();
    game->engine().quit();
    const int level = game->engine().store().getInt("levelNo", -1);
    const int defeated = game->engine().store().getInt("defeatedFoes", -1);
    game.reset();
    {
      // What the next start reads.
      engine::Store saved((store / "store.db").string());
      if (saved.getInt("levelNo", -1) != level || saved.getInt("defeatedFoes", -1) != defeated) ++progressLost;
    }
    invariants.finish();
    violations.insert(violations.end(), invariants.violations().begin(), invariants.violations().end());
    ++restarts;
  }
  const double hours = static_cast<double>(frames) / (3600.0 * fps);
  const double growth = heap.size() >= 2 ? heap.back().second - heap.front().second : 0.0;
  std::printf(
      "soak: %.2f simulated hours (%lld frames) crash-free, %lld actions, %lld starts; used heap %.1f MB at the "
      "end, slope %.1f MB per simulated hour; longest frame %.0f ms; %zu trace rule violations; store file removed "
      "%d times, locked %d times; %lld starts without the progress of the run before\n",
      hours, frames, actions, restarts, heap.empty() ? usedHeapMegabytes() : heap.back().second, slope(heap),
      longestFrameMs, violations.size(), soak.storeRemovals(), soak.storeLocks(), progressLost);
  EXPECT_EQ(progressLost, 0) << "a start did not find what the run before it had";
  for (std::size_t i = 0; i < std::min<std::size_t>(violations.size(), 10); ++i) ADD_FAILURE() << violations[i];
  // Memory: what one level and its ragdolls take may come and go; a leak grows with the session.
  EXPECT_LT(growth, 64.0 + 32.0 * hours) << "the used heap keeps growing";
  // A stall (a frame that never ends) is a hang, not slowness: only one far past any frame is judged.
  EXPECT_LT(longestFrameMs, 20000.0);
  fs::remove_all(store);
}
