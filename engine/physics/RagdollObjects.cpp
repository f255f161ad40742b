/*
 * Builds a recipe as a tree of scene objects, each part a child of the part it hangs from. Parts
 * are made in recipe order, and the list of finished ones serves to look up parents by index, so a
 * parent must precede its children. Outside templates the root is switched off before any
 * component is added and switched on again after the last part.
 */
#include "engine/physics/RagdollObjects.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A template's child is made on its own and adopted, so it never goes through the world's
// createObject.
Object& makeChild(Object& parent, const std::string& name) {
  if (parent.isTemplate()) return parent.adoptChildForContent(std::make_unique<Object>(parent.engine(), name));
  return parent.engine().world().createObject(name, &parent);
}

}  // namespace

RagdollObjects addRagdoll(Object& parent, const RagdollRecipe& recipe, bool kinematic) {
  RagdollObjects built;
  Object* root = nullptr;
  for (const RagdollPart& p : recipe.parts) {
    Object& under = p.parent < 0 ? parent : *built.parts[static_cast<std::size_t>(p.parent)];
    Object& part = makeChild(under, p.name);
    if (!root) {
      root = &part;
      // Assembled asleep, woken whole: every joint then finds both its bodies.
      if (!part.isTemplate()) part.setActive(false);
    }
    // Recipe positions count from the ragdoll's origin, but a nested object needs the offset from
    // its parent: the left lower arm at x -0.70 under the upper arm at -0.35 gets -0.35. Plain
    // subtraction is enough because no part is rotated or scaled here.
    glm::vec3 from = p.parent < 0 ? glm::vec3(0.0f) : recipe.parts[static_cast<std::size_t>(p.parent)].position;
    part.transform().setLocalPosition(p.position - from);

    Rigidbody& body = part.addComponent<Rigidbody>();
    body.setMass(p.mass);
    body.setKinematic(kinematic);
    CapsuleCollider& capsule = part.addComponent<CapsuleCollider>();
    capsule.setRadius(p.radius);
    capsule.setHeight(p.height);
    capsule.setDirection(p.direction);
    if (p.parent >= 0) {
      CharacterJoint& joint = part.addComponent<CharacterJoint>();
      joint.setConnectedBody(built.parts[static_cast<std::size_t>(p.parent)]->getComponent<Rigidbody>());
      joint.setAnchor(p.anchor);
      joint.setAxes(p.axis, p.swingAxis);
      joint.setTwistLimits(p.lowTwistLimit, p.highTwistLimit);
      joint.setSwingLimits(p.swing1Limit, p.swing2Limit);
    }
    built.parts.push_back(&part);
  }
  // The root is still null when the recipe has no parts.
  if (root && !root->isTemplate()) root->setActive(true);
  return built;
}

}  // namespace engine
