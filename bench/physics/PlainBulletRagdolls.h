#pragma once
// The benchmark's baseline: the shared ragdoll scene written straight against Bullet, with the
// same shapes, masses, joints, solver and sleeping settings the engine uses.

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"

namespace bench {

class PlainBulletRagdolls {
 public:
  PlainBulletRagdolls(int ragdolls, const engine::PhysicsSettings& settings);
  ~PlainBulletRagdolls();
  void step();
  int awakeBodies() const;

 private:
  struct Scene;
  std::unique_ptr<Scene> scene_;
};

// Where ragdoll i of the benchmark stands, and the blow every body of it gets.
glm::vec3 ragdollSpot(int i);
glm::vec3 ragdollBlow(int i);

}  // namespace bench
