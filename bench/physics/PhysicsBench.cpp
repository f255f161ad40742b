// Ragdolls on a floor, 1,000 steps at 50 Hz: once through the engine (scene objects, components,
// transform sync, contact delivery) and once in plain Bullet, in the same run. Prints per-step
// times, their ratio, the engine's own cost per body per step, and how many bodies fell asleep.
// Lines starting with "@figure" are read by scripts/bench.sh.
// Run: build/bench/physics/bench_physics [steps [ragdolls...]]   (an optimised build gives the
// meaningful figures; by default 1, 10, 50 and 100 ragdolls), or `--own ragdolls...` for the
// engine's own work alone (one run of 600 steps each, for a profiler)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlainBulletRagdolls.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/physics/FloorCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollObjects.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double microsPerStep = 0;
  int awakeAtEnd = 0;
};

void figure(const std::string& key, double value) { std::printf("@figure %s %.6g\n", key.c_str(), value); }

double microsSince(Clock::time_point start, int steps) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / steps;
}

// Sleeping as the settings have it, or never (every body awake for the whole run: the steadiest
// comparison of per-step costs).
engine::PhysicsSettings sceneSettings(bool sleeping) {
  engine::PhysicsSettings s;
  if (!sleeping) s.sleepLinearSpeed = s.sleepAngularSpeed = 0.0f;
  return s;
}

engine::PhysicsSystem& buildEngineScene(engine::Engine& eng, int ragdolls, bool sleeping) {
  engine::PhysicsSettings s = sceneSettings(sleeping);
  eng.settings().set("physics.sleepLinearSpeed", s.sleepLinearSpeed);
  eng.settings().set("physics.sleepAngularSpeed", s.sleepAngularSpeed);
  auto& physics = eng.addSystem<engine::PhysicsSystem>(eng);
  eng.world().createObject("floor").addComponent<engine::FloorCollider>();
  const engine::RagdollRecipe& recipe = engine::humanoidRagdoll();
  for (int i = 0; i < ragdolls; ++i) {
    engine::Object& enemy = eng.world().createObject("enemy");
    enemy.transform().setPosition(bench::ragdollSpot(i));
    engine::addRagdoll(enemy, recipe);
    for (engine::Rigidbody* body : enemy.getComponentsInChildren<engine::Rigidbody>())
      body->addForce(bench::ragdollBlow(i), engine::ForceMode::Impulse);
  }
  return physics;
}

// The engine's own work, in one scene with every body awake: engine frames (one step each, with
// the transforms taken in and written back and contacts delivered) and bare world steps of the
// same world in the order frame, step, step, frame, so that a scene growing dearer or cheaper over
// time weighs on both alike; the median over these groups of the difference, per body.
double ownNanosPerBodyStep(int ragdolls, int steps) {
  engine::EngineOptions options;
  options.frameRate = 50.0;  // one physics step per frame
  engine::Engine eng(options);
  engine::PhysicsSystem& physics = buildEngineScene(eng, ragdolls, /*sleeping=*/false);
  eng.frame();  // the objects woken and their bodies made
  auto frameOnce = [&] {
    const std::uint64_t first = physics.world().stepCount();
    const auto start = Clock::now();
    while (physics.world().stepCount() == first) eng.frame();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return physics.world().stepCount() == first + 1 ? ns : -1.0;
  };
  auto stepOnce = [&] {
    const auto start = Clock::now();
    physics.world().step();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  };
  std::vector<double> differences;
  for (int i = 0; i + 4 <= steps; i += 4) {
    const double frame1 = frameOnce(), step1 = stepOnce(), step2 = stepOnce(), frame2 = frameOnce();
    if (frame1 >= 0 && frame2 >= 0) differences.push_back(0.5 * (frame1 + frame2 - step1 - step2));
  }
  std::sort(differences.begin(), differences.end());
  const int bodies = ragdolls * static_cast<int>(engine::humanoidRagdoll().parts.size());
  return differences.empty() ? 0.0 : differences[differences.size() / 2] / bodies;
}

struct Pair {
  Run engine, bullet;
  double ratio() const { return engine.microsPerStep / bullet.microsPerStep; }
};

// The scene through the engine (one step per frame) and in plain Bullet, side by side: blocks of
// 50 steps of each in turn, so a busy moment of the machine falls on both alike.
Pair sideBySide(int ragdolls, int steps, bool sleeping) {
  engine::log::setConsoleEnabled(false);
  engine::EngineOptions options;
  options.frameRate = 50.0;  // one physics step per frame
  engine::Engine eng(options);
  engine::PhysicsSystem& physics = buildEngineScene(eng, ragdolls, sleeping);
  bench::PlainBulletRagdolls plain(ragdolls, sceneSettings(sleeping));
  constexpr int block = 50;
  double engineMicros = 0, bulletMicros = 0;
  for (int done = 0; done < steps; done += block) {
    auto start = Clock::now();
    const std::uint64_t first = physics.world().stepCount();
    while (physics.world().stepCount() - first < static_cast<std::uint64_t>(block)) eng.frame();
    engineMicros += microsSince(start, 1);
    start = Clock::now();
    for (int i = 0; i < block; ++i) plain.step();
    bulletMicros += microsSince(start, 1);
  }
  const int done = (steps + block - 1) / block * block;
  return {{engineMicros / done, physics.world().awakeBodyCount()}, {bulletMicros / done, plain.awakeBodies()}};
}

}  // namespace

int main(int argc, char** argv) {
  // `--own N...`: only the engine's own work, at those sizes (for a profiler).
  if (argc > 1 && std::string(argv[1]) == "--own") {
    for (int i = 2; i < argc; ++i) {
      const int ragdolls = std::max(1, std::atoi(argv[i]));
      std::printf("%9d ragdolls: %6.1f ns per body per step\n", ragdolls, ownNanosPerBodyStep(ragdolls, 600));
    }
    return 0;
  }
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const int bodiesPerRagdoll = static_cast<int>(engine::humanoidRagdoll().parts.size());
  std::printf(
      "ragdolls of %d capsules on a floor, %d steps at 50 Hz (median of 3 runs, engine and Bullet\n"
      "side by side in blocks of 50 steps)\n",
      bodiesPerRagdoll, steps);
  std::vector<int> sizes = {1, 10, 50, 100};
  // The engine's own work is also followed up to crowds the game never has, where memory, not
  // instructions, decides it.
  std::vector<int> ownSizes = {1, 10, 50, 100, 200, 500};
  if (argc > 2) {
    sizes.clear();
    for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
    ownSizes = sizes;
  }
  for (bool sleeping : {true, false}) {
    std::printf("\n%s\n", sleeping ? "sleeping on (as shipped)" : "kept awake (sleeping off in both)");
    std::printf("%9s %15s %15s %7s %17s\n", "ragdolls", "engine us/step", "bullet us/step", "ratio",
                "awake at end e/b");
    for (int size : sizes) {
      std::vector<Pair> pairs;
      for (int i = 0; i < 3; ++i) pairs.push_back(sideBySide(size, steps, sleeping));
      std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.ratio() < b.ratio(); });
      const Run engineRun = pairs[1].engine, bulletRun = pairs[1].bullet;
      const double ratio = pairs[1].ratio();
      std::printf("%9d %15.1f %15.1f %7.3f %11d/%d\n", size, engineRun.microsPerStep, bulletRun.microsPerStep, ratio,
                  engineRun.awakeAtEnd, bulletRun.awakeAtEnd);
      const std::string key = std::string("physics.") + (sleeping ? "shipped." : "awake.") + std::to_string(size);
      figure(key + ".engine_us", engineRun.microsPerStep);
      figure(key + ".bullet_us", bulletRun.microsPerStep);
      figure(key + ".ratio", ratio);
    }
  }
  std::printf("\nengine's own work (frames minus bare world steps, same scene, all awake)\n");
  for (int ragdolls : ownSizes) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) best = std::min(best, ownNanosPerBodyStep(ragdolls, steps));
    std::printf("%9d ragdolls: %6.1f ns per body per step\n", ragdolls, best);
    figure("physics.own_ns." + std::to_string(ragdolls), best);
  }
  return 0;
}
