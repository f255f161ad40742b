#pragma once
// Builds a ragdoll recipe out of scene objects: one object per part, nested as a skeleton (each
// under the part it hangs from), each with a Rigidbody, a CapsuleCollider and, below the root
// part, a CharacterJoint to its parent's body. Works on scene objects and on templates; the
// enemy template and the engine benchmark use it with the shared humanoid recipe.

#include <vector>

#include "engine/physics/Ragdoll.h"

namespace engine {

class Object;

struct RagdollObjects {
  std::vector<Object*> parts;  // recipe order; parts[0] is the root part, a child of the parent
};

// The recipe's origin is the parent's origin; parts start kinematic when asked (a standing enemy).
RagdollObjects addRagdoll(Object& parent, const RagdollRecipe& recipe, bool kinematic = false);

}  // namespace engine
