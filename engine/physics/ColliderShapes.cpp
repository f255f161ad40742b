/*
 * Turns a collider definition into a Bullet shape, the shape's placement and its volume. Scale is
 * baked into the dimensions, so the resulting transform carries only position and rotation. Shape
 * and volume use the scale's magnitude, while the placement keeps its sign. Capsules get their
 * dimensions from one helper in both cases, so mass and contact shape agree.
 */
#include "engine/physics/ColliderShapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Planar shapes stand for an unbounded depth; this is deep enough for any scene and shallow
// enough to keep the broadphase bounds sane.
constexpr float planarHalfDepth = 50.0f;
constexpr float smallestExtent = 1e-4f;
constexpr float defaultMargin = 0.04f;

// Mirrored axes become positive and flattened ones get a tiny thickness: (-2, 0, 1) gives (2,
// 0.0001, 1).
glm::vec3 absScale(glm::vec3 s) { return glm::max(glm::abs(s), glm::vec3(smallestExtent)); }

float maxOf(float a, float b) { return std::max(a, b); }

// The library's convex margin is part of a box's extent; on thin boxes it must shrink with them.
void fitMargin(btBoxShape& box, const btVector3& halfExtents) {
  float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
  // A half extent of 0.02 gets a margin of 0.01; from 0.08 upward the default 0.04 applies.
  box.setMargin(std::min(defaultMargin, smallest * 0.5f));
}

std::unique_ptr<btCollisionShape> makeBox(const btVector3& halfExtents) {
  auto box = std::make_unique<btBoxShape>(halfExtents);
  fitMargin(*box, halfExtents);
  return box;
}

struct CapsuleDims {
  float radius;
  float cylinder;  // distance between the two cap centres
};

// With radius 0.5, height 2, direction 1 and scale (1, 2, 1), the radius stays 0.5, the height
// becomes 4 and the cylinder 3.
CapsuleDims capsuleDims(const ColliderDef& def) {
  glm::vec3 s = absScale(def.scale);
  int axis = std::clamp(def.direction, 0, 2);
  // The two axes across the capsule; the larger scale wins because the cross-section must stay
  // round.
  float radialScale = maxOf(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float radius = std::max(def.radius * radialScale, smallestExtent);
  float height = def.height * s[axis];
  // A capsule shorter than its two caps becomes a sphere: height 0.5 with radius 0.5 would leave
  // -0.5, so 0 is used.
  return {radius, std::max(height - 2.0f * radius, 0.0f)};
}

}  // namespace

bool isPlanarShape(ColliderShape shape) { return shape == ColliderShape::Box2D || shape == ColliderShape::Circle2D; }

std::unique_ptr<btCollisionShape> makeColliderShape(const ColliderDef& def) {
  glm::vec3 s = absScale(def.scale);
  switch (def.shape) {
    case ColliderShape::Box: {
      glm::vec3 half = glm::max(glm::abs(def.size) * s * 0.5f, glm::vec3(smallestExtent));
      return makeBox(bulletmath::toBt(half));
    }
    case ColliderShape::Sphere:
      // A sphere cannot be stretched unevenly, so the largest scale counts: radius 0.5 at scale
      // (1, 2, 3) gives 1.5.
      return std::make_unique<btSphereShape>(std::max(def.radius * std::max({s.x, s.y, s.z}), smallestExtent));
    case ColliderShape::Capsule: {
      CapsuleDims d = capsuleDims(def);
      switch (std::clamp(def.direction, 0, 2)) {
        case 0:
          return std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
        case 2:
          return std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
        default:
          return std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
      }
    }
    case ColliderShape::Floor:
      // The plane passes through its own origin; colliderShapeTransform supplies the height and
      // tilt, and the scale does not alter the plane itself.
      return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    case ColliderShape::Box2D: {
      glm::vec2 half = glm::max(glm::abs(glm::vec2(def.size)) * glm::vec2(s) * 0.5f, glm::vec2(smallestExtent));
      return makeBox(btVector3(half.x, half.y, planarHalfDepth));
    }
    case ColliderShape::Circle2D: {
      float r = std::max(def.radius * std::max(s.x, s.y), smallestExtent);
      // Takes half extents: the radius across x and y, the half depth along z. The object's z
      // scale plays no part.
      return std::make_unique<btCylinderShapeZ>(btVector3(r, r, planarHalfDepth));
    }
  }
  // Reached only by a value outside the enum, since each case above returns.
  return makeBox(btVector3(0.5f, 0.5f, 0.5f));
}

btTransform colliderShapeTransform(const ColliderDef& def) {
  // The signed scale is used here, so mirroring moves the centre to the other side: x = 1 at scale
  // -2 gives -2.
  glm::vec3 offset = def.center * def.scale;
  if (isPlanarShape(def.shape)) offset.z = 0.0f;
  return bulletmath::toBt(def.position + def.rotation * offset, def.rotation);
}

float colliderVolume(const ColliderDef& def) {
  glm::vec3 s = absScale(def.scale);
  constexpr float pi = glm::pi<float>();
  switch (def.shape) {
    case ColliderShape::Box: {
      glm::vec3 e = glm::abs(def.size) * s;
      return e.x * e.y * e.z;
    }
    case ColliderShape::Sphere: {
      float r = def.radius * std::max({s.x, s.y, s.z});
      return 4.0f / 3.0f * pi * r * r * r;
    }
    case ColliderShape::Capsule: {
      CapsuleDims d = capsuleDims(def);
      // Cylinder plus the two caps, which together make one full sphere.
      return pi * d.radius * d.radius * (d.cylinder + 4.0f / 3.0f * d.radius);
    }
    case ColliderShape::Floor:
      return 0.0f;
    case ColliderShape::Box2D:
      return std::abs(def.size.x * s.x * def.size.y * s.y);
    case ColliderShape::Circle2D: {
      float r = def.radius * std::max(s.x, s.y);
      return pi * r * r;
    }
  }
  return 0.0f;
}

// Centre and pose are left out because they move the shape without altering it. Floats are
// compared exactly, so the smallest change of scale counts as new geometry.
bool sameGeometry(const ColliderDef& a, const ColliderDef& b) {
  return a.shape == b.shape && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction && a.scale == b.scale;
}

}  // namespace engine
