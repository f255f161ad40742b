// Rendering costs, as figures (no pass or fail). Every timed frame ends with a wait for the GPU
// (glFinish), so what is measured is the frame drawn, not the frame queued.
//   1. the showcase frame (15 stickmen, floor, sky, effects, UI) at 1280x720 offscreen, against the
//      same triangles drawn by a minimal GL program in the same context, in alternating blocks;
//   2. the same with one stickman (the cost every frame pays whatever is in it);
//   3. headless frames with renderer components present against the same objects without them;
//   4. the heaviest level of the game with shadows on and off, and without anti-aliasing, against a
//      minimal GL frame (LevelFrames.h);
// Lines starting with "@figure" are read by scripts/bench.sh.
// Run: build/bench/render/bench_render [--screenshot FILE]
// Start-up to the first frame: bench/startup.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LevelFrames.h"
#include "MinimalGlScene.h"
#include "Showcase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"

namespace {

using Clock = std::chrono::steady_clock;
double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void figure(const char* key, double value) { std::printf("@figure %s %.6g\n", key, value); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::unique_ptr<engine::App> offscreenApp() {
  engine::AppOptions options;
  options.platform.mode = engine::RunMode::Offscreen;
  options.platform.audio = false;
  std::string error;
  auto app = engine::App::create(options, &error);
  if (!app) std::printf("offscreen app failed: %s\n", error.c_str());
  return app;
}

struct FramePair {
  double engineMs = 0, minimalMs = 0;
  std::size_t meshes = 0, ui = 0, triangles = 0;
  std::string renderer;
};

// Blocks of engine frames alternate with blocks of the minimal program's frames; each block's mean
// frame is kept and the medians compared, so both sides see the same moments of a shared machine.
FramePair engineAgainstMinimal(int stickmen, const std::string& screenshot) {
  FramePair result;
  auto app = offscreenApp();
  if (!app) return result;
  renderbench::buildShowcase(app->engine(), {stickmen, true});
  result.renderer = renderbench::glRendererName();
  for (int i = 0; i < 20; ++i) {
    app->engine().frame();
    renderbench::finishGpu();
  }
  const engine::DrawList& list = app->renderer().lastDrawList();
  result.meshes = list.meshes.size();
  result.ui = list.ui.size();
  if (!screenshot.empty()) {
    app->renderer().requestScreenshot(screenshot);
    app->engine().frame();
  }
  renderbench::MinimalGlScene minimal(list);
  result.triangles = minimal.triangles();
  for (int i = 0; i < 10; ++i) minimal.drawAndFinish(1280, 720);
  constexpr int kBlocks = 12, kBlock = 20;
  std::vector<double> engineBlocks, minimalBlocks;
  for (int b = 0; b < kBlocks; ++b) {
    auto start = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      app->engine().frame();
      renderbench::finishGpu();
    }
    engineBlocks.push_back(millisSince(start) / kBlock);
    start = Clock::now();
    for (int i = 0; i < kBlock; ++i) minimal.drawAndFinish(1280, 720);
    minimalBlocks.push_back(millisSince(start) / kBlock);
  }
  result.engineMs = median(engineBlocks);
  result.minimalMs = median(minimalBlocks);
  return result;
}

double headlessFrameMicros(bool renderers, int frames) {
  engine::AppOptions options;
  options.platform.mode = engine::RunMode::Headless;
  options.platform.audio = false;
  std::string error;
  auto app = engine::App::create(options, &error);
  if (!app) return -1;
  renderbench::buildShowcase(app->engine(), {15, renderers});
  app->engine().runFrames(10);
  const auto start = Clock::now();
  app->engine().runFrames(frames);
  return millisSince(start) * 1e3 / frames;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--screenshot") screenshot = argv[i + 1];
  engine::log::setConsoleEnabled(false);

  const char* threads = std::getenv("LP_NUM_THREADS");
  {
    const FramePair full = engineAgainstMinimal(15, screenshot);
    if (full.engineMs <= 0) return 0;
    std::printf("GL renderer: %s%s%s\n", full.renderer.c_str(), threads ? ", LP_NUM_THREADS=" : "",
                threads ? threads : "");
    std::printf(
        "showcase frame at 1280x720, GPU waited for: %.2f ms (%zu mesh draws, %zu UI draws); minimal GL program, "
        "same %zu triangles: %.2f ms; ratio %.2f\n",
        full.engineMs, full.meshes, full.ui, full.triangles, full.minimalMs, full.engineMs / full.minimalMs);
    figure("render.frame15.engine_ms", full.engineMs);
    figure("render.frame15.minimal_ms", full.minimalMs);
    figure("render.frame15.ratio", full.engineMs / full.minimalMs);
  }
  {
    const FramePair one = engineAgainstMinimal(1, "");
    std::printf("one stickman: %.2f ms; minimal GL program, same %zu triangles: %.2f ms; ratio %.2f\n", one.engineMs,
                one.triangles, one.minimalMs, one.engineMs / one.minimalMs);
    figure("render.frame1.engine_ms", one.engineMs);
    figure("render.frame1.minimal_ms", one.minimalMs);
    figure("render.frame1.ratio", one.engineMs / one.minimalMs);
  }
  renderbench::printHeaviestLevelFrames();
  const int frames = 3000;
  const double without = headlessFrameMicros(false, frames);
  const double with = headlessFrameMicros(true, frames);
  std::printf("headless frame: %.2f us with renderers, %.2f us without, ratio %.3f\n", with, without, with / without);
  figure("render.headless.ratio", with / without);
  return 0;
}
