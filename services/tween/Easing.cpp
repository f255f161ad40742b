/*
 * Shapes progress and blends colours: a tween step passes its progress through ease, which clamps
 * it to 0..1, and hands the result to lerp, which does not clamp.
 */
#include "services/tween/Easing.h"

#include <algorithm>
#include <cmath>

#include "services/tween/Color.h"

namespace services {

float ease(Ease curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case Ease::Linear:
      return t;
    case Ease::OutExpo:
      // At t = 1 the formula alone gives 1 - 2^-10, about 0.999, so the end is returned exactly.
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutQuad:
      // The two halves meet at t = 0.5, where both formulas give 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
  }
  return t;
}

Color lerp(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace services
