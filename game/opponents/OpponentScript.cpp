/*
 * Runs an enemy by animation until a blow hands its body to physics. Start gathers the
 * rigidbodies, gives the animator the enemy's clip and swaps the face template for a copy;
 * ActivateRagdoll later turns animation off and frees the bodies. The ragdoll operations need the
 * list built in Start, which bodiesBuilt_ marks, and report an issue when called sooner. The
 * shared lookAtDead flag carries one enemy's fall to the others, which poll it in LateUpdate.
 */
#include "game/opponents/OpponentScript.h"

#include <fmt/format.h>

#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LookAtRig.h"
#include "engine/render/Renderer.h"
#include "game/level/PlaySession.h"
#include "game/opponents/ExpressionsManager.h"

namespace game {

ENGINE_COMPONENT(OpponentScript)

void OpponentScript::roles(engine::Roles& needs) { needs.mayUse(roles::kPlaySession); }

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<OpponentScript> kDelayedRigSetup{"DelayedRigSetup"};
// The text must match a name registered in operations(), which ties it to the method that the
// delayed call runs.
const engine::OperationName<OpponentScript> kMainBodyOffWithDelay{"MainBodyOffWithDelay"};

constexpr const char* kNotGathered = "the ragdoll's bodies are not gathered yet";
}  // namespace

OpponentScript::Shared& OpponentScript::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

namespace {

// A point drawn uniformly inside the unit sphere.
engine::Vec3 insideUnitSphere(engine::Random& random) {
  // Draws from the enclosing cube and rejects points outside the sphere, about half of them, which
  // keeps the spread even. The number of draws taken from the engine's random sequence therefore
  // varies from call to call.
  for (;;) {
    const engine::Vec3 p(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

// The list is not pruned after Start, so loops that run later test each entry before using it.
bool live(const engine::Ref<engine::Rigidbody>& body) { return static_cast<bool>(body); }

}  // namespace

void OpponentScript::fields(engine::Fields& f) {
  f("brokenBodyparts", brokenBodyparts);
  f("animationClip", animationClip);
  f("animationSpeed", animationSpeed);
  f("dontAddKillCount", dontAddKillCount);
  f("eye_L", eye_L);
  f("eye_R", eye_R);
  f("headRig", headRig);
  f("head", head);
  f("alwaysLook", alwaysLook);
  f("lookWhenDead", lookWhenDead);
  f("mainMat", mainMat);
  f("expressionsHead", expressionsHead);
  f("expressionsManager", expressionsManager);
}

void OpponentScript::operations(engine::Operations<OpponentScript>& ops) {
  ops.add("MainBodyOffWithDelay", &OpponentScript::MainBodyOffWithDelay);
  ops.add("DelayedRigSetup", &OpponentScript::DelayedRigSetup);
  ops.add("BreakRagDoll", &OpponentScript::BreakRagDoll);
  ops.add("ChangeRagdollLayers", &OpponentScript::ChangeRagdollLayers);
}

void OpponentScript::Start() {
  ragdollRigidbodies.clear();
  for (engine::Rigidbody* body : object().getComponentsInChildren<engine::Rigidbody>())
    ragdollRigidbodies.emplace_back(body);
  bodiesBuilt_ = true;
  characterRigidbody = object().getComponent<engine::Rigidbody>();
  animator = object().getComponent<engine::Animator>();

  // The template's controller plays "Action"; this enemy's own clip stands in for it.
  if (animator) {
    animator->setClipOverride("Action", animationClip.shared());
    animator->speed = animationSpeed;
  } else {
    engine::log::warning("OpponentScript on \"" + object().name() + "\" has no Animator; it stands still");
  }

  // From here on expressionsManager refers to the copy placed under expressionsHead, so changing
  // this enemy's expression leaves the template alone.
  if (expressionsManager) {
    engine::Object& face = engine().templates().instantiate(expressionsManager->object(), expressionsHead.get());
    expressionsManager = face.getComponent<ExpressionsManager>();
  }
  invoke(kDelayedRigSetup, 0.1f);

  // Animation moves the parts while they are kinematic. The root is set after the loop because it
  // may be in the list too and has to end up non-kinematic; ActivateRagdoll reverses both
  // settings.
  for (auto& body : ragdollRigidbodies) body->setKinematic(true);
  if (characterRigidbody) characterRigidbody->setKinematic(false);
}

void OpponentScript::DelayedRigSetup() {
  // An enemy without a head rig simply never turns its head.
  if (headRig) headRig->weight = alwaysLook ? 1.0f : 0.0f;
}

void OpponentScript::LateUpdate() {
  PlaySession* session = peerIfAny(roles::kPlaySession);
  engine::Object* target = session ? session->lookAtTarget() : nullptr;
  // Moves only the look-at target, not the head bone; how far the head follows depends on the
  // rig's weight.
  if (target && head && !isDead && !pauseLook) head->transform().setPosition(target->transform().position());
  // Every enemy with a rig checks the shared flag, so a fall raised in ActivateRagdoll also turns
  // heads whose weight was 0.
  if (headRig && shared(engine()).lookAtDead) {
    headRig->weight = 1.0f;
    startRoutine(_LookAtDead());
  }
}

engine::Routine OpponentScript::_LookAtDead() {
  pauseLook = true;
  co_await engine::WaitSeconds{0.5f};
  pauseLook = false;
  co_await engine::WaitSeconds{0.5f};
  shared(engine()).lookAtDead = false;
  if (headRig) headRig->weight = 0.0f;
}

void OpponentScript::ActivateRagdoll(engine::Vec3 direction, float force) {
  if (lookWhenDead) shared(engine()).lookAtDead = true;
  // Animation must stop before the bodies are freed, or the animator and physics would both set
  // the same bones.
  if (animator) animator->setEnabled(false);
  // The head rig works through the animation; once physics owns the pose it must not turn the head.
  if (headRig) headRig->setEnabled(false);
  if (!bodiesBuilt_) {
    reportIssue("ActivateRagdoll", kNotGathered);
  } else {
    // Set only when the bodies were there to be freed; OpponentPoses reads it through ragdolled()
    // to stop laying poses and to notice a neighbour's fall.
    ragdolled_ = true;
    for (auto& body : ragdollRigidbodies) {
      if (!live(body)) continue;
      // Must precede the push, as a kinematic body does not respond to forces. Each body gets the
      // full force, not a share: with 10 bodies and a force of 50, every one receives 50.
      body->setKinematic(false);
      body->addForce(direction * force, engine::ForceMode::Force);
    }
  }
  // Has to follow the loop, which would otherwise free the root again if it is among the gathered
  // bodies.
  if (characterRigidbody) characterRigidbody->setKinematic(true);
}

void OpponentScript::BreakRagDoll() {
  if (!bodiesBuilt_) return reportIssue("BreakRagDoll", kNotGathered);
  // Without their joints the limbs no longer hold together and each body moves on its own.
  for (engine::CharacterJoint* joint : object().getComponentsInChildren<engine::CharacterJoint>())
    engine::destroy(*joint);
  for (auto& part : brokenBodyparts) {
    // Stops at the first gap: with the second of three pieces missing, the first is already shown,
    // the third is not, and hiding the main body is never scheduled.
    if (!part) return reportIssue("BreakRagDoll", "a broken piece is missing; the main body stays");
    part->setActive(true);
  }
  // The main body stays visible for half a second alongside the broken pieces.
  invoke(kMainBodyOffWithDelay, 0.5f);
}

void OpponentScript::MainBodyOffWithDelay() {
  if (!mainMat) {
    engine::log::warning("OpponentScript on \"" + object().name() + "\" has no mainMat; its main body stays visible");
    return;
  }
  mainMat->object().setActive(false);
}

void OpponentScript::ChangeRagdollLayers(int layer) {
  if (!bodiesBuilt_) return reportIssue("ChangeRagdollLayers", kNotGathered);
  for (auto& body : ragdollRigidbodies)
    if (live(body)) body->object().setLayer(layer);
  // Checked after the layer loop, so when the root is missing the parts have already changed
  // layer; only the root's collider remains untouched.
  if (!characterRigidbody) return reportIssue("ChangeRagdollLayers", "no root body");
  auto* collider = characterRigidbody->object().getComponent<engine::Collider>();
  if (!collider) return reportIssue("ChangeRagdollLayers", "no collider on the root body");
  collider->setEnabled(false);
}

// The line these operations give when the enemy is not put together as they expect; its text is
// fixed (the scenarios and the tests count it), so the reason follows on a line of its own.
void OpponentScript::reportIssue(const char* operation, const char* reason) {
  engine::log::info("issue");
  engine::log::info(fmt::format("{} on \"{}\" not done: {}", operation, object().name(), reason));
}

void OpponentScript::Shake(engine::Vec3 direction, float force) { startRoutine(_Shake(direction, force)); }

// Each round frees the bodies, gives every one its own random impulse of at most the given force,
// and starts the next round after 0.2 seconds, about five a second.
engine::Routine OpponentScript::_Shake(engine::Vec3 direction, float force) {
  for (auto& body : ragdollRigidbodies) {
    if (!live(body)) continue;
    body->setKinematic(false);
    body->addForce(force * insideUnitSphere(engine().random()), engine::ForceMode::Impulse);
  }
  engine::log::info("Shake");
  co_await engine::WaitSeconds{0.2f};
  startRoutine(_Shake(direction, force));
}

}  // namespace game
