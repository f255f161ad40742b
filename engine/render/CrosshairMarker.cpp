/*
 * Adds one flat mesh, turned towards the camera, to the frame's draw list on each collect. The
 * geometry is built on first use and shared by every marker; position, size and colour travel in
 * the draw item, so markers can differ without meshes of their own.
 */
#include "engine/render/CrosshairMarker.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(CrosshairMarker)

namespace {

// A flat ring of unit diameter in the xy plane, with four ticks pointing inward.
std::shared_ptr<const Mesh> markerMesh() {
  static const std::shared_ptr<const Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    constexpr int kSegments = 40;
    constexpr float kOuter = 0.5f, kInner = 0.4f;
    // Runs one step past the last segment, giving 41 vertex pairs: the final pair repeats the
    // first position, so segment 39 can use vertices 78 to 81 without wrapping its indices.
    for (int i = 0; i <= kSegments; ++i) {
      const float a = 6.2831853f * i / kSegments;
      const glm::vec3 dir(std::cos(a), std::sin(a), 0.0f);
      m->vertices.push_back({dir * kOuter, {0, 0, -1}, 0, 0});
      m->vertices.push_back({dir * kInner, {0, 0, -1}, 0, 0});
    }
    for (int i = 0; i < kSegments; ++i) {
      const auto b = static_cast<std::uint32_t>(2 * i);
      m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    MeshBuilder builder(*m);
    builder.quad({0.0f, 0.3f, 0.0f}, {0.06f, 0, 0}, {0, 0.22f, 0}, 0);
    builder.quad({0.0f, -0.3f, 0.0f}, {0.06f, 0, 0}, {0, 0.22f, 0}, 0);
    builder.quad({0.3f, 0.0f, 0.0f}, {0.22f, 0, 0}, {0, 0.06f, 0}, 0);
    builder.quad({-0.3f, 0.0f, 0.0f}, {0.22f, 0, 0}, {0, 0.06f, 0}, 0);
    builder.quad({0.0f, 0.0f, 0.0f}, {0.05f, 0, 0}, {0, 0.05f, 0}, 0);
    return std::shared_ptr<const Mesh>(std::move(m));
  }();
  return mesh;
}

}  // namespace

void CrosshairMarker::collect(DrawContext& context) {
  const glm::vec3 p = transform().position();
  const glm::vec3 away = p - context.cameraPosition;
  // Local +z points away from the camera, which turns the mesh's -z normals towards it. Using the
  // camera's own up keeps the ticks upright on screen when it rolls.
  const Quat facing = math::lookRotation(away, context.cameraRotation * glm::vec3(0, 1, 0));
  MeshDraw item;
  item.mesh = markerMesh();
  item.model = math::trs(p, facing, glm::vec3(size));
  item.color = color;
  item.lit = false;
  item.blend = BlendMode::Alpha;
  item.overlay = true;
  context.list.meshes.push_back(item);
}

}  // namespace engine
