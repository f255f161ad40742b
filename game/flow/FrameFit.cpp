#include "game/flow/FrameFit.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The camera offsets (in the camera's own axes) that keep every point in its window along one axis,
// for a camera pulled `back` along its forward axis: an interval, empty when low > high.
struct Span {
  float low = -std::numeric_limits<float>::infinity();
  float high = std::numeric_limits<float>::infinity();
  bool empty() const { return low > high; }
  float middle() const { return 0.5f * (low + high); }
};

struct Local {
  engine::Vec3 p;  // the point in the camera's axes, seen from the origin
  float radius;
  FrameWindow window;
};

// A point at local (x, z) seen from offset s and pulled back by d is at depth z + d; it is inside
// [a, b] (tangent units) when a (z + d) + r <= x - s <= b (z + d) - r.
Span spanAlong(const std::vector<Local>& points, float back, bool vertical, float tangent) {
  Span span;
  for (const Local& l : points) {
    const float depth = l.p.z + back;
    const float x = vertical ? l.p.y : l.p.x;
    const float a = (vertical ? l.window.bottom : l.window.left) * tangent * depth;
    const float b = (vertical ? l.window.top : l.window.right) * tangent * depth;
    span.low = std::max(span.low, x - b + l.radius);
    span.high = std::min(span.high, x - a - l.radius);
  }
  return span;
}

}  // namespace

std::optional<engine::Vec3> fitFrame(const std::vector<FramePoint>& points, const FrameLens& lens) {
  if (points.empty()) return std::nullopt;
  const engine::Quat toLocal = glm::inverse(lens.rotation);
  std::vector<Local> local;
  local.reserve(points.size());
  float closest = -std::numeric_limits<float>::infinity();
  for (const FramePoint& p : points) {
    local.push_back({toLocal * p.position, p.radius, p.window});
    // The camera must stand at least `nearest` (plus the point's size) behind every point.
    closest = std::max(closest, lens.nearest + p.radius - local.back().p.z);
  }
  auto fits = [&](float back) {
    return !spanAlong(local, back, false, lens.tanX).empty() && !spanAlong(local, back, true, lens.tanY).empty();
  };
  // Pulling back only widens every window's reach, so the nearest distance that fits is found by
  // halving; 1 km is farther than any level reaches.
  float low = closest, high = closest + 1000.0f;
  if (fits(low)) {
    high = low;
  } else if (fits(high)) {
    for (int i = 0; i < 60 && high - low > 1e-4f; ++i) {
      const float mid = 0.5f * (low + high);
      (fits(mid) ? high : low) = mid;
    }
  }
  const Span x = spanAlong(local, high, false, lens.tanX);
  const Span y = spanAlong(local, high, true, lens.tanY);
  // An unmet window (no span) centres on what there is rather than give up.
  auto pick = [](const Span& s) { return s.empty() ? 0.5f * (s.low + s.high) : s.middle(); };
  const engine::Vec3 offset(pick(x), pick(y), -high);
  return lens.rotation * offset;
}

}  // namespace game
