#pragma once
// The size in pixels of what the game draws to: the window's drawable, the offscreen picture, or
// the nominal screen of a headless run (pointer positions and cameras use it alike), and its safe
// area: the part no notch, camera cut-out, rounded corner or system bar covers.
#include <glm/vec2.hpp>

#include "engine/core/System.h"

namespace engine {

class Engine;

// Pixels at each edge of the screen that a notch, rounded corners or the system's bars cover. The
// interface is laid out inside them; the scene is still drawn over the whole screen.
struct SafeInsets {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  bool operator==(const SafeInsets&) const = default;
};

class Screen : public System {
 public:
  static constexpr glm::ivec2 kDefaultSize{1280, 720};

  explicit Screen(glm::ivec2 size = kDefaultSize) : size_(size) {}
  glm::ivec2 size() const { return size_; }
  void setSize(glm::ivec2 size) { size_ = size; }
  bool landscape() const { return size_.x > size_.y; }

  // Pixels kept clear at each edge; the UI lays its canvases out inside them. Set by the device
  // (the browser's safe-area insets on the web) or by `--safe-area` for tests; none by default.
  using Insets = SafeInsets;
  const Insets& safeInsets() const { return insets_; }
  void setSafeInsets(Insets insets) { insets_ = insets; }
  // The safe area in pixels, origin bottom-left: min and max corners.
  glm::ivec2 safeMin() const { return glm::ivec2(glm::vec2(insets_.left, insets_.bottom)); }
  glm::ivec2 safeMax() const { return size_ - glm::ivec2(glm::vec2(insets_.right, insets_.top)); }

  // The engine's screen size, or kDefaultSize when no Screen is installed (bare test engines).
  static glm::ivec2 sizeOf(Engine& engine);
  // The engine's safe insets, none when no Screen is installed.
  static Insets safeInsetsOf(Engine& engine);

 private:
  glm::ivec2 size_;
  Insets insets_;
};

}  // namespace engine
