#pragma once
// A headless engine with the platform systems, and a shared offscreen GL platform for the tests
// that look at pixels (skipped with a message when no offscreen GL is available).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/OffscreenPlatform.h"

namespace rendertest {

// Counts pixels for which `match` holds inside [x0, x1) x [y0, y1) (y from the top).
template <class F>
int countPixels(const engine::Bitmap& b, F match, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = b.width;
  if (y1 < 0) y1 = b.height;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (match(b.pixel(x, y))) ++n;
  return n;
}

// Set LONGARM_RENDER_SHOTS to a folder to keep the pictures the tests look at.
inline void keepShot(const engine::Bitmap& b, const std::string& name) {
  if (const char* dir = std::getenv("LONGARM_RENDER_SHOTS")) b.writePng(std::string(dir) + "/" + name + ".png");
}

class HeadlessEngine : public testing::Test {
 protected:
  void SetUp() override { engine::log::setConsoleEnabled(false); }
  engine::Engine eng;
  engine::Screen& screen = eng.addSystem<engine::Screen>(glm::ivec2(1280, 720));
  engine::Input& input = eng.addSystem<engine::Input>(&eng, nullptr);
  engine::UiSystem& ui = eng.addSystem<engine::UiSystem>(eng);
};

// An engine drawing into the shared offscreen platform.
class OffscreenEngine : public testing::Test {
 protected:
  void SetUp() override {
    engine::log::setConsoleEnabled(false);
    std::string why;
    platform = offscreenPlatform({320, 240}, &why);
    if (!platform) GTEST_SKIP() << "offscreen GL is not available here: " << why;
    eng.addSystem<engine::Screen>(platform->drawableSize());
    ui = &eng.addSystem<engine::UiSystem>(eng);
    render = &eng.addSystem<engine::RenderSystem>(eng, *platform);
    render->addOverlay(*ui);
    if (!render->active()) GTEST_SKIP() << "the renderer did not start on this GL context";
  }
  void TearDown() override {
    if (render && ui) render->removeOverlay(*ui);
  }
  engine::Engine eng;
  engine::Platform* platform = nullptr;
  engine::UiSystem* ui = nullptr;
  engine::RenderSystem* render = nullptr;
};

}  // namespace rendertest
