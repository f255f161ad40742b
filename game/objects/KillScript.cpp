/*
 * Sends collisions and trigger entries alike through KillFunction, which tests the cooldown,
 * sticks if asked to, plays the environment sound and then strikes either an enemy or a level
 * object.
 */
#include "game/objects/KillScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/DefeatEnemy.h"
#include "game/objects/Weapons.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(KillScript)

void KillScript::fields(engine::Fields& f) {
  f("punchForce", punchForce);
  f("forceMultiplier", forceMultiplier);
  f("cooldownTime", cooldownTime);
  f("audioSource", audioSource);
  f("environmentAudioSource", environmentAudioSource);
  f("opponentHit", opponentHit);
  f("environmentHit", environmentHit);
  f("shouldStick", shouldStick);
  f("gravityBullet", gravityBullet);
}

// With a cooldown of 1 this is -1, so a contact at time 0 measures 1, which is not below the
// cooldown, and acts.
void KillScript::Start() { lastHitTime = -cooldownTime; }

void KillScript::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.object) KillFunction(*collision.object);
}

void KillScript::OnTriggerEnter(engine::Collider& other) { KillFunction(other.object()); }

void KillScript::KillFunction(engine::Object& collision) {
  if (static_cast<float>(engine().time().time()) - lastHitTime < cooldownTime) return;
  engine::log::info("collided with: " + collision.name());

  if (shouldStick) {
    object().setParent(&collision, true);
    auto* body = object().getComponent<engine::Rigidbody>();
    if (!body) {
      engine::log::warning("KillScript on \"" + object().name() + "\" sticks but has no Rigidbody; contact ignored");
      return;
    }
    // Kinematic, so physics no longer pulls it off its new parent; the collider goes off so that
    // it makes no more contacts.
    body->setKinematic(true);
    if (auto* collider = object().getComponentInChildren<engine::Collider>()) collider->setEnabled(false);
  }

  if (environmentAudioSource) {
    environmentAudioSource->clip = environmentHit;
    environmentAudioSource->play();
  }

  // Searched up through the parents because the touched object may be a limb below the enemy's
  // root. A level object must carry its Weapons component on the touched object itself.
  if (auto* opponent = collision.getComponentInParent<OpponentScript>()) {
    // Comes before the defeat check, so an enemy already dead is still pushed.
    opponent->ActivateRagdoll(transform().forward(), punchForce * forceMultiplier);
    defeatEnemy(*opponent, DefeatCause::Hazard);
    if (audioSource) {
      audioSource->clip = opponentHit;
      audioSource->play();
    }
  } else if (auto* levelObject = collision.getComponent<Weapons>()) {
    levelObject->Fire();
  }
}

}  // namespace game
