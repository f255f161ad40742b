/*
 * Builds triangle geometry by appending vertices and indices to a mesh. Indices are offset by the
 * vertices already present, so several shapes can share one mesh without disturbing each other.
 * Round shapes are swept in equal angle steps, with rows of vertices joined by pairs of triangles.
 * Mesh::primitive runs the same builder once to make the shared unit shapes.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Atomic, so meshes constructed on different threads still get different ids.
std::atomic<std::uint64_t> nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Any two unit vectors perpendicular to axis and to each other.
void basis(glm::vec3 axis, glm::vec3& u, glm::vec3& v) {
  // Crossing a nearly vertical axis with y would give almost zero, so x steps in there. The result
  // u, v, axis is right-handed (axis z gives u = x, v = y), and the winding of the shapes relies
  // on that.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

// Must follow the order of PrimitiveType, since names and values are converted by index.
constexpr std::array<const char*, 6> kPrimitiveNames{"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

}  // namespace

std::span<const char* const> enumNames(PrimitiveType) { return kPrimitiveNames; }

const char* toString(PrimitiveType type) { return kPrimitiveNames[static_cast<int>(type)]; }

// The match is case-sensitive, and out is left untouched when nothing matches.
bool primitiveFromString(const char* name, PrimitiveType& out) {
  for (std::size_t i = 0; i < kPrimitiveNames.size(); ++i) {
    if (std::strcmp(name, kPrimitiveNames[i]) == 0) {
      out = static_cast<PrimitiveType>(i);
      return true;
    }
  }
  return false;
}

Mesh::Mesh() : id_(nextMeshId++) {}

std::uint32_t MeshBuilder::add(glm::vec3 p, glm::vec3 n, int bone, float thin) {
  mesh_.vertices.push_back({p, n, static_cast<float>(bone), thin});
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

// Each half ends or starts with an equator row, one at a and one at b, and the strip joining them
// is the straight wall. With segments 20 there are 10 rings per half, so 22 rows of 21 vertices.
// Fewer than 2 segments would leave zero rings to divide by.
void MeshBuilder::capsule(glm::vec3 a, glm::vec3 b, float radius, int bone, float thinScale, int segments) {
  glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  // Coincident ends have no direction, so y stands in and the capsule becomes a sphere.
  axis = length > 1e-6f ? axis / length : glm::vec3(0, 1, 0);
  glm::vec3 u, v;
  basis(axis, u, v);
  const int rings = segments / 2;  // per hemisphere
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  const float thin = radius * thinScale;
  // Rows from the a-end pole to the b-end pole; the two hemispheres share the cylinder between them.
  int rows = 0;
  for (int half = 0; half < 2; ++half) {
    for (int r = 0; r <= rings; ++r) {
      const float phi = half == 0 ? -kPi / 2 + kPi / 2 * r / rings : kPi / 2 * r / rings;
      const glm::vec3 centre = half == 0 ? a : b;
      // The last column repeats the first one's position, which closes the seam without wrapping
      // indices.
      for (int s = 0; s <= segments; ++s) {
        const float theta = 2 * kPi * s / segments;
        const glm::vec3 radial = std::cos(theta) * u + std::sin(theta) * v;
        const glm::vec3 n = std::cos(phi) * radial + std::sin(phi) * axis;
        add(centre + n * radius, n, bone, thin);
      }
      ++rows;
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      mesh_.indices.insert(mesh_.indices.end(), {i0, i1, i2, i1, i3, i2});
    }
  }
}

void MeshBuilder::sphere(glm::vec3 center, float radius, int bone, float thinScale, int segments) {
  const int rings = segments / 2;
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float phi = -kPi / 2 + kPi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * s / segments;
      const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
      add(center + n * radius, n, bone, radius * thinScale);
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      // The angle here turns from x toward z, the opposite way round y to basis, so the corner
      // order differs from capsule to stay counter-clockwise outside.
      mesh_.indices.insert(mesh_.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
  }
}

void MeshBuilder::cylinder(glm::vec3 a, glm::vec3 b, float radius, int bone, int segments) {
  glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  axis = length > 1e-6f ? axis / length : glm::vec3(0, 1, 0);
  glm::vec3 u, v;
  basis(axis, u, v);
  const auto side = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2 * kPi * s / segments;
    const glm::vec3 n = std::cos(theta) * u + std::sin(theta) * v;
    add(a + n * radius, n, bone, 0);
    add(b + n * radius, n, bone, 0);
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t i0 = side + 2 * s, i1 = i0 + 1, i2 = i0 + 2, i3 = i0 + 3;
    mesh_.indices.insert(mesh_.indices.end(), {i0, i2, i1, i2, i3, i1});
  }
  // Caps get their own rim vertices because their normals run along the axis; sharing the side's
  // would smear the shading over the edge.
  for (int cap = 0; cap < 2; ++cap) {
    const glm::vec3 centre = cap == 0 ? a : b;
    const glm::vec3 n = cap == 0 ? -axis : axis;
    const std::uint32_t mid = add(centre, n, bone, 0);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * s / segments;
      add(centre + (std::cos(theta) * u + std::sin(theta) * v) * radius, n, bone, 0);
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t next = mid + 1 + s, after = mid + 2 + s;
      // Seen from outside, the circle at a runs the other way round, so two corners swap.
      if (cap == 0) {
        mesh_.indices.insert(mesh_.indices.end(), {mid, after, next});
      } else {
        mesh_.indices.insert(mesh_.indices.end(), {mid, next, after});
      }
    }
  }
}

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, int bone) {
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    glm::vec3 u, v;
    basis(n, u, v);
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // n, u and v lie along the coordinate axes, so the per-component product lands on the half
    // size: size (2, 4, 6), face +x, first corner gives (1, -2, 3).
    for (const auto& c : corners) add(center + (n + c[0] * u + c[1] * v) * h, n, bone, 0);
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void MeshBuilder::quad(glm::vec3 center, glm::vec3 right, glm::vec3 up, int bone) {
  // With right = x and up = y the normal is -z, while the triangles below are counter-clockwise
  // seen from +z. Parallel or zero edges have no usable normal.
  const glm::vec3 n = glm::normalize(glm::cross(up, right));
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  add(center - right * 0.5f - up * 0.5f, n, bone, 0);
  add(center + right * 0.5f - up * 0.5f, n, bone, 0);
  add(center + right * 0.5f + up * 0.5f, n, bone, 0);
  add(center - right * 0.5f + up * 0.5f, n, bone, 0);
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<const Mesh> Mesh::primitive(PrimitiveType type) {
  // Built once on first use and shared by all callers, so each shape keeps one id. The slots must
  // match the order of PrimitiveType.
  static const std::array<std::shared_ptr<const Mesh>, 6> meshes = [] {
    std::array<std::shared_ptr<const Mesh>, 6> out;
    auto make = [](auto fill) {
      auto m = std::make_shared<Mesh>();
      MeshBuilder b(*m);
      fill(b);
      return m;
    };
    auto solid = [&](auto fill) {
      std::shared_ptr<Mesh> m = make(fill);
      m->closed = true;
      return m;
    };
    out[0] = solid([](MeshBuilder& b) { b.box({0, 0, 0}, {1, 1, 1}, 0); });
    out[1] = solid([](MeshBuilder& b) { b.sphere({0, 0, 0}, 0.5f, 0, 0.0f, 24); });
    out[2] = solid([](MeshBuilder& b) { b.capsule({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 0, 0.0f, 20); });
    out[3] = solid([](MeshBuilder& b) { b.cylinder({0, -1, 0}, {0, 1, 0}, 0.5f, 0, 24); });
    // The two flat shapes are not marked closed: skipping faces turned away would hide them from
    // one side.
    out[4] = make([](MeshBuilder& b) { b.quad({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, 0); });
    out[5] = make([](MeshBuilder& b) { b.quad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0); });
    return out;
  }();
  return meshes[static_cast<int>(type)];
}

}  // namespace engine
