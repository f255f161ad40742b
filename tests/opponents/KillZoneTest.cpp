// Kill zones and traps: what a contact does to enemies, level objects and the zone itself.
#include "OpponentFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/objects/Bomb.h"
#include "game/objects/KillScript.h"
#include "game/objects/TrapScript.h"

namespace {

using opponents_test::OpponentFixture;

// Puts a saw-like zone, a flying dart or a trap next to enemies and props, then reads the outcome
// of a contact from the defeat count, the recorded sounds, the log and the state of the bodies.
// The saw tests hand the touched object straight to KillFunction, so no collision has to be
// arranged; the dart and the trap rely on real physics contacts. Enemies and zones get at least
// one frame before the first contact, because an enemy sets itself up in Start.
class KillZone : public OpponentFixture {
 protected:
  KillZone() { quietLevel(); }
  // A saw-like zone with both sounds.
  game::KillScript& zone(glm::vec3 at = {0, 1, -8}) {
    engine::Object& o = eng.world().createObject("Saw");
    o.transform().setPosition(at);
    auto& kill = o.addComponent<game::KillScript>();
    kill.audioSource = &o.addComponent<engine::AudioSource>();
    // This source sits on a child object, so the sound trace names another object than for the
    // first one. The sounds() helper compares only the clip name before " on ", so a clip counts
    // whichever source played it.
    kill.environmentAudioSource = &eng.world().createObject("Saw rattle", &o).addComponent<engine::AudioSource>();
    kill.opponentHit = engine::AssetRef<engine::AudioClip>(eng.assets().find<engine::AudioClip>("enemy hit"));
    kill.environmentHit = engine::AssetRef<engine::AudioClip>(eng.assets().find<engine::AudioClip>("hit thud"));
    return kill;
  }
  engine::Object& limb(game::OpponentScript& e, const char* path) { return *e.object().findChild(path); }
};

TEST_F(KillZone, CountsEachEnemyOnceAndPushesItOnEveryContact) {
  game::OpponentScript& a = enemy({-1, 0, -5});
  game::OpponentScript& b = enemy({1, 0, -5});
  frames(2);
  game::KillScript& saw = zone();
  frames(1);
  // Two enemies touched at the same moment: both count (the zone has no cooldown between contacts).
  saw.KillFunction(limb(a, "pelvis/spine"));
  saw.KillFunction(limb(b, "pelvis/spine"));
  EXPECT_EQ(defeats(), 2);
  EXPECT_TRUE(a.isDead && b.isDead && a.ragdolled());
  // The same, already counted enemy again: pushed and sounded, not counted.
  saw.KillFunction(limb(a, "pelvis/spine/head"));
  EXPECT_EQ(defeats(), 2);
  // Three contacts (a, b, then a again) give three plays of each clip, though only two of them
  // were counted as defeats.
  EXPECT_EQ(sounds("enemy hit"), 3);
  EXPECT_EQ(sounds("hit thud"), 3);
  EXPECT_TRUE(logs.contains("collided with: head"));
}

TEST_F(KillZone, CountsEnemiesTheArmNeverCounts) {
  game::OpponentScript& tough = enemy({0, 0, -5}, "enemies/stickman_tough");
  frames(2);
  // The template must carry this flag, or the count of 1 below would not show that the zone counts
  // in spite of it.
  ASSERT_TRUE(tough.dontAddKillCount);
  game::KillScript& saw = zone();
  frames(1);
  saw.KillFunction(limb(tough, "pelvis"));
  EXPECT_TRUE(tough.isDead);
  EXPECT_EQ(defeats(), 1);
}

TEST_F(KillZone, StrikesALevelObjectOnlyWhenTheTouchedObjectCarriesIt) {
  engine::Object& bomb = piece("props/bomb", {0, 0, -5});
  auto* script = bomb.getComponent<game::Bomb>();
  game::KillScript& saw = zone();
  frames(1);
  saw.KillFunction(*bomb.findChild("Shell"));  // a child of the bomb
  // The script sits on the bomb's root, and the zone looks only at the object it was given, not at
  // that object's parents.
  EXPECT_FALSE(script->explosionObj->activeSelf());
  saw.KillFunction(bomb);
  EXPECT_TRUE(script->explosionObj->activeSelf());
  EXPECT_EQ(defeats(), 0);
}

TEST_F(KillZone, AStickingProjectileRidesTheBodyPartItHitAndActsOnce) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  engine::Object& dart = eng.world().createObject("Dart");
  dart.transform().setPosition({0.0f, 1.4f, -6.0f});  // in front of the enemy's chest
  auto& body = dart.addComponent<engine::Rigidbody>();
  // Without gravity the dart keeps its height of 1.4 m. It has at most about 1 m to cover at 8
  // m/s, roughly 8 frames, so the limit of 60 is ample.
  body.setUseGravity(false);
  dart.addComponent<engine::SphereCollider>().setRadius(0.05f);
  dart.addComponent<game::KillScript>().shouldStick = true;
  frames(1);
  body.setVelocity({0, 0, 8});
  engine::Object* arm = nullptr;
  // The dart starts without a parent, so gaining one is the sign that it stuck; the condition
  // stores that parent for the checks below.
  ASSERT_GT(framesUntil([&] { return (arm = dart.parent()) != nullptr; }, 60), 0) << "the dart never hit";
  EXPECT_NE(arm->getComponent<engine::Rigidbody>(), nullptr) << "it sits on a body part: " << arm->name();
  EXPECT_TRUE(arm->isChildOf(e.object())) << arm->name();
  EXPECT_TRUE(body.isKinematic());
  // Kinematic and without a collider, the dart can be carried along but cannot touch anything
  // again, which keeps the count at 1 through the next 30 frames.
  EXPECT_FALSE(dart.getComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(e.ragdolled() && e.isDead);
  frames(30);
  EXPECT_EQ(defeats(), 1);
}

TEST_F(KillZone, AStickingZoneWithoutABodyIgnoresTheContact) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  game::KillScript& saw = zone();
  // The helper adds no Rigidbody to the saw, and a sticking zone needs one; the contact is dropped
  // before any death or sound.
  saw.shouldStick = true;
  frames(1);
  saw.KillFunction(limb(e, "pelvis"));
  EXPECT_FALSE(e.isDead);
  EXPECT_EQ(sounds("hit thud"), 0);
}

TEST_F(KillZone, ATrapFreezesTheLimbThatTouchesItWhileTheRestFalls) {
  // The enemy stands a little above the trap, which lies under its left foot only.
  game::OpponentScript& e = enemy({0, 0.4f, -5});
  engine::Object& trap = eng.world().createObject("Trap");
  trap.transform().setPosition({0.1f, 0.05f, -5});  // facing -z, the enemy's left leg is at +x
  // The box covers x from 0 to 0.2 and y from 0 to 0.1, so only the leg on the +x side comes down
  // on it.
  trap.addComponent<engine::BoxCollider>().setSize({0.2f, 0.1f, 0.5f});
  trap.addComponent<game::TrapScript>();
  frames(2);
  e.ActivateRagdoll({0, 0, 1}, 0.0f);
  seconds(1.5);
  auto* caught = limb(e, "pelvis/upperLeg.L/lowerLeg.L").getComponent<engine::Rigidbody>();
  auto* free = limb(e, "pelvis/spine/head").getComponent<engine::Rigidbody>();
  // Going limp makes the limbs dynamic, so a kinematic lower leg here must have been frozen by the
  // trap.
  EXPECT_TRUE(caught->isKinematic());
  EXPECT_FALSE(free->isKinematic());
  EXPECT_LT(limb(e, "pelvis/spine/head").transform().position().y, 1.5f) << "the rest fell";
}

}  // namespace
