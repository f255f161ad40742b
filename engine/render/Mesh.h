#pragma once
// Triangle meshes on the CPU side: the primitive shapes (sizes as content authors expect them)
// and a builder for composite bodies. Meshes are immutable once built; the renderer uploads each
// once and keeps it by id.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// Box 1 x 1 x 1; Sphere diameter 1; Capsule and Cylinder radius 0.5, height 2 along y;
// Plane 10 x 10 facing +y; Quad 1 x 1 facing -z.
enum class PrimitiveType : int { Box, Sphere, Capsule, Cylinder, Plane, Quad };
const char* toString(PrimitiveType type);
bool primitiveFromString(const char* name, PrimitiveType& out);
// Names for content files ("Box", "Sphere", ...).
std::span<const char* const> enumNames(PrimitiveType);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float bone = 0.0f;  // index of the bone (skinned meshes) that moves this vertex
  float thin = 0.0f;  // how far blend shape 0 moves it along its normal at weight 100
};

class Mesh {
 public:
  Mesh();
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  // Every triangle is wound counter-clockwise seen from outside and the surface has no opening, so
  // the renderer may skip the faces turned away from the eye (half the triangles of a solid body).
  bool closed = false;
  std::uint64_t id() const { return id_; }

  static std::shared_ptr<const Mesh> primitive(PrimitiveType type);

 private:
  std::uint64_t id_;
};

// Appends shapes to a mesh, each bound to one bone. Capsules, spheres, cylinders and boxes are
// closed and wound counter-clockwise seen from outside; a quad is seen from both sides.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}
  // Rounded segment from a to b. thinScale: fraction of the radius blend shape 0 takes away at weight -100.
  void capsule(glm::vec3 a, glm::vec3 b, float radius, int bone, float thinScale = 0.0f, int segments = 14);
  void sphere(glm::vec3 center, float radius, int bone, float thinScale = 0.0f, int segments = 16);
  void cylinder(glm::vec3 a, glm::vec3 b, float radius, int bone, int segments = 16);
  void box(glm::vec3 center, glm::vec3 size, int bone);
  void quad(glm::vec3 center, glm::vec3 right, glm::vec3 up, int bone);  // two-sided thin quad facing -z-ish

 private:
  std::uint32_t add(glm::vec3 p, glm::vec3 n, int bone, float thin);
  Mesh& mesh_;
};

}  // namespace engine
