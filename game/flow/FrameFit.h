#pragma once
// The camera position that shows a set of points inside a window of the screen, as large as they
// can be, for a camera that keeps its rotation and its lens. The rule behind the level framing
// (CameraFraming.h), kept apart so that it can be checked without a scene.
//
// Windows are in normalised device coordinates (-1..1 from the bottom-left corner to the top-right).
// Each point carries the window it must fall in: the level's enemies fill the play area, the fist
// at rest stays in its lower part.
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct FrameWindow {
  float left = -1.0f, right = 1.0f, bottom = -1.0f, top = 1.0f;
};

struct FramePoint {
  engine::Vec3 position{0.0f};
  float radius = 0.0f;  // kept clear of the window's edges
  FrameWindow window;
};

struct FrameLens {
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Half-extents of the view at distance 1 (the tangents of half the field of view).
  float tanX = 1.0f, tanY = 1.0f;
  float nearest = 1.0f;  // no point comes closer to the camera than this along its axis
};

// The camera position, or none when `points` is empty. Where the windows cannot all be met at once
// the points are framed as well as the lens allows from the farthest distance searched.
std::optional<engine::Vec3> fitFrame(const std::vector<FramePoint>& points, const FrameLens& lens);

}  // namespace game
