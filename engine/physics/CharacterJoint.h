#pragma once
// Joins its object's rigid body to `connectedBody` (or to the world where the joint is, with
// none) at `anchor`, a point in the object's local space; the body may twist about `axis`
// between the twist limits and swing about `swingAxis` and the third axis within the swing
// limits (degrees). Connecting re-attaches at today's poses. Destroying the component (or
// disabling it) takes the joint away. The object needs a Rigidbody.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/JointDef.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class CharacterJoint : public Component {
 public:
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  // None lets go of the body held so far (the joint then holds its own body to the world).
  void setConnectedBody(Rigidbody* body);
  glm::vec3 anchor() const { return anchor_; }
  void setAnchor(glm::vec3 anchor);
  glm::vec3 axis() const { return limits_.axis; }
  glm::vec3 swingAxis() const { return limits_.swingAxis; }
  void setAxes(glm::vec3 twistAxis, glm::vec3 swingAxis);
  void setTwistLimits(float low, float high);
  void setSwingLimits(float swing1, float swing2);
  float lowTwistLimit() const { return limits_.lowTwistLimit; }
  float highTwistLimit() const { return limits_.highTwistLimit; }
  float swing1Limit() const { return limits_.swing1Limit; }
  float swing2Limit() const { return limits_.swing2Limit; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void fields(Fields& f) override;

 private:
  friend class PhysicsSystem;
  void changed();

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  JointDef limits_;  // axes, limits and collision flag; the bodies are filled in by the system
  JointId id_;
  PhysicsSystem* system_ = nullptr;
  std::size_t slot_ = 0;
};

}  // namespace engine
