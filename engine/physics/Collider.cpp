/*
 * Ties a collider component to the physics system: enabling registers it, disabling or destroying
 * removes it, and setters refresh it in place.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(glm::vec3 center) {
  center_ = center;
  shapeChanged();
}

void Collider::shapeChanged() {
  // Without an id there is nothing to update; the next placement reads the current fields.
  if (system_ && id_) system_->refreshCollider(*this);
}

void Collider::OnEnable() { PhysicsSystem::of(engine()).addCollider(*this); }

void Collider::OnDisable() {
  if (system_) system_->removeCollider(*this);
}

void Collider::OnDestroy() {
  if (system_) system_->removeCollider(*this);
}

void Collider::fields(Fields& f) {
  f("isTrigger", isTrigger_);
  f("center", center_);
}

}  // namespace engine
