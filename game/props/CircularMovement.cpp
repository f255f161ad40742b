/*
 * Keeps an angle as its only moving state and derives both position and facing from it.
 */
#include "game/props/CircularMovement.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(CircularMovement)

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void CircularMovement::Start() {
  const engine::Vec3 p = transform().position();
  center = p - engine::Vec3(radius, 0.0f, 0.0f);
  // The offset from the centre is (radius, 0), so a positive radius gives angle 0.
  angle = std::atan2(p.z - center.z, p.x - center.x);
}

void CircularMovement::Update() {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  t.setPosition({std::cos(angle) * radius + center.x, p.y, std::sin(angle) * radius + center.z});
  // This is the derivative of the position by the angle, hence the tangent: at angle 0 it faces
  // +z.
  t.setRotation(engine::math::lookRotation(engine::Vec3(-std::sin(angle), 0.0f, std::cos(angle))));
  angle += speed * engine().time().deltaTime();
  if (angle >= kTwoPi) angle -= kTwoPi;
}

}  // namespace game
