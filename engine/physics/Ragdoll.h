#pragma once
// The one humanoid ragdoll everything shares: tests, the benchmark and the enemy template build
// it from this recipe. Eleven capsules (pelvis, spine, head, upper and lower arms and legs)
// joined by character joints, standing upright with its feet on y = 0, facing +z.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/physics/PhysicsIds.h"

namespace engine {

class PhysicsWorld;

struct RagdollPart {
  std::string name;
  int parent = -1;           // index of the part it hangs from; parts come after their parent
  glm::vec3 position{0.0f};  // from the ragdoll's origin, at scale 1
  float radius = 0.1f;       // capsule
  float height = 0.5f;
  int direction = 1;  // capsule axis
  float mass = 1.0f;
  // Joint to the parent, in the part's own frame.
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{0.0f, 1.0f, 0.0f};
  glm::vec3 swingAxis{0.0f, 0.0f, 1.0f};
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 20.0f;
  float swing1Limit = 30.0f;
  float swing2Limit = 30.0f;
};

struct RagdollRecipe {
  std::vector<RagdollPart> parts;
};

const RagdollRecipe& humanoidRagdoll();

// What a ragdoll built straight into a world consists of, parts in recipe order.
struct RagdollBodies {
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  std::vector<JointId> joints;  // joints[i] joins part i + 1 to its parent
};

struct RagdollPlacement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  int layer = 0;
  bool kinematic = false;
};

RagdollBodies buildRagdoll(PhysicsWorld& world, const RagdollRecipe& recipe, const RagdollPlacement& placement = {});

}  // namespace engine
