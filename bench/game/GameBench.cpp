// Figures for the game as the bot plays it, headless at 60 frames per second with 50 Hz physics:
//   1. the heaviest level (most enemies) frame by frame, against plain Bullet stepping as many
//      shared ragdolls for the same simulated time in the same run (mean and p99 frame, ratio);
//   2. a level rebuild: the level destroyed and the next template copied;
//   3. the resident memory of a long bot run, level by level (first, last, peak).
// Prints figures only; nothing passes or fails here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "PlainBulletRagdolls.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Store.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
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

double since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Resident and peak resident memory of this process, in MiB.
std::pair<double, double> memoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double rss = 0, peak = 0;
  while (status >> key) {
    if (key == "VmRSS:") status >> rss;
    else if (key == "VmHWM:") status >> peak;
  }
  return {rss / 1024.0, peak / 1024.0};
}

struct Game {
  Game() {
    engine::log::setConsoleEnabled(false);
    eng.addSystem<engine::Input>(&eng);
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
  engine::Engine eng{options()};
};

int enemiesIn(const engine::Object& level) { return static_cast<int>(level.getComponentsInChildren<game::OpponentScript>(true).size()); }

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

void heaviestAgainstBullet() {
  Game g;
  const std::vector<std::string> levels = game::levelCatalogue(g.eng);
  int enemies = 0;
  const int index = heaviestLevel(g, levels, enemies);
  g.eng.store().setInt("levelNo", index);
  game::buildPlayScene(g.eng, {.bot = true});
  g.eng.frame();

  constexpr int kFrames = 60 * 12;
  std::vector<double> frames;
  frames.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const auto start = Clock::now();
    g.eng.frame();
    frames.push_back(since(start));
  }
  const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / kFrames;
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[static_cast<std::size_t>(kFrames * 0.99)];

  // The same simulated time in plain Bullet: 12 s at 50 Hz, as many ragdolls as the level has enemies.
  engine::PhysicsSettings settings;
  bench::PlainBulletRagdolls plain(enemies, settings);
  const int steps = static_cast<int>(12.0f / settings.fixedDeltaTime);
  const auto start = Clock::now();
  for (int i = 0; i < steps; ++i) plain.step();
  const double bulletPerFrame = since(start) / kFrames;

  std::printf("heaviest level: %s, %d enemies, %d frames at 60/s, physics at 50 Hz\n", levels[static_cast<std::size_t>(index)].c_str(),
              enemies, kFrames);
  std::printf("  game frame      mean %.3f ms   p99 %.3f ms   p99/mean %.2f   (target p99 <= 1.5 x mean)\n", mean, p99, p99 / mean);
  std::printf("  plain Bullet    %.3f ms per frame for the same ragdolls and time\n", bulletPerFrame);
  std::printf("  ratio           %.2f   (target <= 1.25)\n", mean / bulletPerFrame);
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
  auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); };
  auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  const double destroy = std::max(0.0, mean(destroys) - mean(plainFrames));
  std::printf("level rebuild over %zu rebuilds (target <= 2 ms)\n", copies.size());
  std::printf("  copy the next template   mean %.3f ms   worst %.3f ms\n", mean(copies), worst(copies));
  std::printf("  destroy the level        mean %.3f ms (its frame less a plain frame)\n", destroy);
  std::printf("  rebuild                  mean %.3f ms\n", mean(copies) + destroy);
}

void longRun(int levelsToPlay) {
  Game g;
  game::PlayScene scene = game::buildPlayScene(g.eng, {.bot = true});
  g.eng.frame();
  std::vector<std::pair<double, double>> perLevel;
  const auto start = Clock::now();
  const game::LevelManager* playing = scene.manager->currentLevel.get();
  int stuck = 0;
  while (static_cast<int>(perLevel.size()) < levelsToPlay && stuck < 60 * 120) {
    g.eng.frame();
    ++stuck;
    if (scene.manager->currentLevel.get() != playing) {
      playing = scene.manager->currentLevel.get();
      perLevel.push_back(memoryMiB());
      stuck = 0;
    }
  }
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
      std::printf("  %s at (%.2f %.2f %.2f) ragdolled %d dead %d\n", enemy->object().name().c_str(), p.x, p.y, p.z, enemy->ragdolled(), enemy->isDead);
      for (auto& b : enemy->bodies())
        if (b && b->object().name() == "spine")
          std::printf("    spine (%.2f %.2f %.2f) kinematic %d asleep %d\n", b->transform().position().x, b->transform().position().y,
                      b->transform().position().z, b->isKinematic(), b->isSleeping());
    }
  }
  std::printf("  resident memory after level 1 %.1f MiB, after level %zu %.1f MiB, peak %.1f MiB (target <= 64, flat)\n",
              perLevel.front().first, perLevel.size(), perLevel.back().first, peak);
  const std::size_t tenth = std::max<std::size_t>(1, perLevel.size() / 10);
  std::printf("  every %zu levels:", tenth);
  for (std::size_t i = 0; i < perLevel.size(); i += tenth) std::printf(" %.1f", perLevel[i].first);
  std::printf(" MiB\n");
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 100;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--levels") levels = std::max(1, std::atoi(argv[i + 1]));
  heaviestAgainstBullet();
  rebuild();
  longRun(levels);
  return 0;
}
