// Level objects: what a strike, a grab and a throw do to each kind, and the two trigger-driven ones.
#include "OpponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/objects/AltEnemy.h"
#include "game/objects/Bomb.h"
#include "game/objects/BurnScript.h"
#include "game/objects/Gate.h"
#include "game/objects/GenralObstacle.h"
#include "game/objects/KillScript.h"
#include "game/objects/biplane.h"
#include "game/objects/gatescript.h"
#include "game/objects/gojira.h"

namespace {

using opponents_test::OpponentFixture;

// Copies props from their templates into a quiet level and checks how each answers a strike (Fire
// without arguments), a grab (Grab) and a throw (Fire with a direction). Results are read from the
// components, the defeat count and the "Firing" and "LevelEnded" log lines. The trigger-driven
// pieces are called through OnTriggerEnter with a stand-alone collider whose layer decides the
// reaction, so nothing has to overlap in the physics. Each prop gets a frame after it is placed,
// before it is used.
class LevelObjects : public OpponentFixture {
 protected:
  LevelObjects() { quietLevel(); }
  // A collider standing for whatever enters a trigger.
  engine::Collider& visitor(int layer, const char* name = "Visitor") {
    engine::Object& o = eng.world().createObject(name);
    o.setLayer(layer);
    return o.addComponent<engine::BoxCollider>();
  }
  template <class T>
  T& component(engine::Object& o) {
    // The object itself is tried before its descendants, so a script on the root wins over one
    // deeper down.
    T* found = o.getComponent<T>();
    if (!found) found = o.getComponentInChildren<T>(true);
    EXPECT_NE(found, nullptr);
    return *found;
  }
};

// Grabbing any object that only reacts to strikes reacts at once, exactly like a strike.
TEST_F(LevelObjects, AGrabStrikesObjectsThatOnlyReactToStrikes) {
  struct Case {
    const char* prop;
    // Tells whether the prop has reacted. It is asked before and after the grab, so a prop that
    // already starts in its struck state fails the test.
    std::function<bool(engine::Object&)> struck;
  };
  const Case cases[] = {
      {"props/bomb", [](engine::Object& o) { return o.getComponent<game::Bomb>()->explosionObj->activeSelf(); }},
      {"props/bonfire",
       [](engine::Object& o) { return o.getComponent<game::BurnScript>()->flames.front()->activeSelf(); }},
      {"props/gate", [](engine::Object& o) { return o.getComponent<engine::Animator>()->enabled(); }},
      {"props/gojira",
       [](engine::Object& o) { return o.getComponent<engine::Animator>()->currentStateName() == "Death"; }},
      {"props/robot", [](engine::Object& o) { return o.getComponent<game::AltEnemy>()->isDead; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    engine::Object& o = piece(c.prop, {0, 0, -5});
    frames(1);
    game::Weapons* thing = o.getComponent<game::Weapons>();
    // The script may sit on a child instead of the prop's root, so the search goes on below it.
    if (!thing) thing = o.getComponentInChildren<game::Weapons>();
    ASSERT_NE(thing, nullptr);
    EXPECT_FALSE(c.struck(o));
    thing->Grab();
    EXPECT_TRUE(c.struck(o));
    // The next prop is placed at the same spot, so this one is removed and a frame is run before
    // the loop goes on.
    engine::destroy(o);
    frames(1);
  }
  // The log and the defeat count run on over all five props. Bomb, bonfire, gate and creature each
  // log one strike, which makes 4; the robot logs none.
  EXPECT_EQ(logs.count("Firing"), 4u) << "all but the knock-away enemy log the strike";
  EXPECT_EQ(defeats(), 1) << "the creature counts";
  EXPECT_EQ(logs.count("LevelEnded"), 1u) << "the burner ends the level";
}

TEST_F(LevelObjects, AGrabbedObstacleBecomesAKillZoneAndEachThrowPushesItBy70) {
  engine::Object& crate = piece("props/crate", {0, 3.0f, -5});  // held in the air: no floor friction
  frames(1);
  auto& obstacle = *crate.getComponent<game::GenralObstacle>();
  auto& body = *crate.getComponent<engine::Rigidbody>();
  obstacle.Grab();
  // The second grab is deliberate: it shows that grabs add up and that killScript moves on to the
  // newest zone.
  obstacle.Grab();
  EXPECT_EQ(crate.getComponents<game::KillScript>().size(), 2u) << "every grab adds one more";
  EXPECT_EQ(obstacle.killScript.get(), crate.getComponents<game::KillScript>().back());
  EXPECT_EQ(logs.count("Firing"), 2u);
  body.setUseGravity(false);
  obstacle.Fire(glm::vec3(0, 0, 1));
  // Two frames last about 0.033 s, longer than one physics step of 0.02 s, so the push has been
  // applied by the time the speed is read.
  frames(2);  // the push acts over the next physics step only
  // A force of 70 acting for 0.02 s gives 1.4 divided by the mass: a 2 kg body would reach 0.7
  // m/s.
  EXPECT_NEAR(body.velocity().z, 70.0f * 0.02f / body.mass(), 0.05f);
  // Without a body there is nothing to push, and nothing fails.
  engine::Object& loose = eng.world().createObject("Loose");
  loose.addComponent<game::GenralObstacle>().Fire(glm::vec3(0, 0, 1));
}

TEST_F(LevelObjects, AGateOpensAndDropsItsCollidersOnlyWhenAskedTo) {
  for (bool colliders : {true, false}) {
    SCOPED_TRACE(colliders);
    engine::Object& gate = piece("props/gate", {0, 0, -5});
    frames(1);
    auto doors = gate.getComponentsInChildren<game::gatescript>();
    ASSERT_EQ(doors.size(), 2u);
    // Both doors get the same setting, so the result does not depend on which of them is struck.
    for (auto* door : doors) door->colliders = colliders;
    // Striking one door is enough: the animator on the gate's root starts, and the colliders of
    // the whole gate are checked, not just this door's.
    doors.front()->Fire();
    EXPECT_TRUE(gate.getComponent<engine::Animator>()->enabled());
    for (engine::Collider* c : gate.getComponentsInChildren<engine::Collider>()) EXPECT_EQ(c->enabled(), !colliders);
    engine::destroy(gate);
    frames(1);
  }
}

TEST_F(LevelObjects, TheFallingGateReactsOnceAndOnlyToLayerSix) {
  engine::Object& gate = piece("props/falling_gate", {0, 0, -5});
  frames(1);
  auto& trigger = *gate.getComponent<HyperCasualRunningMode::Gate>();
  auto pieces = trigger.child->getComponentsInChildren<engine::Rigidbody>();
  // Layer 0 must leave everything as it was: no log line, and the pieces still held kinematic.
  trigger.OnTriggerEnter(visitor(0, "Fist"));
  EXPECT_FALSE(logs.containsSubstring("collider name"));
  for (auto* p : pieces) EXPECT_TRUE(p->isKinematic());
  trigger.OnTriggerEnter(visitor(6, "Barrel"));
  EXPECT_TRUE(logs.contains("collider name Barrel"));
  // With its own collider off, the trigger can report no further entries, which is what limits the
  // gate to one reaction.
  EXPECT_FALSE(gate.getComponent<engine::Collider>()->enabled()) << "it switched its trigger off";
  for (auto* p : pieces) EXPECT_TRUE(!p->isKinematic() && p->useGravity());
  EXPECT_TRUE(trigger.SpriteContainer->getComponent<engine::Rigidbody>()->useGravity());
  // Under ordinary gravity a free fall of 0.3 s covers about 0.44 m, so the 0.2 m asked for below
  // leaves room for contacts between pieces.
  const float before = pieces.front()->transform().position().y;
  seconds(0.3);
  EXPECT_LT(pieces.front()->transform().position().y, before - 0.2f) << "the pieces fall";
}

TEST_F(LevelObjects, APlaneTakesOffOnAnyEntryAndBurnsOnlyForLayerSix) {
  engine::Object& plane = piece("props/biplane", {0, 0, -5});
  frames(1);
  auto& script = *plane.getComponent<game::biplane>();
  // Layer 8 is enough to start the plane and end the level, but it leaves the fire off.
  script.OnTriggerEnter(visitor(8, "Fist"));
  EXPECT_TRUE(script.plane->getComponent<engine::Animator>()->enabled());
  EXPECT_FALSE(script.fire->activeSelf());
  EXPECT_EQ(logs.count("LevelEnded"), 1u);
  // The second entry comes from layer 6 and still lights the fire, so only the ending of the level
  // is limited to the first entry.
  script.OnTriggerEnter(visitor(6, "Barrel"));
  EXPECT_TRUE(script.fire->activeSelf());
  EXPECT_TRUE(script.plane->getComponent<engine::Animator>()->enabled());
  EXPECT_EQ(logs.count("LevelEnded"), 1u) << "a second entry must not end the next level too";
}

TEST_F(LevelObjects, ABurnerEndsTheLevelOnlyOnItsFirstStrike) {
  engine::Object& bonfire = piece("props/bonfire", {0, 0, -5});
  frames(1);
  auto& burner = component<game::BurnScript>(bonfire);
  // Each of the three strikes is logged, but only the first one ends the level.
  for (int i = 0; i < 3; ++i) burner.Fire();
  EXPECT_EQ(logs.count("Firing"), 3u);
  EXPECT_EQ(logs.count("LevelEnded"), 1u) << "a second strike must not end the next level too";
  EXPECT_TRUE(burner.flames.front()->activeSelf());
}

TEST_F(LevelObjects, AKnockAwayEnemyFliesAlongTheWorldForwardAndNeverCounts) {
  // A yaw of 90 degrees turns the robot's own forward onto the world's x axis, so a push along its
  // own forward would show up in v.x instead of v.z.
  engine::Object& robot = piece("props/robot", {0, 0, -5}, 90.0f);  // turned sideways
  frames(1);
  auto& alt = *robot.getComponent<game::AltEnemy>();
  alt.Fire(glm::vec3(1, 0, 0));  // a throw is not a strike: nothing happens
  EXPECT_FALSE(alt.isDead);
  alt.Fire();
  frames(2);
  const glm::vec3 v = alt.rb->velocity();
  // A force of 2000 over one 0.02 s step gives 40 divided by the mass, for example 4 m/s for 10
  // kg.
  EXPECT_NEAR(v.z, 2000.0f * 0.02f / alt.rb->mass(), 0.5f) << "less a little floor friction";
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
  EXPECT_TRUE(alt.isDead);
  // Being marked dead does not lower the level's enemy count for this kind.
  EXPECT_EQ(defeats(), 0);
  EXPECT_EQ(logs.count("Firing"), 0u);
}

TEST_F(LevelObjects, TheCreatureCountsEveryStrike) {
  engine::Object& creature = piece("props/gojira", {0, 0, -5});
  frames(1);
  auto& g = *creature.getComponent<game::gojira>();
  g.Fire();
  // The creature keeps no record of having been struck, so the second strike takes the level's
  // count from 99 to 98.
  g.Fire();
  EXPECT_EQ(defeats(), 2);
}

}  // namespace
