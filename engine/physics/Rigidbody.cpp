/*
 * Component that keeps a body's settings in def_ and passes calls on to the physics world while a
 * body exists there. world() is the switch: it returns null until both the id and the system are
 * set, and each method then falls back on def_ or the transform, or does nothing. Enabling hands
 * the component to the physics system, and disabling or destroying it takes it out again.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

ENGINE_COMPONENT(Rigidbody)

PhysicsWorld* Rigidbody::world() const { return id_ && system_ ? &system_->world() : nullptr; }

// Stored first and forwarded second, so the value also holds for a body that is made later. The
// other plain settings follow the same pattern.
void Rigidbody::setMass(float mass) {
  def_.mass = mass;
  if (auto* w = world()) w->setMass(id_, mass);
}

void Rigidbody::setDrag(float drag) {
  def_.drag = drag;
  if (auto* w = world()) w->setDrag(id_, drag);
}

void Rigidbody::setAngularDrag(float drag) {
  def_.angularDrag = drag;
  if (auto* w = world()) w->setAngularDrag(id_, drag);
}

void Rigidbody::setUseGravity(bool use) {
  def_.useGravity = use;
  if (auto* w = world()) w->setUseGravity(id_, use);
}

void Rigidbody::setKinematic(bool kinematic) {
  def_.isKinematic = kinematic;
  if (auto* w = world()) {
    w->setKinematic(id_, kinematic);
  }
}

void Rigidbody::setFreezeRotation(bool freeze) {
  def_.freezeRotation = freeze;
  if (auto* w = world()) w->setFreezeRotation(id_, freeze);
}

glm::vec3 Rigidbody::velocity() const {
  auto* w = world();
  return w ? w->velocity(id_) : def_.velocity;
}

// Unlike the settings, a velocity goes to one place only. While a body exists the world owns the
// value and def_ keeps whatever it held before, so read it through velocity().
void Rigidbody::setVelocity(glm::vec3 velocity) {
  if (auto* w = world())
    w->setVelocity(id_, velocity);
  else
    def_.velocity = velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
  auto* w = world();
  return w ? w->angularVelocity(id_) : def_.angularVelocity;
}

void Rigidbody::setAngularVelocity(glm::vec3 velocity) {
  if (auto* w = world())
    w->setAngularVelocity(id_, velocity);
  else
    def_.angularVelocity = velocity;
}

// Without a body the force is dropped, not saved for later; the same goes for addForceAtPosition
// and addTorque.
void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
  if (auto* w = world()) w->addForce(id_, force, mode);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
  if (auto* w = world()) w->addForceAtPosition(id_, force, worldPoint, mode);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
  if (auto* w = world()) w->addTorque(id_, torque, mode);
}

// Without a body there is nothing to compute a centre from, so an unset one reads as the object's
// origin.
glm::vec3 Rigidbody::centerOfMass() const {
  auto* w = world();
  return w ? w->centerOfMass(id_) : def_.centerOfMass.value_or(glm::vec3(0.0f));
}

void Rigidbody::setCenterOfMass(glm::vec3 local) {
  def_.centerOfMass = local;
  if (auto* w = world()) w->setCenterOfMass(id_, local);
}

// An empty optional means "not set", which differs from a centre set to zero.
void Rigidbody::resetCenterOfMass() {
  def_.centerOfMass.reset();
  if (auto* w = world()) w->resetCenterOfMass(id_);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  auto* w = world();
  return w ? w->worldCenterOfMass(id_) : transform().transformPoint(centerOfMass());
}

glm::vec3 Rigidbody::position() const {
  auto* w = world();
  return w ? w->pose(id_).position : transform().position();
}

glm::quat Rigidbody::rotation() const {
  auto* w = world();
  return w ? w->pose(id_).rotation : transform().rotation();
}

// setPose takes a whole pose, so the half that stays is read from the body. The transform may lag
// behind it and could bring back an older rotation. moveRotation does the same with the position.
void Rigidbody::movePosition(glm::vec3 position) {
  if (auto* w = world())
    w->setPose(id_, position, rotation());
  else
    transform().setPosition(position);
}

void Rigidbody::moveRotation(glm::quat rotation) {
  if (auto* w = world())
    w->setPose(id_, position(), rotation);
  else
    transform().setRotation(rotation);
}

// False without a body, so it does not tell a missing body from an awake one.
bool Rigidbody::isSleeping() const {
  auto* w = world();
  return w && w->isSleeping(id_);
}

void Rigidbody::wakeUp() {
  if (auto* w = world()) w->wakeUp(id_);
}

void Rigidbody::OnEnable() { PhysicsSystem::of(engine()).addBody(*this); }

// The system pointer is null for a component that was never added, and then there is nothing to
// remove.
void Rigidbody::OnDisable() {
  if (system_) system_->removeBody(*this);
}

void Rigidbody::OnDestroy() {
  if (system_) system_->removeBody(*this);
}

// The entries name the members of def_ directly and bypass the setters, so nothing here forwards a
// value to a live body. Velocities and the centre of mass are not listed.
void Rigidbody::fields(Fields& f) {
  f("mass", def_.mass);
  f("drag", def_.drag);
  f("angularDrag", def_.angularDrag);
  f("useGravity", def_.useGravity);
  f("isKinematic", def_.isKinematic);
  f("freezeRotation", def_.freezeRotation);
}

}  // namespace engine
