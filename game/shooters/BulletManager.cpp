/*
 * Handles one projectile at a time through currentBullet: copyBullet fills it, chargeStep grows
 * it, and releaseStep launches it and empties the reference. FixedUpdate picks one of the last two
 * in each physics step, and the flags _fire, _rapidFire and _autoStart carry the outcome of one
 * step into the next. Start has to run before a copy is made, because it stops the countdown on
 * the template itself.
 */
#include "game/shooters/BulletManager.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/arm/ArmController.h"
#include "game/level/PlaySession.h"
#include "game/objects/KillScript.h"
#include "game/shooters/TimeToLive.h"

namespace game {

ENGINE_COMPONENT(BulletManager)

void BulletManager::roles(engine::Roles& needs) { needs.mayUse(roles::kPlaySession); }

void BulletManager::fields(engine::Fields& f) {
  f("armController", armController);
  f("bulletTemplate", bulletTemplate);
  f("rapidFire", rapidFire);
  f("_rapidFire", _rapidFire);
  f("BulletSpeed", BulletSpeed);
  f("currentBullet", currentBullet);
  f("useGravity", useGravity);
  f("fixSize", fixSize);
  f("autoStart", autoStart);
  f("_autoStart", _autoStart);
  f("_fire", _fire);
  f("scaleValue", scaleValue);
}

void BulletManager::operations(engine::Operations<BulletManager>& ops) {
  ops.add("SpawnBullet", &BulletManager::SpawnBullet);
}

void BulletManager::Start() {
  // Copies made from now on start with their countdown stopped; the release starts it.
  if (bulletTemplate)
    if (auto* lifetime = bulletTemplate->getComponent<TimeToLive>()) lifetime->setEnabled(false);
  _autoStart = autoStart;
}

void BulletManager::FixedUpdate() {
  // The pre-load comes first, so a finger held in this same step finds a projectile to grow
  // instead of making a second one.
  if (_autoStart) {
    SpawnBullet();
    _autoStart = false;
  }
  if (armController && armController->isFollowingMouse && _rapidFire)
    chargeStep();
  else
    releaseStep();
}

engine::Object* BulletManager::copyBullet() {
  if (!bulletTemplate) {
    engine::log::warning("BulletManager on \"" + object().name() + "\": no bulletTemplate; nothing to shoot");
    return nullptr;
  }
  engine::Object& bullet = engine().templates().instantiate(*bulletTemplate, &object());
  engine::Transform& t = bullet.transform();
  t.setLocalPosition(engine::Vec3(0.0f));
  if (!fixSize) t.setLocalScale(engine::Vec3(1.0f));
  t.setLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  currentBullet = &bullet;
  return &bullet;
}

void BulletManager::SpawnBullet() {
  engine::Object* bullet = copyBullet();
  if (!bullet) return;
  auto* kill = bullet->getComponent<KillScript>();
  // Without a KillScript or an arm the projectile keeps the sounds its template has.
  if (kill && armController) {
    kill->audioSource = armController->opponetnAudioSource;
    kill->opponentHit = armController->opponentHit;
    kill->environmentAudioSource = armController->environmentAudioSource;
    kill->environmentHit = armController->environmentHit;
  }
}

void BulletManager::chargeStep() {
  if (!currentBullet || currentBullet->isDestroying()) {
    // The first step of a charge only makes the copy; growth starts with the next. From scale 1 it
    // goes to 1.8, then 2.599, and passes kLaunchScale at the 78th growth step.
    if (copyBullet()) scaleValue = 0.8f;
  } else if (!fixSize) {
    engine::Transform& t = currentBullet->transform();
    const engine::Vec3 scale = t.localScale();
    if (scale.x < kMaxChargeScale) {
      t.setLocalScale(scale + engine::Vec3(scaleValue));
      scaleValue = std::max(kMinScaleValue, scaleValue - 0.001f);
    }
  }
  _fire = true;
  // With rapidFire this turns false, which sends the next FixedUpdate to releaseStep even under a
  // held finger; releaseStep sets it back to true.
  _rapidFire = !rapidFire;
}

void BulletManager::releaseStep() {
  engine::Object* bullet = currentBullet.get();
  if (!bullet || bullet->isDestroying()) return;
  if (!_fire && _rapidFire) return;  // pre-loaded, never charged: it waits
  engine::Transform& t = bullet->transform();
  if (auto* body = bullet->getComponent<engine::Rigidbody>()) {
    body->addForce(t.forward() * BulletSpeed, engine::ForceMode::Force);
    body->setUseGravity(useGravity);
  }
  if (auto* lifetime = bullet->getComponent<TimeToLive>()) lifetime->setEnabled(true);
  // Only x is compared, but all three axes are set: released at 20 it leaves at 60, released at 75
  // it stays at 75.
  if (!fixSize && t.localScale().x < kLaunchScale) t.setLocalScale(engine::Vec3(kLaunchScale));
  // In flight it belongs to the level it was fired in, not to the shooter: a projectile that outlived
  // its level would strike the next level's enemies before they start.
  PlaySession* session = peerIfAny(roles::kPlaySession);
  bullet->setParent(session ? session->levelRoot() : nullptr, true);
  currentBullet = nullptr;
  _fire = false;
  _rapidFire = true;
  // Re-arms the pre-load, so with autoStart the next FixedUpdate spawns the following projectile.
  _autoStart = autoStart;
}

}  // namespace game
