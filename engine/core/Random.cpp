#include "engine/core/Random.h"

namespace engine {

float Random::range(float a, float b) {
  if (b < a) std::swap(a, b);
  // 24 random bits over [0, 2^24] inclusive so both ends can come up, and the draw does not
  // depend on the standard library's distribution implementation.
  const std::uint64_t bits = gen_() % ((1ull << 24) + 1);
  const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return a + (b - a) * t;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(a + static_cast<std::int64_t>(gen_() % span));
}

}  // namespace engine
