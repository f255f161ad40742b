// What the arm does to the world: hits, the beam sweep, grabbing and carrying, dissolving and
// eating. Enemies are reached through OpponentScript (on the touched object or a parent), level
// objects through Weapons (on the touched object itself), the level through its defeat count.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/arm/ArmController.h"
#include "game/arm/CameraShake.h"
#include "game/looks/HitFeedback.h"
#include "game/objects/DefeatEnemy.h"
#include "game/objects/Weapons.h"
#include "game/opponents/ExpressionsManager.h"
#include "game/opponents/OpponentScript.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/haptics/Haptics.h"

namespace game {

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<ArmController> kResetRetract{"ResetRetract"};
}  // namespace

namespace {

// Name of the shader float that drives the dissolve; the lookup, the read in Grab and the write in
// ChangeMaterialValues all use it, so it must match the shader's property.
constexpr const char* kDissolve = "_DissolveAmount";
// Released, seized enemies go to this layer, which the aim ray does not see.
constexpr int kReleasedLayer = 7;

void playOn(const engine::Ref<engine::AudioSource>& source, const engine::AssetRef<engine::AudioClip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->play();
}

// The enemy's own material when it can dissolve, else null.
engine::Material* dissolvingMaterial(const OpponentScript& enemy) {
  if (!enemy.mainMat) return nullptr;
  engine::Material& material = enemy.mainMat->material();
  // Null here makes the callers skip the whole effect: in ChangeMaterialValues the blend shape and
  // the panic volume then stay put as well.
  return material.hasFloat(kDissolve) ? &material : nullptr;
}

float dissolveStep(engine::Engine& engine, float pullSpeed) {
  return std::clamp(engine.time().deltaTime() * pullSpeed / 5.0f, 0.0f, 1.0f);
}

// The level object right under one of a limp enemy's bodies, if any: the first collider below the
// body that is not part of the same enemy.
Weapons* levelObjectUnder(engine::PhysicsSystem& physics, const engine::Object& body, const engine::Object& enemy) {
  constexpr float kReach = 0.6f;  // a lying body's thickness and then some
  engine::Vec3 from = body.transform().position();
  float left = kReach;
  for (int i = 0; i < 6 && left > 0.0f; ++i) {
    engine::RaycastHit hit;
    if (!physics.raycast(from, {0.0f, -1.0f, 0.0f}, hit, left, engine::kAllLayers, engine::TriggerQuery::Ignore))
      return nullptr;
    if (!hit.collider) return nullptr;
    engine::Object& under = hit.collider->object();
    if (&under != &enemy && !under.isChildOf(enemy)) return under.getComponent<Weapons>();
    left -= hit.distance + 0.01f;
    from = hit.point + engine::Vec3(0.0f, -0.01f, 0.0f);
  }
  return nullptr;
}

// The struck part takes the blow where the fist meets it, in the step the hit is counted: its
// velocity there changes by `change` at once. The push every part gets is a continuous force: it
// waits for the next step, frames away in slow motion, and spread over the whole body it hardly
// moves it. So the part struck leaves the fist and turns about the point hit.
void takeBlow(const engine::Collision& collision, engine::Object& touched, engine::Vec3 change) {
  engine::Rigidbody* body = collision.rigidbody ? collision.rigidbody : touched.getComponent<engine::Rigidbody>();
  if (!body || body->isKinematic() || change == engine::Vec3(0.0f)) return;
  const engine::Vec3 at = collision.contacts.empty() ? body->worldCenterOfMass() : collision.contacts.front().point;
  body->addForceAtPosition(change, at, engine::ForceMode::VelocityChange);
}

}  // namespace

void ArmController::OnCollisionEnter(const engine::Collision& collision) {
  if (onlyVisuals) return;
  const float now = engine().time().time();
  if (now - lastHitTime < cooldownTime) return;
  if (isRetracting) return;

  if (cameraShake) {
    startRoutine(cameraShake->Shake(camShakeDuration, camShakeMagnitude));
    if (auto* hub = peerIfAny(plugin::roles::kPlatformServices)) hub->haptics().pop();
    playOn(environmentAudioSource, environmentHit);
  }
  engine::Object* touched = collision.object;
  if (!touched) return;
  if (!touched->compareTag("Ground")) {
    showImpact(engine(), collision.contacts.empty() ? transform().position() : collision.contacts.front().point);
    // A beat of stillness before the slow motion, so the blow reads.
    if (cameraShake && hitStop > 0.0f) engine().time().holdFor(hitStop);
    // The blow has landed: the marker would sit over the fist and the flash until the arm stops.
    showCrosshair(false);
  }
  if (auto* opponent = touched->getComponentInParent<OpponentScript>()) {
    const bool wasLimp = opponent->ragdolled();
    // Only a blow that downs the enemy knocks it back: the fist does not count a helmeted one, which
    // must stay where the level's hazards can reach it, and a body already down only gets the push.
    const bool downs = !opponent->isDead && !opponent->dontAddKillCount;
    opponent->ActivateRagdoll(transform().forward(), punchForce * forceMultiplier);
    if (downs) takeBlow(collision, *touched, transform().forward() * blowSpeed);
    // A blow on a body that lies limp goes through it into what it lies on: the fist flies in level
    // with a trapdoor and cannot reach it past a tough one lying on it, which only the spikes under
    // the door can count. The part struck may hang over the edge (the head, nearest the fist): any
    // part lying on it will do.
    if (engine::PhysicsSystem* physics = engine().system<engine::PhysicsSystem>(); wasLimp && physics) {
      for (const engine::Ref<engine::Rigidbody>& body : opponent->bodies()) {
        Weapons* under = body ? levelObjectUnder(*physics, body->object(), opponent->object()) : nullptr;
        if (!under) continue;
        under->Fire();
        break;
      }
    }
    defeatEnemy(*opponent, DefeatCause::Strike);
    playOn(opponetnAudioSource, opponentHit);
  } else if (auto* levelObject = touched->getComponent<Weapons>()) {
    levelObject->Fire();
  }
  // The floor gives feedback but never starts the cooldown.
  if (!touched->compareTag("Ground")) lastHitTime = now;
}

void ArmController::Beam() {
  // A visuals-only arm has the original arm's aim point to follow, if one is set, so both stretch
  // toward the same spot.
  const engine::Vec3 point = onlyVisuals && orignalArm ? orignalArm->targetPosition : targetPosition;
  engine::Transform& t = transform();
  engine::Vec3 offset = point - t.position();
  // stretchedScale shortens offset in place to the arm's maximum length. Its direction is kept, so
  // the rotation below is unaffected. Unlike ExtendArm, nothing here tests for completion or
  // changes the punch state.
  const engine::Vec3 target = stretchedScale(offset);
  t.setRotation(engine::math::lookRotation(offset));
  t.setLocalScale(engine::math::glide(t.localScale(), target, extendSpeed, engine().time().deltaTime()));
  if (beamAudioSource) beamAudioSource->object().setActive(true);
}

void ArmController::Grab(const engine::RaycastHit& hit) {
  if (!hit.rigidbody) return;
  if (!onlyVisuals) {
    // Starts from zero so that a value above 0.9 left by the previous victim cannot make
    // ChangeMaterialValues raise retractAll at once.
    materialValue = 0.0f;
    _opponent = hit.collider ? hit.collider->object().getComponentInParent<OpponentScript>() : nullptr;
    if (_opponent) {
      _opponent->ActivateRagdoll(transform().forward(), 0.0f);
      // An enemy that is already partly dissolved carries on from its present amount instead of
      // jumping back to solid.
      if (engine::Material* material = dissolvingMaterial(*_opponent)) materialValue = material->getFloat(kDissolve);
      if (_opponent->expressionsManager)
        _opponent->expressionsManager->SetExpression(_opponent->expressionsManager->painExpressions);
      if (PanicAudioSource) {
        if (!panicSounds.empty()) {
          const int i = engine().random().range(0, static_cast<int>(panicSounds.size()));
          PanicAudioSource->clip = panicSounds[static_cast<std::size_t>(i)];
        }
        // The panic source is switched on as a whole object; ExtendArm switches it off again for a
        // grabbing arm.
        PanicAudioSource->object().setActive(true);
      }
    } else if (hit.object) {
      if (auto* levelObject = hit.object->getComponent<Weapons>()) {
        _obstacle = levelObject;
        levelObject->Grab();
      }
    }
    // The holder and its joint are made once and reused by later grabs. Being kinematic, the
    // holder follows its transform and is not dragged about by the body hanging on it.
    if (!externalJoint) {
      engine::Object& dragger = engine().world().createObject("Rigidbody dragger", pullParent.get());
      auto& body = dragger.addComponent<engine::Rigidbody>();
      body.setKinematic(true);
      externalJoint = &dragger.addComponent<engine::CharacterJoint>();
    }
    engine::Transform& holder = externalJoint->transform();
    // The holder must move before the anchor is computed, because the anchor is in the holder's
    // local space. A zero anchor therefore means the hit point itself.
    holder.setPosition(hit.point);
    engine::Vec3 anchor(0.0f);
    if (attachToCenterOfMass) {
      const engine::Vec3 a =
          transform().rotation() * hit.rigidbody->centerOfMass() + hit.rigidbody->transform().position();
      anchor = holder.inverseTransformPoint(a);
    }
    externalJoint->setAnchor(anchor);
    playOn(opponetnAudioSource, opponentHit);
    externalJoint->setConnectedBody(hit.rigidbody);
  }
  // Visuals-only arms reach this point too: they take on the grabbing state without touching
  // enemy, object or joint.
  _grabbing = true;
  if (pullTowards) {
    // _pulling makes ExtendArm's completion test pass at its next call, whatever the scale has
    // reached by then.
    _pulling = true;
    isExtending = false;
  }
}

void ArmController::ChangeMaterialValues() {
  if (_opponent) {
    if (engine::Material* material = dissolvingMaterial(*_opponent)) {
      const float f = dissolveStep(engine(), pullSpeed);
      // Closes a fixed share of the gap to 1, so it slows down as it nears: with a step of 0.04 it
      // goes 0, 0.04, 0.0784 and passes 0.9 at the 57th call. That slow tail is why the test below
      // uses 0.9 and not 1.
      materialValue = materialValue + (1.0f - materialValue) * f;
      material->setFloat(kDissolve, materialValue);
      if (suck) {
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(_opponent->mainMat.get())) {
          const float w = skinned->getBlendShapeWeight(0);
          // The first blend shape eases toward -80 at the same pace; from 0 with a step of 0.04 it
          // moves to -3.2.
          skinned->setBlendShapeWeight(0, w + (-80.0f - w) * dissolveStep(engine(), pullSpeed));
        }
      }
      if (PanicAudioSource) PanicAudioSource->setVolume(1.0f - materialValue);
    }
  }
  // retractAll is shared state, not this arm's own. It is raised again in each call while the
  // value stays above 0.9, until EatPerson sets eatPerson.
  if (materialValue > 0.9f && !eatPerson) shared(engine()).retractAll = true;
}

void ArmController::EatPerson() {
  engine::log::info("Ate persson");
  isFollowingMouse = false;
  rotationResetTimer = 0.0f;
  eatPerson = true;
  isExtending = true;
  isRetracting = false;
  invoke(kResetRetract, 0.2f);
}

void ArmController::ReleaseGrab() {
  const engine::Vec3 forward = transform().forward();
  if (_opponent) {
    OpponentScript& enemy = *_opponent;
    enemy.ActivateRagdoll(forward, punchForce * forceMultiplier);
    if (eatPerson)
      enemy.BreakRagDoll();
    else
      playOn(environmentAudioSource, environmentHit);
    enemy.ChangeRagdollLayers(kReleasedLayer);
    if (enemy.expressionsManager) enemy.expressionsManager->SetExpression(enemy.expressionsManager->deadExpressions);
    defeatEnemy(enemy, DefeatCause::Strike);
    if (eatPerson && eatSound) playOn(opponetnAudioSource, eatSound);
    _opponent = nullptr;
  } else if (_obstacle) {
    // Not cleared: the thrown object is pushed in every retracting frame of later grab punches too.
    _obstacle->Fire(forward);
  }
}

}  // namespace game
