/*
 * Keeps a joint's settings on the component and hands changes to the physics system. Enabling
 * registers the joint; disabling or destroying takes it out. In between, new anchors, axes or
 * limits have it built again, while a new connected body goes through reconnectJoint.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"  // the reference field needs its kind
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_COMPONENT(CharacterJoint)

void CharacterJoint::changed() {
  // system_ is null until the first OnEnable; values set before then wait in the fields that
  // buildJoint reads.
  if (system_) system_->refreshJoint(*this);
}

void CharacterJoint::setConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  if (system_) system_->reconnectJoint(*this);
}

void CharacterJoint::setAnchor(glm::vec3 anchor) {
  anchor_ = anchor;
  changed();
}

void CharacterJoint::setAxes(glm::vec3 twistAxis, glm::vec3 swingAxis) {
  limits_.axis = twistAxis;
  limits_.swingAxis = swingAxis;
  changed();
}

void CharacterJoint::setTwistLimits(float low, float high) {
  limits_.lowTwistLimit = low;
  limits_.highTwistLimit = high;
  changed();
}

void CharacterJoint::setSwingLimits(float swing1, float swing2) {
  limits_.swing1Limit = swing1;
  limits_.swing2Limit = swing2;
  changed();
}

void CharacterJoint::OnEnable() { PhysicsSystem::of(engine()).addJoint(*this); }

void CharacterJoint::OnDisable() {
  if (system_) system_->removeJoint(*this);
}

// May follow OnDisable: removeJoint clears the id and checks the list slot, so a second call finds
// nothing to remove.
void CharacterJoint::OnDestroy() {
  if (system_) system_->removeJoint(*this);
}

void CharacterJoint::fields(Fields& f) {
  f("connectedBody", connectedBody_);
  f("anchor", anchor_);
  f("axis", limits_.axis);
  f("swingAxis", limits_.swingAxis);
  f("lowTwistLimit", limits_.lowTwistLimit);
  f("highTwistLimit", limits_.highTwistLimit);
  f("swing1Limit", limits_.swing1Limit);
  f("swing2Limit", limits_.swing2Limit);
  f("enableCollision", limits_.enableCollision);
}

}  // namespace engine
