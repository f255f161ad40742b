#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1).

namespace services {

enum class Ease {
  Linear,
  OutExpo,  // fast at first, slowing toward the end: 1 - 2^(-10 t)
  InOutQuad,
};

float ease(Ease curve, float t);

}  // namespace services
