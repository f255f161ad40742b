/*
 * Supplies a humanoid recipe and turns any recipe into bodies, capsules and joints inside a
 * physics world. The builder walks the parts once, in order, and finds each parent by its index
 * among the bodies already made, so a parent must come before its children. Placement moves, turns
 * and scales the whole figure, while the recipe itself stays at scale 1.
 */
#include "engine/physics/Ragdoll.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Positions are part centres from the ragdoll's origin, and anchors are offsets from those
// centres. The left lower leg is centred at height 0.22 with its anchor 0.21 above, which puts the
// knee at 0.43, close to the upper leg's lower end at 0.65 - 0.225 = 0.425.
RagdollRecipe makeHumanoid() {
  const glm::vec3 up(0, 1, 0), down(0, -1, 0), left(-1, 0, 0), right(1, 0, 0), front(0, 0, 1), side(1, 0, 0);
  RagdollRecipe r;
  // Root first, then every part after the one it hangs from. Adjacent capsules overlap at
  // their joints; joined parts do not collide with each other.
  r.parts = {
      RagdollPart{"pelvis", -1, {0, 1.0f, 0}, 0.15f, 0.40f, 0, 3.0f, {}, up, front, 0, 0, 0, 0},
      RagdollPart{"spine", 0, {0, 1.35f, 0}, 0.15f, 0.50f, 1, 3.0f, {0, -0.20f, 0}, up, front, -15, 15, 20, 20},
      RagdollPart{"head", 1, {0, 1.75f, 0}, 0.12f, 0.26f, 1, 1.0f, {0, -0.13f, 0}, up, front, -40, 40, 30, 30},
      RagdollPart{
          "upperArm.L", 1, {-0.35f, 1.50f, 0}, 0.06f, 0.35f, 0, 1.0f, {0.175f, 0, 0}, left, front, -60, 60, 70, 70},
      RagdollPart{
          "lowerArm.L", 3, {-0.70f, 1.50f, 0}, 0.05f, 0.35f, 0, 1.0f, {0.175f, 0, 0}, left, front, -10, 10, 80, 10},
      RagdollPart{
          "upperArm.R", 1, {0.35f, 1.50f, 0}, 0.06f, 0.35f, 0, 1.0f, {-0.175f, 0, 0}, right, front, -60, 60, 70, 70},
      RagdollPart{
          "lowerArm.R", 5, {0.70f, 1.50f, 0}, 0.05f, 0.35f, 0, 1.0f, {-0.175f, 0, 0}, right, front, -10, 10, 80, 10},
      RagdollPart{
          "upperLeg.L", 0, {-0.10f, 0.65f, 0}, 0.08f, 0.45f, 1, 2.0f, {0, 0.225f, 0}, down, side, -20, 20, 60, 30},
      RagdollPart{"lowerLeg.L", 7, {-0.10f, 0.22f, 0}, 0.07f, 0.42f, 1, 1.5f, {0, 0.21f, 0}, down, side, -5, 5, 80, 5},
      RagdollPart{
          "upperLeg.R", 0, {0.10f, 0.65f, 0}, 0.08f, 0.45f, 1, 2.0f, {0, 0.225f, 0}, down, side, -20, 20, 60, 30},
      RagdollPart{"lowerLeg.R", 9, {0.10f, 0.22f, 0}, 0.07f, 0.42f, 1, 1.5f, {0, 0.21f, 0}, down, side, -5, 5, 80, 5},
  };
  return r;
}

}  // namespace

const RagdollRecipe& humanoidRagdoll() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const RagdollRecipe recipe = makeHumanoid();
  return recipe;
}

RagdollBodies buildRagdoll(PhysicsWorld& world, const RagdollRecipe& recipe, const RagdollPlacement& placement) {
  RagdollBodies built;
  for (const RagdollPart& p : recipe.parts) {
    BodyDef body;
    // Scale, then rotate, then move: at scale 2 without rotation, the head's height of 1.75 ends
    // up 3.5 above the placement position.
    body.position = placement.position + placement.rotation * (p.position * placement.scale);
    body.rotation = placement.rotation;
    body.mass = p.mass;
    body.isKinematic = placement.kinematic;
    body.layer = placement.layer;
    BodyId id = world.createBody(body);

    ColliderDef collider;
    collider.shape = ColliderShape::Capsule;
    collider.radius = p.radius;
    collider.height = p.height;
    collider.direction = p.direction;
    // Radius and height stay as in the recipe because the scale is passed on here; multiplying
    // them as well would apply it twice.
    collider.scale = glm::vec3(placement.scale);
    built.colliders.push_back(world.createCollider(collider, id));
    built.bodies.push_back(id);

    // The joint comes after its body has been placed, because createJoint works out the connected
    // body's frame from where both bodies stand at that moment.
    if (p.parent >= 0) {
      JointDef joint;
      joint.body = id;
      joint.connectedBody = built.bodies[static_cast<std::size_t>(p.parent)];
      // BodyDef is given no scale here, so the anchor has to carry it.
      joint.anchor = p.anchor * placement.scale;
      joint.axis = p.axis;
      joint.swingAxis = p.swingAxis;
      joint.lowTwistLimit = p.lowTwistLimit;
      joint.highTwistLimit = p.highTwistLimit;
      joint.swing1Limit = p.swing1Limit;
      joint.swing2Limit = p.swing2Limit;
      built.joints.push_back(world.createJoint(joint));
    }
  }
  return built;
}

}  // namespace engine
