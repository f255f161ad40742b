#pragma once
// The player's stretchy arm. It sits on the shoulder object of a weapon: it aims by turning its +z
// axis toward the aim point while the finger is held, and punches on release by stretching its local
// z scale toward that point, holds, then shrinks and turns back to its rest pose. It never moves its
// position.
//
// Timing: everything runs in the Update phase of the main thread, in the order of Update() below;
// the stay routine waits scaled game time. States (flags): Rest (none), Aiming (isFollowingMouse),
// Extending (isExtending), Holding (none, stayCoroutine pending), Retracting (isRetracting).
//
// The punch modes' effects on the world (hits, beam sweep, grabbing, dissolving, eating) live in
// ArmPunchModes.cpp; this file's callers only see the flags, the sound fields and Fire/RepeatAutoPunch.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Camera;
class CharacterJoint;
struct RaycastHit;
struct Ray;
}  // namespace engine

namespace game {

class CameraShake;
class OpponentScript;
class Weapons;

// NOLINTBEGIN(bugprone-reserved-identifier): `_StartRetracting` is the system's own name.
class ArmController : public engine::Component {
 public:
  float extendSpeed = 5.0f;
  float retractSpeed = 5.0f;
  float maxArmLength = 10.0f;
  float _maxArmLength = 0.0f;
  float lengthVar = 2.2f;
  float rotationResetDelay = 0.5f;
  float shakeIntensity = 2.0f;
  engine::Ref<engine::Object> playerCamera;
  engine::Ref<engine::Camera> _cam;
  engine::Ref<engine::Object> crosshair;
  int targetLayerMask = 0;  // a set of physics layers, bit n = layer n
  engine::Vec3 initialPosition{0.0f};
  engine::Vec3 targetPosition{0.0f};  // zero: no aim point yet
  bool isExtending = false;
  bool isRetracting = false;
  bool isFollowingMouse = false;
  float stayTime = 0.2f;
  engine::RoutineHandle stayCoroutine;
  engine::Vec3 initialScale{0.0f};
  engine::Quat initialRotation{0.0f, 0.0f, 0.0f, 0.0f};
  float rotationResetTimer = 0.0f;
  float camShakeDuration = 0.2f;
  float camShakeMagnitude = 0.3f;
  float punchForce = 10.0f;
  float forceMultiplier = 1.0f;
  float blowSpeed = 8.0f;  // m/s the struck part of an enemy gains where the fist meets it
  float hitStop = 0.065f;  // real seconds of still game time at a counted hit, before the slow motion
  float cooldownTime = 1.0f;
  engine::Ref<CameraShake> cameraShake;
  bool isContinuousBeam = false;
  engine::Ref<engine::AudioSource> beamAudioSource;
  engine::AssetRef<engine::AudioClip> shootSound;
  bool playOnMouseUp = true;
  bool playOnMouseDown = false;
  engine::AssetRef<engine::AudioClip> eatSound;
  engine::AssetRef<engine::AudioClip> environmentHit;
  engine::AssetRef<engine::AudioClip> opponentHit;
  engine::Ref<engine::AudioSource> ShootAudioSource;
  engine::Ref<engine::AudioSource> opponetnAudioSource;
  engine::Ref<engine::AudioSource> environmentAudioSource;
  std::vector<engine::AssetRef<engine::AudioClip>> panicSounds;
  engine::Ref<engine::AudioSource> PanicAudioSource;
  float lastHitTime = 0.0f;
  bool previewMode = false;
  bool simulatePunchDown = false;
  bool simulatePunchUp = false;
  bool followTarget = false;
  // GrabbingSettings
  bool grabAttack = false;
  bool _grabbing = false;
  engine::Ref<engine::CharacterJoint> externalJoint;
  bool attachToCenterOfMass = false;
  float drag = 10.0f;
  float angularDrag = 5.0f;
  float grabDistance = 0.0f;
  engine::Ref<OpponentScript> _opponent;
  engine::Ref<Weapons> _obstacle;
  bool pullTowards = false;
  bool eatPerson = false;
  bool suck = false;  // "Reduces the blendShape value"
  // Set when a grabbed enemy has dissolved; makes every arm eat. Shared by all arms.
  struct Shared {
    bool retractAll = false;
  };
  // One per engine, made when it first asks: `ArmController::shared(engine).retractAll`.
  static Shared& shared(engine::Engine& engine);
  bool _pulling = false;
  float pullSpeed = 5.0f;
  engine::Ref<engine::Object> pullParent;
  float materialValue = 0.0f;
  // VisualOnlySetting: "Working for tentacles"
  bool onlyVisuals = false;
  engine::Ref<ArmController> orignalArm;
  float followSpeed = 2.0f;

  // Process-wide state back to its start value (tests, a fresh game).

  // Set-up.
  void Start() override;
  // Contact handling (hit handling of the punch modes).
  void OnCollisionEnter(const engine::Collision& collision) override;
  // The frame driver.
  void Update() override;

  void Fire();             // a scripted release is pending
  void RepeatAutoPunch();  // a scripted press is pending
  // The Holding state: waits stayTime of scaled game time, then starts Retracting.
  engine::Routine _StartRetracting();
  void Retraction();  // reels a pulled grab in toward 3 units in front of the camera
  void ChangeMaterialValues();
  void ResetRetract();  // clears the shared retractAll

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<ArmController>& ops);
  // The play session and the platform services (the haptic pop) when there are some: the arm works
  // outside the game too (a test, a picture).
  static void roles(engine::Roles& needs);

 private:
  void Press();
  void Release();
  void playShootSound();

  // Aiming.
  void FollowMouse();
  void ApplyShakeEffect(engine::Quat& rotation);
  void UpdateCrosshair();
  // The aim point under the screen point: the first surface within reach, else the aim plane.
  // False leaves the aim point unchanged this frame. `hit` stays empty when nothing is hit.
  bool findAimPoint(const engine::Ray& ray, engine::RaycastHit& hit, engine::Vec3& point) const;
  void applyAimPoint(const engine::Vec3& point);
  void carryGrabbed(const engine::Ray& ray);

  // Extension and retraction.
  void ExtendArm();
  void RetractArm();
  // The local scale that stretches the arm by the given offset's length (clamped to reach).
  engine::Vec3 stretchedScale(engine::Vec3& offset) const;
  void showCrosshair(bool visible);

  // Punch modes (ArmPunchModes.cpp).
  void Grab(const engine::RaycastHit& hit);
  void Beam();
  void EatPerson();
  // Lets go of what a grab held, once per retracting frame of a grab arm.
  void ReleaseGrab();

  bool warnedNoCamera_ = false;
};
// NOLINTEND(bugprone-reserved-identifier)

}  // namespace game
