/*
 * Scales 320x50 to the width, then clamps: 480 gives 75, 1000 gives 90.
 */
#include "services/ads/AdaptiveBanner.h"

#include <algorithm>
#include <cmath>

namespace services {

float anchoredAdaptiveHeight(float widthPoints) {
  return std::clamp(std::round(widthPoints * 50.0f / 320.0f), 50.0f, 90.0f);
}

}  // namespace services
