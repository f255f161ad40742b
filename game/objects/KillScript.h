#pragma once
// Makes its object defeat enemies on contact (hazards, projectiles, grabbed obstacles): on every
// collision or trigger entry it ragdolls and pushes the enemy it touched along this object's +z
// axis, counts a new defeat, plays its sounds, optionally sticks to what it touched, and passes a
// strike on to a level object. Unlike the arm it counts enemies marked `dontAddKillCount`.
//
// Cooldown: `lastHitTime` starts at -`cooldownTime` and no contact records a new time, so every
// contact acts (a saw touching two enemies in one step defeats both).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace game {

class KillScript : public engine::Component {
 public:
  float punchForce = 10.0f;
  float forceMultiplier = 1.0f;
  float cooldownTime = 1.0f;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> environmentAudioSource;
  engine::AssetRef<engine::AudioClip> opponentHit;
  engine::AssetRef<engine::AudioClip> environmentHit;
  bool shouldStick = false;
  bool gravityBullet = false;

  void fields(engine::Fields& f) override;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The whole reaction to touching `collision` (the touched object).
  void KillFunction(engine::Object& collision);

 private:
  float lastHitTime = 0.0f;
};

}  // namespace game
