/*
 * Steps the ragdoll scene straight in Bullet, as the yardstick for the engine's times.
 * Construction lays the floor, then builds each ragdoll's capsules from the recipe and joins them
 * to their parents, all inside one Scene that owns the world and what it points at. Each step then
 * advances that world by one fixed time step.
 */
#include "PlainBulletRagdolls.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

namespace bench {

glm::vec3 ragdollSpot(int i) { return {2.0f * static_cast<float>(i % 10), 0.05f, 2.5f * static_cast<float>(i / 10)}; }
glm::vec3 ragdollBlow(int i) { return {0.2f * static_cast<float>(i % 3) - 0.2f, 0.5f, 2.5f}; }

struct PlainBulletRagdolls::Scene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btStaticPlaneShape floorShape{btVector3(0, 1, 0), 0};
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  float dt = 0.02f;

  // The world keeps plain pointers, so its contents are taken out before the members are freed;
  // joints go first because each is also registered with the two bodies it links.
  ~Scene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(floor.get());
  }
};

PlainBulletRagdolls::PlainBulletRagdolls(int ragdolls, const engine::PhysicsSettings& settings)
    : scene_(std::make_unique<Scene>()) {
  Scene& s = *scene_;
  s.dt = settings.fixedDeltaTime;
  s.world.setGravity(btVector3(settings.gravity.x, settings.gravity.y, settings.gravity.z));
  s.world.getSolverInfo().m_numIterations = settings.solverIterations;
  s.floor = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &s.floorShape));
  s.world.addRigidBody(s.floor.get());

  const engine::RagdollRecipe& recipe = engine::humanoidRagdoll();
  for (int r = 0; r < ragdolls; ++r) {
    glm::vec3 spot = ragdollSpot(r), blow = ragdollBlow(r);
    std::size_t first = s.bodies.size();
    for (const engine::RagdollPart& p : recipe.parts) {
      // Bullet's capsule height leaves out the two end caps: height 0.5 with radius 0.1 gives 0.3,
      // and a part shorter than two radii becomes a sphere.
      float cylinder = std::max(p.height - 2.0f * p.radius, 0.0f);
      std::unique_ptr<btCollisionShape> shape;
      if (p.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(p.radius, cylinder);
      else if (p.direction == 2)
        shape = std::make_unique<btCapsuleShapeZ>(p.radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(p.radius, cylinder);
      btVector3 inertia;
      shape->calculateLocalInertia(p.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape.get(), inertia);
      info.m_startWorldTransform.setIdentity();
      glm::vec3 at = spot + p.position;
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      info.m_linearSleepingThreshold = settings.sleepLinearSpeed;
      info.m_angularSleepingThreshold = settings.sleepAngularSpeed;
      // The engine's default angular drag of 0.05, as the library's per-step factor.
      info.m_angularDamping = 1.0f - std::pow(1.0f + 0.05f * s.dt, -1.0f / s.dt);
      info.m_rollingFriction = settings.rollingFriction;
      info.m_spinningFriction = settings.rollingFriction;
      info.m_friction = 0.6f;
      auto body = std::make_unique<btRigidBody>(info);
      s.world.addRigidBody(body.get());
      body->applyCentralImpulse(btVector3(blow.x, blow.y, blow.z));
      s.shapes.push_back(std::move(shape));
      s.bodies.push_back(std::move(body));

      if (p.parent < 0) continue;
      btRigidBody& a = *s.bodies.back();
      // Parent numbers count within one ragdoll, so first shifts them. A parent has to precede its
      // children in the recipe, as its body is looked up here.
      btRigidBody& b = *s.bodies[first + static_cast<std::size_t>(p.parent)];
      // Twist is about x. The swing axis loses its part along x, so (1, 1, 0) against (1, 0, 0)
      // becomes (0, 1, 0); parallel axes would leave nothing to normalise.
      glm::vec3 x = glm::normalize(p.axis), y = glm::normalize(p.swingAxis - x * glm::dot(p.swingAxis, x));
      glm::vec3 z = glm::cross(x, y);
      btTransform frameA(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                         btVector3(p.anchor.x, p.anchor.y, p.anchor.z));
      btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
      float low = glm::radians(p.lowTwistLimit), high = glm::radians(p.highTwistLimit);
      // Bullet's twist limit is symmetric, so the child's frame is turned to the middle of the
      // range: -20 to 70 degrees becomes 25 with 45 either way. frameB is taken before this turn,
      // or the offset would cancel out.
      frameA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high)));
      auto joint = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
      // The swing limits go in crossed, as Bullet's first span turns about the frame's z and its
      // second about y. The half-degree floor keeps a zero limit from giving a zero span.
      joint->setLimit(glm::radians(std::max(p.swing2Limit, 0.5f)), glm::radians(std::max(p.swing1Limit, 0.5f)),
                      std::max(0.5f * (high - low), glm::radians(0.5f)));
      for (int axis = 0; axis < 3; ++axis)
        joint->setParam(BT_CONSTRAINT_ERP, 0.8f, axis);  // the engine's joint stiffness
      s.world.addConstraint(joint.get(), true);
      s.joints.push_back(std::move(joint));
    }
  }
}

PlainBulletRagdolls::~PlainBulletRagdolls() = default;

// With zero substeps Bullet takes dt whole, one step per call, and saves up no leftover time.
void PlainBulletRagdolls::step() { scene_->world.stepSimulation(scene_->dt, 0, scene_->dt); }

int PlainBulletRagdolls::awakeBodies() const {
  int awake = 0;
  for (const auto& b : scene_->bodies) awake += b->isActive() ? 1 : 0;
  return awake;
}

}  // namespace bench
