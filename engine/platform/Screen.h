#pragma once
// The size in pixels of what the game draws to: the window's drawable, the offscreen picture, or
// the nominal screen of a headless run (pointer positions and cameras use it alike), and its safe
// area: the part no notch, camera cut-out, rounded corner or system bar covers.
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
  bool landscape() const { return size_.x > size_.y; }

  // Pixels kept clear at each edge; the UI lays its canvases out inside them. Set by the device
  // (the browser's safe-area insets on the web) or by `--safe-area` for tests; none by default.
  struct Insets {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
  };
  const Insets& safeInsets() const { return insets_; }
  void setSafeInsets(Insets insets) { insets_ = insets; }
  // The safe area in pixels, origin bottom-left: min and max corners.
  glm::ivec2 safeMin() const { return {insets_.left, insets_.bottom}; }
  glm::ivec2 safeMax() const { return {size_.x - insets_.right, size_.y - insets_.top}; }

  // The engine's screen size, or kDefaultSize when no Screen is installed (bare test engines).
  static glm::ivec2 sizeOf(Engine& engine);
  // The engine's safe insets, none when no Screen is installed.
  static Insets safeInsetsOf(Engine& engine);

 private:
  glm::ivec2 size_;
  Insets insets_;
};

}  // namespace engine
