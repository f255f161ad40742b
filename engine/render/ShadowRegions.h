#pragma once
// Where on screen the light's shadow can fall. A receiver pixel outside every caster's shadow is
// lit whatever the depth map holds, so the renderer reads the map only inside these rectangles;
// on a software rasteriser the four lookups are most of the ground's cost.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace engine {

class Mesh;
struct MeshDraw;

// A box in world space, metres.
struct WorldBox {
  glm::vec3 lo{0.0f}, hi{0.0f};
};

// How far a mesh reaches: its box in its own space, and for skinned meshes how far any vertex of
// each bone lies from the bone's origin (blend shape 0 included at full weight).
struct MeshReach {
  glm::vec3 lo{0.0f}, hi{0.0f};
  std::vector<float> boneReach;
};
MeshReach reachOf(const Mesh& mesh);

// The world box holding everything of a drawn mesh (`bones` are the frame's bone matrices).
WorldBox worldBoxOf(const MeshReach& reach, const MeshDraw& item, std::span<const glm::mat4> bones);

// Rectangles of the viewport (pixels from the bottom-left: x, y, width, height) holding every point
// at or above `floorY` that lies in the shadow of one of `casters` (each grown by `margin` metres
// for the soft edge) under a light travelling along `lightDirection`; with `onTheFloor`, only the
// points on the floor itself (a flat receiver there, the ground), which is much less of the screen
// than the casters and everything below them. Rectangles that nearly hold one another are merged,
// and more until there are at most `maxRectangles`; others may overlap. A caster whose shadow
// reaches behind the camera gives the whole viewport; a light that does not travel downwards gives
// it too.
std::vector<glm::ivec4> shadowRectangles(std::span<const WorldBox> casters, glm::vec3 lightDirection, float floorY,
                                         const glm::mat4& viewProjection, glm::ivec2 viewport, float margin,
                                         std::size_t maxRectangles, bool onTheFloor = false);

}  // namespace engine
