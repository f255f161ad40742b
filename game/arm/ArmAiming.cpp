// Aiming: the aim point under the finger, its glide, the tremble and the crosshair.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/arm/ArmController.h"
#include "game/level/PlaySession.h"

namespace game {

namespace {
// A ray direction this close to parallel to the aim plane never meets it.
constexpr float kParallel = 8.0f * std::numeric_limits<float>::denorm_min();
}  // namespace

void ArmController::FollowMouse() {
  if (!_cam) {
    if (!warnedNoCamera_) engine::log::error("ArmController on \"" + object().name() + "\": no camera to aim with");
    warnedNoCamera_ = true;
    return;
  }
  engine::Vec2 screenPoint = engine::Input::of(engine()).mousePosition();
  if (followTarget) {
    PlaySession* session = peerIfAny(roles::kPlaySession);
    if (engine::Object* markerObject = session ? session->pointerMarker() : nullptr) {
      const engine::Vec3 marker = markerObject->transform().position();
      screenPoint = {marker.x, marker.y};
    }
  }
  const engine::Ray ray = _cam->screenPointToRay(screenPoint);

  engine::RaycastHit hit;
  engine::Vec3 point(0.0f);
  if (findAimPoint(ray, hit, point)) applyAimPoint(point);

  const engine::Vec3 direction = engine::math::normalizeOrZero(targetPosition - transform().position());
  engine::Quat rotation = engine::math::lookRotation(direction);

  if (isContinuousBeam) Beam();
  if (grabAttack) {
    if (!_grabbing || onlyVisuals) {
      grabDistance = hit.distance;
      Grab(hit);
    } else {
      carryGrabbed(ray);
    }
  }
  ApplyShakeEffect(rotation);
  transform().setRotation(rotation);
}

bool ArmController::findAimPoint(const engine::Ray& ray, engine::RaycastHit& hit, engine::Vec3& point) const {
  auto& physics = engine::PhysicsSystem::of(engine());
  if (physics.raycast(ray.origin, ray.direction, hit, _maxArmLength, static_cast<std::uint32_t>(targetLayerMask))) {
    point = hit.point;
    return true;
  }
  // Nothing within reach: the plane perpendicular to the view, _maxArmLength in front of the camera.
  const engine::Transform& camera = playerCamera ? playerCamera->transform() : _cam->transform();
  const engine::Vec3 normal = engine::math::normalizeOrZero(camera.forward());
  const engine::Vec3 planePoint = camera.position() + camera.forward() * _maxArmLength;
  const float k = glm::dot(ray.direction, normal);
  if (std::fabs(k) < kParallel) return false;
  float d = (glm::dot(normal, planePoint) - glm::dot(normal, ray.origin)) / k;
  if (d <= 0.0f) return false;
  // A carried body keeps its distance from the camera.
  if (!pullTowards && _grabbing) d = grabDistance;
  point = ray.getPoint(d);
  return true;
}

void ArmController::applyAimPoint(const engine::Vec3& point) {
  const float dt = engine().time().deltaTime();
  if (engine::math::approxEqual(targetPosition, engine::Vec3(0.0f)))
    targetPosition = point;  // first frame of a punch: snap instead of gliding
  else if (onlyVisuals && orignalArm)
    targetPosition = orignalArm->targetPosition;
  else
    targetPosition = engine::math::glide(targetPosition, point, followSpeed, dt);
}

void ArmController::carryGrabbed(const engine::Ray& ray) {
  if (externalJoint) {
    engine::Transform& holder = externalJoint->transform();
    holder.setPosition(
        engine::math::glide(holder.position(), ray.getPoint(grabDistance), followSpeed, engine().time().deltaTime()));
  }
  ChangeMaterialValues();
}

void ArmController::ApplyShakeEffect(engine::Quat& rotation) {
  engine::Random& random = engine().random();
  const float x = random.range(-shakeIntensity, shakeIntensity);
  const float y = random.range(-shakeIntensity, shakeIntensity);
  const float z = random.range(-shakeIntensity, shakeIntensity);
  // In the arm's own frame, so the tremble does not depend on where it points.
  rotation = rotation * engine::math::euler({x, y, z});
}

void ArmController::UpdateCrosshair() {
  if (!crosshair) return;
  crosshair->transform().setPosition(targetPosition);
}

}  // namespace game
