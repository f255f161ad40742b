// Ragdolls on a floor, 1,000 steps at 50 Hz: once through the engine (scene objects, components,
// transform sync, contact delivery) and once in plain Bullet, in the same run. Prints per-step
// times, their ratio, the engine's own cost per body per step, and how many bodies fell asleep.
// Run: build/bench/physics/bench_physics [steps]   (a Release build gives the meaningful figures)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "PlainBulletRagdolls.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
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

// The best of a few runs: the machine is shared, and the quickest run is the least disturbed.
Run best(int repeats, const std::function<Run()>& once)
{
    Run result = once();
    for (int i = 1; i < repeats; ++i) {
        Run r = once();
        if (r.microsPerStep < result.microsPerStep)
            result = r;
    }
    return result;
}

double microsSince(Clock::time_point start, int steps)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / steps;
}

// Sleeping as the settings have it, or never (every body awake for the whole run: the steadiest
// comparison of per-step costs).
engine::PhysicsSettings sceneSettings(bool sleeping)
{
    engine::PhysicsSettings s;
    if (!sleeping)
        s.sleepLinearSpeed = s.sleepAngularSpeed = 0.0f;
    return s;
}

engine::PhysicsSystem& buildEngineScene(engine::Engine& eng, int ragdolls, bool sleeping)
{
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

// The engine's own work, measured in one scene: blocks of engine frames (one step each) alternate
// with blocks of bare world steps, every body awake, so both see the same kind of scene.
double ownNanosPerBodyStep(int ragdolls, int steps)
{
    engine::EngineOptions options;
    options.frameRate = 50.0;
    engine::Engine eng(options);
    engine::PhysicsSystem& physics = buildEngineScene(eng, ragdolls, /*sleeping=*/false);
    constexpr int block = 20;
    double framed = 0, bare = 0;
    int framedSteps = 0, bareSteps = 0;
    for (int done = 0; done < steps; done += 2 * block) {
        auto start = Clock::now();
        std::uint64_t first = physics.world().stepCount();
        while (physics.world().stepCount() - first < block)
            eng.frame();
        framed += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        framedSteps += block;
        start = Clock::now();
        for (int i = 0; i < block; ++i)
            physics.world().step();
        bare += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bareSteps += block;
    }
    int bodies = ragdolls * static_cast<int>(engine::humanoidRagdoll().parts.size());
    return (framed / framedSteps - bare / bareSteps) / bodies;
}

Run throughEngine(int ragdolls, int steps, bool sleeping)
{
    engine::log::setConsoleEnabled(false);
    engine::EngineOptions options;
    options.frameRate = 50.0; // one physics step per frame
    engine::Engine eng(options);
    engine::PhysicsSystem& physics = buildEngineScene(eng, ragdolls, sleeping);
    auto start = Clock::now();
    std::uint64_t first = physics.world().stepCount();
    while (physics.world().stepCount() - first < static_cast<std::uint64_t>(steps))
        eng.frame();
    return {microsSince(start, steps), physics.world().awakeBodyCount()};
}

Run plainBullet(int ragdolls, int steps, bool sleeping)
{
    bench::PlainBulletRagdolls scene(ragdolls, sceneSettings(sleeping));
    auto start = Clock::now();
    for (int i = 0; i < steps; ++i)
        scene.step();
    return {microsSince(start, steps), scene.awakeBodies()};
}

} // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int bodiesPerRagdoll = static_cast<int>(engine::humanoidRagdoll().parts.size());
    std::printf("ragdolls of %d capsules on a floor, %d steps at 50 Hz (best of 5 runs)\n", bodiesPerRagdoll, steps);
    const int sizes[] = {1, 10, 50};
    for (bool sleeping : {true, false}) {
        std::printf("\n%s\n", sleeping ? "sleeping on (as shipped)" : "kept awake (sleeping off in both)");
        std::printf("%9s %15s %15s %7s %17s\n", "ragdolls", "engine us/step", "bullet us/step", "ratio", "awake at end e/b");
        Run engineRuns[3], bulletRuns[3];
        for (int i = 0; i < 3; ++i) {
            engineRuns[i] = best(5, [&] { return throughEngine(sizes[i], steps, sleeping); });
            bulletRuns[i] = best(5, [&] { return plainBullet(sizes[i], steps, sleeping); });
            std::printf("%9d %15.1f %15.1f %7.3f %11d/%d\n", sizes[i], engineRuns[i].microsPerStep,
                        bulletRuns[i].microsPerStep, engineRuns[i].microsPerStep / bulletRuns[i].microsPerStep,
                        engineRuns[i].awakeAtEnd, bulletRuns[i].awakeAtEnd);
        }
    }
    std::printf("\nengine's own work (frames minus bare world steps, same scene, all awake)\n");
    for (int ragdolls : sizes) {
        double best = 1e300;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, ownNanosPerBodyStep(ragdolls, steps));
        std::printf("%9d ragdolls: %6.1f ns per body per step\n", ragdolls, best);
    }
    return 0;
}
