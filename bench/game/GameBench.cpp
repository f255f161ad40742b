// Figures for the game as the bot plays it, headless at 60 frames per second with 50 Hz physics:
//   1. the heaviest level (most enemies) frame by frame, against plain Bullet stepping as many
//      shared ragdolls for the same simulated time, second by second in turn (mean and p99 frame,
//      ratio; the median of three plays), and against the time Bullet itself spends inside those
//      same frames (timed around the library's step: the mean and the p99 frame against the mean
//      and the p99 of the library's share of each frame);
//   2. a level rebuild: the level destroyed and the next template copied;
//   3. the resident memory of a long bot run, level by level (first, last, peak), and the time of
//      every frame of it (`--frames FILE` writes them as "frame level milliseconds" lines).
// Prints figures only; nothing passes or fails here. Lines starting with "@figure" are read by
// scripts/bench.sh. Run: bench/game/bench_game [--levels N] [--frames FILE] [--plays N]
// `--plays 1 --levels 0` is one play of the heaviest level alone, to run under a profiler.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "NoAdverts.h"
#include "PlainBulletRagdolls.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Store.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/shell/AssetLoaders.h"
#include "game/arm/ArmController.h"
#include "game/bot/AutoplayBot.h"
#include "game/bot/PlayScene.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/opponents/OpponentScript.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kContent = std::string(LONGARM_SOURCE_DIR) + "/content";

void figure(const char* key, double value) { std::printf("@figure %s %.6g\n", key, value); }

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident and peak resident memory of this process, in MiB.
std::pair<double, double> memoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double rss = 0, peak = 0;
  while (status >> key) {
    if (key == "VmRSS:")
      status >> rss;
    else if (key == "VmHWM:")
      status >> peak;
  }
  return {rss / 1024.0, peak / 1024.0};
}

struct Game {
  Game() {
    engine::log::setConsoleEnabled(false);
    eng.addSystem<engine::Input>(&eng);
    game::AdLayer::install(eng, &noAdverts);
    engine::installAssetLoaders(eng, kContent);
    engine::ContentReport report = engine::ContentLoader(eng).loadFolder(kContent);
    for (const std::string& e : report.errors) std::fprintf(stderr, "content: %s\n", e.c_str());
  }

  static engine::EngineOptions options() {
    engine::EngineOptions o;
    o.virtualClock = true;
    o.frameRate = 60.0;
    return o;
  }
  bench::NoAdverts noAdverts;  // declared first: it outlives the engine that uses it
  engine::Engine eng{options()};
};

int enemiesIn(const engine::Object& level) {
  return static_cast<int>(level.getComponentsInChildren<game::OpponentScript>(true).size());
}

// The catalogue index of the level with the most enemies (counted in a copy: pieces are placed then).
int heaviestLevel(Game& g, const std::vector<std::string>& levels, int& enemies) {
  int best = 0;
  enemies = -1;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    engine::Object& copy = g.eng.templates().instantiate(*g.eng.templates().find(levels[i]));
    const int n = enemiesIn(copy);
    engine::destroy(copy);
    g.eng.frame();
    if (n > enemies) {
      enemies = n;
      best = static_cast<int>(i);
    }
  }
  return best;
}

struct HeaviestRun {
  int enemies = 0;
  std::string level;
  double mean = 0, p99 = 0, bulletPerFrame = 0;
  double insideMean = 0, insideP99 = 0;  // the library's own step time in the game's frames
};

double percentile99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(static_cast<double>(v.size()) * 0.99)];
}

// One play of the heaviest level by the bot, 12 s at 60 frames per second, and plain Bullet
// stepping as many shared ragdolls for the same simulated time, second by second in turn so that a
// busy moment of the machine falls on both alike.
HeaviestRun heaviestOnce() {
  HeaviestRun run;
  Game g;
  const std::vector<std::string> levels = game::levelCatalogue(g.eng);
  const int index = heaviestLevel(g, levels, run.enemies);
  run.level = levels[static_cast<std::size_t>(index)];
  g.eng.store().setInt("levelNo", index);
  game::buildPlayScene(g.eng, {.bot = true});
  g.eng.frame();
  engine::PhysicsSettings settings;
  bench::PlainBulletRagdolls plain(run.enemies, settings);

  constexpr int kSeconds = 12, kFramesPerSecond = 60;
  const int stepsPerSecond = static_cast<int>(std::lround(1.0 / settings.fixedDeltaTime));
  engine::PhysicsWorld& world = engine::PhysicsSystem::of(g.eng).world();
  std::vector<double> frames, inside;
  double bullet = 0;
  for (int second = 0; second < kSeconds; ++second) {
    for (int i = 0; i < kFramesPerSecond; ++i) {
      const double libraryBefore = world.librarySeconds();
      const auto start = Clock::now();
      g.eng.frame();
      frames.push_back(since(start));
      inside.push_back((world.librarySeconds() - libraryBefore) * 1000.0);
    }
    const auto start = Clock::now();
    for (int i = 0; i < stepsPerSecond; ++i) plain.step();
    bullet += since(start);
  }
  run.mean = std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
  run.p99 = percentile99(frames);
  run.bulletPerFrame = bullet / static_cast<double>(frames.size());
  run.insideMean = std::accumulate(inside.begin(), inside.end(), 0.0) / static_cast<double>(inside.size());
  run.insideP99 = percentile99(inside);
  if (std::getenv("LONGARM_BENCH_VERBOSE"))
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i] >= run.p99) std::printf("  slow frame %zu: %.3f ms (Bullet %.3f ms)\n", i, frames[i], inside[i]);
  return run;
}

// Three plays; the figures are those of the play with the median ratio.
void heaviestAgainstBullet(int plays) {
  std::vector<HeaviestRun> runs;
  for (int i = 0; i < plays; ++i) runs.push_back(heaviestOnce());
  std::sort(runs.begin(), runs.end(), [](const HeaviestRun& a, const HeaviestRun& b) {
    return a.mean / a.bulletPerFrame < b.mean / b.bulletPerFrame;
  });
  const HeaviestRun& r = runs[runs.size() / 2];
  std::printf("heaviest level: %s, %d enemies, 12 s at 60 frames/s, physics at 50 Hz (median of %d plays)\n",
              r.level.c_str(), r.enemies, plays);
  std::printf("  game frame      mean %.3f ms   p99 %.3f ms   p99/mean %.2f\n", r.mean, r.p99, r.p99 / r.mean);
  std::printf("  plain Bullet    %.3f ms per frame for the same ragdolls and time\n", r.bulletPerFrame);
  std::printf("  ratio           %.2f\n", r.mean / r.bulletPerFrame);
  std::printf("  Bullet's own step inside these frames: mean %.3f ms, p99 %.3f ms\n", r.insideMean, r.insideP99);
  std::printf("  frame against it: mean %.2f, p99 %.2f\n", r.mean / r.insideMean, r.p99 / r.insideP99);
  figure("game.heaviest.enemies", r.enemies);
  figure("game.heaviest.mean_ms", r.mean);
  figure("game.heaviest.p99_ms", r.p99);
  figure("game.heaviest.p99_over_mean", r.p99 / r.mean);
  figure("game.heaviest.bullet_ms", r.bulletPerFrame);
  figure("game.heaviest.ratio", r.mean / r.bulletPerFrame);
  figure("game.heaviest.inside_bullet_ms", r.insideMean);
  figure("game.heaviest.inside_bullet_p99_ms", r.insideP99);
  figure("game.heaviest.inside_ratio", r.mean / r.insideMean);
  figure("game.heaviest.inside_p99_ratio", r.p99 / r.insideP99);
}

void rebuild() {
  Game g;
  const std::vector<std::string> levels = game::levelCatalogue(g.eng);
  game::PlayScene scene = game::buildPlayScene(g.eng);
  g.eng.frame();
  g.eng.frame();
  std::vector<double> copies, destroys, plainFrames;
  for (int round = 0; round < 3; ++round)
    for (const std::string& name : levels) {
      // A frame with nothing to destroy, then the same frame with the level's destruction in it.
      auto start = Clock::now();
      g.eng.frame();
      plainFrames.push_back(since(start));
      engine::destroy(scene.manager->currentLevel->object());
      start = Clock::now();
      g.eng.frame();
      destroys.push_back(since(start));
      start = Clock::now();
      engine::Object& level = g.eng.templates().instantiate(*g.eng.templates().find(name));
      copies.push_back(since(start));
      scene.manager->currentLevel = level.getComponent<game::LevelManager>();
    }
  auto mean = [](const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  };
  auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  const double destroy = std::max(0.0, mean(destroys) - mean(plainFrames));
  std::printf("level rebuild over %zu rebuilds\n", copies.size());
  std::printf("  copy the next template   mean %.3f ms   worst %.3f ms\n", mean(copies), worst(copies));
  std::printf("  destroy the level        mean %.3f ms (its frame less a plain frame)\n", destroy);
  std::printf("  rebuild                  mean %.3f ms\n", mean(copies) + destroy);
  figure("game.rebuild_ms", mean(copies) + destroy);
  figure("game.rebuild.plain_frame_ms", mean(plainFrames));
}

void longRun(int levelsToPlay, const std::string& framesFile) {
  Game g;
  game::PlayScene scene = game::buildPlayScene(g.eng, {.bot = true});
  g.eng.frame();
  std::vector<std::pair<double, double>> perLevel;
  const auto start = Clock::now();
  const game::LevelManager* playing = scene.manager->currentLevel.get();
  int stuck = 0;
  // Written as they come: keeping them would grow the memory this run measures.
  std::FILE* framesOut = framesFile.empty() ? nullptr : std::fopen(framesFile.c_str(), "w");
  if (!framesFile.empty() && !framesOut) std::fprintf(stderr, "cannot write %s\n", framesFile.c_str());
  long frameIndex = 0;
  while (static_cast<int>(perLevel.size()) < levelsToPlay && stuck < 60 * 120) {
    const auto frameStart = Clock::now();
    g.eng.frame();
    const double ms = since(frameStart);
    if (framesOut) std::fprintf(framesOut, "%ld %zu %.4f\n", frameIndex, perLevel.size() + 1, ms);
    ++frameIndex;
    ++stuck;
    if (scene.manager->currentLevel.get() != playing) {
      playing = scene.manager->currentLevel.get();
      perLevel.push_back(memoryMiB());
      stuck = 0;
    }
  }
  if (framesOut) std::fclose(framesOut);
  if (perLevel.empty()) {
    std::printf("long run: no level was cleared\n");
    return;
  }
  double peak = 0;
  for (auto& m : perLevel) peak = std::max(peak, m.second);
  std::printf("headless bot run: %zu levels in %.1f s (%.0f game seconds)\n", perLevel.size(), since(start) / 1000.0,
              g.eng.time().time());
  if (stuck >= 60 * 120)
    std::printf("  stopped: \"%s\" was not cleared in 120 s (%d enemies left)\n", playing->object().name().c_str(),
                playing->totalEnemies);
  if (stuck >= 60 * 120 && std::getenv("LONGARM_BENCH_VERBOSE")) {
    const glm::vec3 e = scene.camera->transform().eulerAngles();
    std::printf("  camera at (%.2f %.2f %.2f) turned (%.1f %.1f %.1f)\n", scene.camera->transform().position().x,
                scene.camera->transform().position().y, scene.camera->transform().position().z, e.x, e.y, e.z);
    for (auto* enemy : playing->object().getComponentsInChildren<game::OpponentScript>()) {
      const glm::vec3 p = enemy->object().transform().position();
      std::printf("  %s at (%.2f %.2f %.2f) ragdolled %d dead %d\n", enemy->object().name().c_str(), p.x, p.y, p.z,
                  enemy->ragdolled(), enemy->isDead);
      for (auto& b : enemy->bodies())
        if (b && b->object().name() == "spine")
          std::printf("    spine (%.2f %.2f %.2f) kinematic %d asleep %d\n", b->transform().position().x,
                      b->transform().position().y, b->transform().position().z, b->isKinematic(), b->isSleeping());
    }
  }
  std::printf("  resident memory after level 1 %.1f MiB, after level %zu %.1f MiB, peak %.1f MiB\n",
              perLevel.front().first, perLevel.size(), perLevel.back().first, peak);
  figure("game.run.levels", static_cast<double>(perLevel.size()));
  figure("game.run.memory_first_mib", perLevel.front().first);
  figure("game.run.memory_last_mib", perLevel.back().first);
  figure("game.run.memory_peak_mib", peak);
  const std::size_t tenth = std::max<std::size_t>(1, perLevel.size() / 10);
  std::printf("  every %zu levels:", tenth);
  for (std::size_t i = 0; i < perLevel.size(); i += tenth) std::printf(" %.1f", perLevel[i].first);
  std::printf(" MiB\n");
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 100, plays = 3;
  std::string framesFile;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--levels") levels = std::max(0, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--frames") framesFile = argv[i + 1];
    if (std::string(argv[i]) == "--plays") plays = std::max(1, std::atoi(argv[i + 1]));
  }
  heaviestAgainstBullet(plays);
  if (levels == 0) return 0;
  rebuild();
  longRun(levels, framesFile);
  return 0;
}
