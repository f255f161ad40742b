#pragma once
// Height of an anchored adaptive banner for a width, shared by every SDK sandbox: the 320x50 aspect,
// kept between 50 and 90 points.

namespace services {

float anchoredAdaptiveHeight(float widthPoints);

}  // namespace services
