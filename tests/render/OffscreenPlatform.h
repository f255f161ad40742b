#pragma once
// One offscreen GL platform per test program, made on first use at the size first asked for; null
// with the reason in `whyNot` where this machine has no offscreen GL.
#include <cassert>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace rendertest {

inline engine::Platform* offscreenPlatform(glm::ivec2 size, std::string* whyNot) {
  static std::unique_ptr<engine::Platform> platform;
  static std::string error;
  static glm::ivec2 madeAt;
  static bool tried = false;
  if (!tried) {
    tried = true;
    madeAt = size;
    engine::PlatformOptions options;
    options.mode = engine::RunMode::Offscreen;
    options.width = size.x;
    options.height = size.y;
    options.audio = false;
    auto result = engine::createPlatform(options);
    platform = std::move(result.platform);
    error = result.error;
  }
  assert(madeAt == size && "one test program asked for two offscreen sizes; the platform is shared");
  if (whyNot) *whyNot = error;
  return platform.get();
}

}  // namespace rendertest
