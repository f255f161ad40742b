#pragma once
// The size in pixels of what the game draws to: the window's drawable, the offscreen picture, or
// the nominal screen of a headless run (pointer positions and cameras use it alike).
#include <glm/vec2.hpp>

#include "engine/core/System.h"

namespace engine {

class Engine;

class Screen : public System {
 public:
  static constexpr glm::ivec2 kDefaultSize{1280, 720};

  explicit Screen(glm::ivec2 size = kDefaultSize) : size_(size) {}
  glm::ivec2 size() const { return size_; }
  void setSize(glm::ivec2 size) { size_ = size; }

  // The engine's screen size, or kDefaultSize when no Screen is installed (bare test engines).
  static glm::ivec2 sizeOf(Engine& engine);

 private:
  glm::ivec2 size_;
};

}  // namespace engine
