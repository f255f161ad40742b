// PhysicsWorld: character joints between two bodies, or a body and the world.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toBt;
using worldparts::BodyEntry;
using worldparts::JointEntry;
using worldparts::none;

void PhysicsWorld::Impl::buildConstraint(JointEntry& j) {
  if (j.constraint) {
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  BodyEntry& a = body(j.def.body);
  glm::vec3 x = glm::normalize(j.def.axis);
  glm::vec3 y = j.def.swingAxis - x * glm::dot(j.def.swingAxis, x);
  if (glm::dot(y, y) < 1e-8f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  y = glm::normalize(y - x * glm::dot(y, x));
  glm::vec3 z = glm::cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform frameA(basis, toBt(j.def.anchor - a.centerOfMass));
  btTransform jointWorld = a.body->getWorldTransform() * frameA;

  // The library's twist limit is symmetric: centre the frame on the middle of the range.
  float low = glm::radians(std::min(j.def.lowTwistLimit, j.def.highTwistLimit));
  float high = glm::radians(std::max(j.def.lowTwistLimit, j.def.highTwistLimit));
  btTransform centred = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high)));

  BodyEntry* b = bodies.find(j.def.connectedBody);
  if (b) {
    btTransform frameB = b->body->getWorldTransform().inverse() * jointWorld;
    j.constraint = std::make_unique<btConeTwistConstraint>(*a.body, *b->body, centred, frameB);
  } else {
    // The one-body form of the constraint anchors at the world origin; name the world's
    // fixed body instead so the anchor stays where the joint is.
    j.constraint =
        std::make_unique<btConeTwistConstraint>(*a.body, btTypedConstraint::getFixedBody(), centred, jointWorld);
  }
  auto span = [](float degrees) { return glm::radians(std::clamp(degrees, 0.5f, 177.0f)); };
  j.constraint->setLimit(span(j.def.swing2Limit), span(j.def.swing1Limit),
                         std::max(0.5f * (high - low), glm::radians(0.5f)));
  // The library's default lets joined limbs drift apart by a hand's width under a blow;
  // a stiffer positional correction keeps a struck ragdoll in one piece.
  for (int axis = 0; axis < 3; ++axis) j.constraint->setParam(BT_CONSTRAINT_ERP, 0.8f, axis);
  world.addConstraint(j.constraint.get(), !j.def.enableCollision);
  a.body->activate(true);
  if (b) b->body->activate(true);
}

void PhysicsWorld::Impl::destroyJoint(std::uint32_t slot) {
  JointEntry& j = joints.entries[slot];
  if (j.constraint) world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  if (BodyEntry* a = bodies.find(j.def.body)) std::erase(a->joints, slot);
  if (BodyEntry* b = bodies.find(j.def.connectedBody)) std::erase(b->joints, slot);
  joints.release(slot);
}

JointId PhysicsWorld::createJoint(const JointDef& def) {
  impl_->body(def.body);
  assert(def.body != def.connectedBody && "a joint needs two different bodies");
  auto [id, e] = impl_->joints.allocate<JointId>();
  e->def = def;
  if (!impl_->bodies.find(def.connectedBody)) e->def.connectedBody = {};
  impl_->body(def.body).joints.push_back(id.index);
  if (BodyEntry* b = impl_->bodies.find(e->def.connectedBody)) b->joints.push_back(id.index);
  impl_->buildConstraint(*e);
  return id;
}

void PhysicsWorld::destroyJoint(JointId id) {
  impl_->joint(id);
  impl_->destroyJoint(id.index);
}

bool PhysicsWorld::isValid(JointId id) const { return impl_->joints.find(id) != nullptr; }

void PhysicsWorld::connect(JointId id, BodyId bodyId) {
  JointEntry& j = impl_->joint(id);
  assert(bodyId != j.def.body && "a joint cannot connect its body to itself");
  if (BodyEntry* old = impl_->bodies.find(j.def.connectedBody)) std::erase(old->joints, id.index);
  j.def.connectedBody = impl_->bodies.find(bodyId) ? bodyId : BodyId{};
  if (BodyEntry* b = impl_->bodies.find(j.def.connectedBody)) b->joints.push_back(id.index);
  impl_->buildConstraint(j);
}

BodyId PhysicsWorld::connectedBody(JointId id) const { return impl_->joint(id).def.connectedBody; }
const JointDef& PhysicsWorld::definition(JointId id) const { return impl_->joint(id).def; }

}  // namespace engine
