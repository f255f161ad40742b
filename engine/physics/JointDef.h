#pragma once
// A character joint: a ball-and-socket with a twist limit about `axis` and two swing limits, used
// for ragdoll limbs and for holding a seized body. Angles in degrees.

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsIds.h"

namespace engine {

struct JointDef {
  BodyId body;                            // the body carrying the joint
  BodyId connectedBody;                   // none: the joint holds `body` to the world
  glm::vec3 anchor{0.0f};                 // offset from the body's object origin, in its axes, world units
  glm::vec3 axis{1.0f, 0.0f, 0.0f};       // twist axis, body's axes
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  // swing 1 turns about this one, swing 2 about axis × swingAxis
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;
  bool enableCollision = false;  // whether the two joined bodies still collide with each other
};

}  // namespace engine
