/*
 * Drives the arm's punch cycle through flags: a press starts aiming, a release starts the
 * extension, and Update() picks each frame's steps from the flags they leave. Input is the mouse
 * button or, in preview mode, simulated presses and releases that Press() and Release() schedule
 * for each other through Fire() and RepeatAutoPunch(). Start() has to come first, because it
 * records the rest pose and the reach that the cycle works from.
 */
#include "game/arm/ArmController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/arm/CameraShake.h"
#include "game/level/PlaySession.h"
#include "plugin/platform/PluginRoles.h"

namespace game {

ENGINE_COMPONENT(ArmController)

void ArmController::roles(engine::Roles& needs) {
  needs.mayUse(roles::kPlaySession);
  needs.mayUse(plugin::roles::kPlatformServices);
}

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<ArmController> kFire{"Fire"};
const engine::OperationName<ArmController> kRepeatAutoPunch{"RepeatAutoPunch"};
}  // namespace

ArmController::Shared& ArmController::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

// Lists settings only; state flags and values found at run time, such as _maxArmLength and
// playerCamera, are left out.
void ArmController::fields(engine::Fields& f) {
  f("extendSpeed", extendSpeed);
  f("retractSpeed", retractSpeed);
  f("maxArmLength", maxArmLength);
  f("lengthVar", lengthVar);
  f("rotationResetDelay", rotationResetDelay);
  f("shakeIntensity", shakeIntensity);
  f("crosshair", crosshair);
  f("targetLayerMask", targetLayerMask);
  f("stayTime", stayTime);
  f("camShakeDuration", camShakeDuration);
  f("camShakeMagnitude", camShakeMagnitude);
  f("punchForce", punchForce);
  f("forceMultiplier", forceMultiplier);
  f("cooldownTime", cooldownTime);
  f("blowSpeed", blowSpeed);
  f("hitStop", hitStop);
  f("isContinuousBeam", isContinuousBeam);
  f("beamAudioSource", beamAudioSource);
  f("shootSound", shootSound);
  f("playOnMouseUp", playOnMouseUp);
  f("playOnMouseDown", playOnMouseDown);
  f("eatSound", eatSound);
  f("environmentHit", environmentHit);
  f("opponentHit", opponentHit);
  f("ShootAudioSource", ShootAudioSource);
  f("opponetnAudioSource", opponetnAudioSource);
  f("environmentAudioSource", environmentAudioSource);
  f("panicSounds", panicSounds);
  f("PanicAudioSource", PanicAudioSource);
  f("previewMode", previewMode);
  f("grabAttack", grabAttack);
  f("attachToCenterOfMass", attachToCenterOfMass);
  f("drag", drag);
  f("angularDrag", angularDrag);
  f("pullTowards", pullTowards);
  f("suck", suck);
  f("pullSpeed", pullSpeed);
  f("pullParent", pullParent);
  f("onlyVisuals", onlyVisuals);
  f("orignalArm", orignalArm);
  f("followSpeed", followSpeed);
}

void ArmController::operations(engine::Operations<ArmController>& ops) {
  // Fire and RepeatAutoPunch are scheduled by these strings, so they must stay equal to the names
  // in kFire and kRepeatAutoPunch.
  ops.add("Fire", &ArmController::Fire);
  ops.add("RepeatAutoPunch", &ArmController::RepeatAutoPunch);
  ops.add("Retraction", &ArmController::Retraction);
  ops.add("ChangeMaterialValues", &ArmController::ChangeMaterialValues);
  ops.add("ResetRetract", &ArmController::ResetRetract);
}

void ArmController::Start() {
  engine::Transform& t = transform();
  initialPosition = t.localPosition();
  initialScale = t.localScale();
  initialRotation = t.rotation();
  _maxArmLength = maxArmLength;
  if (PlaySession* session = peerIfAny(roles::kPlaySession)) {
    playerCamera = session->playCamera();
    _cam = playerCamera ? playerCamera->getComponent<engine::Camera>() : nullptr;
  }
  showCrosshair(false);
  // Places the last hit one cooldown before time zero: with cooldownTime 1 it is -1, so at time 0
  // a full cooldown has already passed.
  lastHitTime = -cooldownTime;
  if (beamAudioSource) beamAudioSource->object().setActive(false);
  if (PanicAudioSource) PanicAudioSource->object().setActive(false);
  // In preview mode this makes the first Update() press, which sets the loop going.
  simulatePunchDown = previewMode;
}

void ArmController::Update() {
  const engine::Input& input = engine::Input::of(engine());
  // Press is handled before release, so a click that begins and ends within one frame passes
  // through both and leaves the arm extending. In preview mode the real button is ignored, and a
  // simulated release goes through even while eatPerson is set.
  if ((input.getMouseButtonDown(0) && !previewMode) || simulatePunchDown) Press();
  if ((input.getMouseButtonUp(0) && !eatPerson && !previewMode) || simulatePunchUp) Release();

  if (isFollowingMouse) FollowMouse();
  // Extending takes precedence, so the arm never stretches and shrinks in the same frame.
  if (isExtending)
    ExtendArm();
  else if (isRetracting)
    RetractArm();
  // Comes after FollowMouse() so that the crosshair gets this frame's aim point, not the last
  // one's.
  if (isFollowingMouse || isExtending) UpdateCrosshair();
  if (_pulling) Retraction();
  if (shared(engine()).retractAll && !eatPerson) EatPerson();
}

void ArmController::Press() {
  isFollowingMouse = true;
  showCrosshair(true);
  isExtending = false;
  isRetracting = false;
  eatPerson = false;
  // Zero marks that there is no aim point yet, so applyAimPoint() snaps to the first point found
  // instead of gliding over from the previous punch's target.
  targetPosition = engine::Vec3(0.0f);
  // A press may cut into an unfinished punch, so the stretch is undone at once and the new punch
  // starts from the rest length.
  transform().setLocalScale(initialScale);
  _maxArmLength = maxArmLength;
  if (stayCoroutine) {
    engine::log::info("StoppingCorotine");
    // The handle is kept on purpose: a later press stops (and reports) the same routine again.
    engine::RoutineHandle stale = stayCoroutine;
    stopRoutine(stale);
  }
  if (playerCamera) cameraShake = playerCamera->getComponent<CameraShake>();
  lastHitTime = -cooldownTime;
  if (playOnMouseDown) playShootSound();
  if (simulatePunchDown) {
    simulatePunchDown = false;
    // From here until the simulated release, FollowMouse() aims at the session's pointer marker,
    // when there is one, instead of the mouse.
    followTarget = true;
    // Fire() only sets a flag, which the next Update() to run turns into a release. With a delay
    // of 1 here and 2 in Release(), a preview round takes about 3.
    invoke(kFire, 1.0f);
  }
}

void ArmController::Release() {
  isFollowingMouse = false;
  isExtending = true;
  isRetracting = false;
  rotationResetTimer = 0.0f;
  if (playOnMouseUp) playShootSound();
  if (simulatePunchUp) {
    simulatePunchUp = false;
    followTarget = false;
    // Only preview mode schedules another press; a simulated punch outside it runs once.
    if (previewMode) invoke(kRepeatAutoPunch, 2.0f);
  }
}

void ArmController::Fire() { simulatePunchUp = true; }

void ArmController::RepeatAutoPunch() { simulatePunchDown = true; }

void ArmController::playShootSound() {
  if (!shootSound || !ShootAudioSource) return;
  // The clip is set on every call, so a source that last held another sound still plays this one.
  ShootAudioSource->clip = shootSound;
  ShootAudioSource->play();
}

void ArmController::showCrosshair(bool visible) {
  if (crosshair) crosshair->setActive(visible);
}

}  // namespace game
