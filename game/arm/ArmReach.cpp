// Extension and retraction: the punch stretches the local z scale toward the frozen aim point, holds,
// then glides back to the rest scale and, after a delay, to the rest rotation.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/arm/ArmController.h"

namespace game {

namespace {
// Completion tolerances: scales by the distance between the vectors, rotations in degrees.
constexpr float kScaleReached = 0.1f;
constexpr float kRotationReachedDegrees = 0.1f;
// Reeling in pulls the body toward this distance from the camera, and the reach down to it.
constexpr float kReelDistance = 3.0f;

void letGo(engine::Ref<engine::CharacterJoint>& joint) {
  if (joint && joint->connectedBody()) joint->setConnectedBody(nullptr);
}
}  // namespace

engine::Vec3 ArmController::stretchedScale(engine::Vec3& offset) const {
  const float lengthSq = glm::dot(offset, offset);
  if (lengthSq > _maxArmLength * _maxArmLength) offset = offset / std::sqrt(lengthSq) * _maxArmLength;
  // lengthVar converts a world length into the model's z scale (rest scale / model length at scale 1).
  return {initialScale.x, initialScale.y, glm::length(offset) / initialScale.z * lengthVar};
}

void ArmController::ExtendArm() {
  engine::Transform& t = transform();
  engine::Vec3 offset = targetPosition - t.position();
  const engine::Vec3 target = stretchedScale(offset);
  t.setRotation(engine::math::lookRotation(offset));
  t.setLocalScale(engine::math::glide(t.localScale(), target, extendSpeed, engine().time().deltaTime()));

  if (glm::distance(t.localScale(), target) < kScaleReached || _pulling) {
    isExtending = false;
    _pulling = false;
    if (externalJoint) externalJoint->setConnectedBody(nullptr);
    stayCoroutine = startRoutine(_StartRetracting());
    showCrosshair(false);
  }
  if (isContinuousBeam && beamAudioSource) beamAudioSource->object().setActive(false);
  if (grabAttack && PanicAudioSource) PanicAudioSource->object().setActive(false);
}

engine::Routine ArmController::_StartRetracting() {
  co_await engine::WaitSeconds{stayTime};
  stayCoroutine = {};
  isRetracting = true;
}

void ArmController::RetractArm() {
  engine::Transform& t = transform();
  const float dt = engine().time().deltaTime();
  t.setLocalScale(engine::math::glide(t.localScale(), initialScale, retractSpeed, dt));
  if (rotationResetTimer >= rotationResetDelay)
    t.setRotation(engine::math::glide(t.rotation(), initialRotation, retractSpeed, dt));
  else
    rotationResetTimer += dt;

  if (glm::distance(t.localScale(), initialScale) < kScaleReached &&
      engine::math::angle(t.rotation(), initialRotation) < kRotationReachedDegrees)
    isRetracting = false;

  if (grabAttack) {
    _grabbing = false;
    _pulling = false;
    letGo(externalJoint);
    ReleaseGrab();
  }
}

void ArmController::Retraction() {
  const float dt = engine().time().deltaTime();
  grabDistance = engine::math::glide(grabDistance, kReelDistance, pullSpeed, dt);
  _maxArmLength = engine::math::glide(_maxArmLength, kReelDistance, pullSpeed, dt);
}

void ArmController::ResetRetract() { shared(engine()).retractAll = false; }

}  // namespace game
