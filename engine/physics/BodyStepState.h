#pragma once
// What the physics system reads and writes of each rigid body around every step.

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Transform;

// What the write-back reads and writes of the body on every step, and the take-in of a moved
// body. While the body is in the world this lives in the system's array, in the order the passes
// walk the bodies (one walk over contiguous memory instead of a component each, scattered over
// the heap, which with hundreds of bodies is out of the caches after the library's step); while
// it is not, it is kept on the component, so a body that leaves and comes back carries on as it was.
struct BodyStepState {
  static constexpr std::uint32_t noParent = ~std::uint32_t{0};
  Transform* transform = nullptr;
  Pose writtenPose;
  glm::vec3 passScale{1.0f};        // lossy scale, as found by the current write pass
  std::uint32_t parent = noParent;  // where the state of the body on the parent object is, if any
  // What the system last saw of the transform.
  unsigned syncedVersion = 0;
  unsigned writtenVersion = 0;           // the version the last write-back left the transform at
  std::uint32_t seenPlacements = 0;      // the world's placements count when writtenPose was last true
  std::uint32_t collidersElsewhere = 0;  // of colliders_, those on other objects than the body's
  bool awakeAtLastWrite = true;
  bool kinematicAtWrite = false;  // as the world said in the current write pass
  // The placement (placedCount_) the world's pose was last set from; 0 when it was set otherwise
  // since (a teleport, the world's own placing).
  std::uint64_t posedPlacement = 0;
  std::uint64_t writtenStamp = 0;
  std::uint64_t passScaleStamp = 0;
};

}  // namespace engine
