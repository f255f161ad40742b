#pragma once
// The enemy: on the root of every enemy template. While alive it plays its "Action" clip and its
// head follows the player's fist; the striking side (the arm, kill zones, the drag tool) switches it
// to a ragdoll, tears it apart or moves its parts to another layer. It decides nothing about death
// or scoring: whoever strikes sets `isDead` and reports the defeat to the level.
//
// Timing: set-up runs in Start; the head target is moved in LateUpdate. `lookAtDead` is one flag
// shared by every enemy of the process and outlives levels. ActivateRagdoll, BreakRagDoll and
// ChangeRagdollLayers check what they need and, when it is missing, log "issue" and the reason.
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/AnimationClip.h"

namespace engine {
class Object;
class Rigidbody;
class Animator;
class LookAtRig;
class Renderer;
}  // namespace engine

namespace game {

class ExpressionsManager;

class OpponentScript : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> brokenBodyparts;
  engine::AssetRef<engine::AnimationClip> animationClip;
  float animationSpeed = 1.0f;
  bool isDead = false;  // runtime: set by the striking side
  bool dontAddKillCount = false;
  engine::Ref<engine::Object> eye_L;
  engine::Ref<engine::Object> eye_R;
  engine::Ref<engine::LookAtRig> headRig;
  engine::Ref<engine::Object> head;  // the head rig's look-at target, moved onto the fist
  bool alwaysLook = false;
  bool lookWhenDead = false;
  struct Shared {
    bool lookAtDead = false;
  };
  // One per engine, made when it first asks: `OpponentScript::shared(engine).lookAtDead`.
  static Shared& shared(engine::Engine& engine);
  engine::Ref<engine::Renderer> mainMat;
  engine::Ref<engine::Object> expressionsHead;
  engine::Ref<ExpressionsManager> expressionsManager;  // a face template; the enemy's own copy after set-up

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<OpponentScript>& ops);
  // The play session when there is one: it works outside the game too (a test, a picture).
  static void roles(engine::Roles& needs);

  void Start() override;
  void LateUpdate() override;

  void ActivateRagdoll(engine::Vec3 direction, float force);
  void BreakRagDoll();
  void ChangeRagdollLayers(int layer);
  void Shake(engine::Vec3 direction, float force);
  void MainBodyOffWithDelay();
  void DelayedRigSetup();

  // Whether a blow has switched this enemy to its ragdoll (the bot and tools read it).
  bool ragdolled() const { return ragdolled_; }
  const std::vector<engine::Ref<engine::Rigidbody>>& bodies() const { return ragdollRigidbodies; }

 private:
  void reportIssue(const char* operation, const char* reason);
  engine::Routine _LookAtDead();
  engine::Routine _Shake(engine::Vec3 direction, float force);

  engine::Ref<engine::Rigidbody> characterRigidbody;
  std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
  bool bodiesBuilt_ = false;
  engine::Ref<engine::Animator> animator;
  bool pauseLook = false;
  bool ragdolled_ = false;
};

}  // namespace game
