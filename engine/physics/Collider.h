#pragma once
// Base of the colliders: a shape on its object, part of the nearest rigid body at or above the
// object, or static scenery when there is none. Sized by the object's scale, re-read whenever the
// transform changes (a stretching arm hits what it reaches). Disabling the component takes it out
// of physics: no contacts, no triggers, no ray hits. Layers: a collider on a body takes the layer
// of the body's object; a static one its own object's.

#include "engine/core/Component.h"
#include "engine/physics/ColliderDef.h"
#include "engine/physics/PhysicsIds.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);
  // The rigid body this collider is part of, or none.
  Rigidbody* attachedRigidbody() const { return body_; }

  ColliderId colliderId() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void fields(Fields& f) override;

  // The shape part of the definition (kind and dimensions, before scaling).
  virtual ColliderDef shape() const = 0;

 protected:
  // Subclasses call this after changing a dimension at run time.
  void shapeChanged();

 private:
  friend class PhysicsSystem;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};

  ColliderId id_;
  PhysicsSystem* system_ = nullptr;
  Rigidbody* body_ = nullptr;
  unsigned syncedVersion_ = 0;
  int syncedLayer_ = 0;
  std::size_t slot_ = 0;
};

}  // namespace engine
