#pragma once
// A shooter: turns the player's press-and-hold into projectiles. While the arm aims (the finger is
// held) it holds a copy of `bulletTemplate` at its own origin and grows it step by step (charging);
// when the finger is lifted the projectile is pushed along the shooter's forward axis with
// `BulletSpeed` (a continuous force for one step) and left to the scene. With `rapidFire` a held
// finger fires one projectile every second physics step instead. The projectile does its hitting
// with its own `KillScript`; a `TimeToLive` on it starts counting down at release.
//
// Timing: everything runs in the physics step (FixedUpdate), so a press and release that both fall
// between two steps produce nothing. States: Idle (no projectile), Pre-loaded (held, not charged),
// Charging (`_fire`), Rapid charge done (`_rapidFire` false: the next step releases).
//
// `scaleValue` (the growth of the next step) shrinks by 0.001 per growth step and, with `autoStart`,
// is never reset between projectiles; it stops at kMinScaleValue so that a long-lived shooter never
// shrinks what it holds and a charge still reaches the launch size in a few seconds.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ArmController;

// NOLINTBEGIN(bugprone-reserved-identifier): `_rapidFire`, `_autoStart`, `_fire` are the system's names.
class BulletManager : public engine::Component {
 public:
  static constexpr float kMinScaleValue = 0.25f;
  static constexpr float kMaxChargeScale = 120.0f;  // growth stops once the x scale is no longer below it
  static constexpr float kLaunchScale = 60.0f;      // smaller projectiles leave at this size

  engine::Ref<ArmController> armController;
  engine::Ref<engine::Object> bulletTemplate;
  bool rapidFire = false;
  bool _rapidFire = true;
  float BulletSpeed = 1000.0f;
  engine::Ref<engine::Object> currentBullet;
  bool useGravity = false;
  bool fixSize = false;
  bool autoStart = false;
  bool _autoStart = false;
  bool _fire = false;
  float scaleValue = 0.5f;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<BulletManager>& ops);
  // The play session when there is one: it works outside the game too (a test, a picture).
  static void roles(engine::Roles& needs);

  void Start() override;
  void FixedUpdate() override;

  // Pre-loads a projectile carrying the arm's hit sounds.
  void SpawnBullet();

 private:
  engine::Object* copyBullet();
  void chargeStep();
  void releaseStep();
};
// NOLINTEND(bugprone-reserved-identifier)

}  // namespace game
