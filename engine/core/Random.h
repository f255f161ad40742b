#pragma once
// The one seedable source of every random draw the system makes; a seed gives a reproducible run.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t seed) { gen_.seed(seed); }
  // Uniform in the closed range [a, b].
  float range(float a, float b);
  // Uniform in [a, b); a when b <= a.
  int range(int a, int b);
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
