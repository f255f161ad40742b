#pragma once
// Which of the 32 physics layers collide with which: symmetric, everything collides by default.
// Applies to contacts, triggers and nothing else (ray casts use their own layer mask).

#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
 public:
  static constexpr int layerCount = 32;

  LayerMatrix() { masks_.fill(~std::uint32_t{0}); }

  bool collides(int a, int b) const;
  void setCollides(int a, int b, bool collide);

  friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

 private:
  std::array<std::uint32_t, layerCount> masks_{};
};

}  // namespace engine
