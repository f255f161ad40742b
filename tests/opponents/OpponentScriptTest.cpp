// The enemy's side of a strike: ragdoll, pushes, tearing apart, layers, the shared look at the
// fallen, the repeating shake, and the "issue" line each operation logs instead of failing.
#include "OpponentFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LookAtRig.h"
#include "engine/render/Renderer.h"

namespace {

using opponents_test::OpponentFixture;

// Drives one or more enemies through the headless game and reads back what a strike leaves behind:
// body states, velocities, layers, joints, visible pieces and log lines. A test that strikes
// spawns its enemy, runs frames so that set-up gathers the ragdoll's bodies, and only then calls
// an operation; the same call made earlier does nothing but log. Some effects are checked straight
// after the call and others after a frame or a timed wait, so moving a check across a `frames` or
// `seconds` call changes what it proves. The flag for looking at the fallen is shared through the
// engine, so it outlives the enemy that set it.
class Opponent : public OpponentFixture {
 protected:
  // The level must exist before an enemy is spawned, because `piece()` puts its copy under the
  // level only when there is one.
  Opponent() { quietLevel(); }
  // Finds a gathered body by its object's name. Call it only after set-up has run and with a name
  // the ragdoll has: the tests use the result without a null check.
  engine::Rigidbody* part(game::OpponentScript& e, const std::string& name) {
    for (auto& b : e.bodies())
      if (b && b->object().name() == name) return b.get();
    return nullptr;
  }
  engine::Rigidbody* root(game::OpponentScript& e) { return e.object().getComponent<engine::Rigidbody>(); }
};

// Every enemy template is built from the shared ragdoll recipe: parts, nesting, shapes, masses, joints.
TEST_F(Opponent, EveryEnemyTemplateIsTheSharedRagdoll) {
  const engine::RagdollRecipe& recipe = engine::humanoidRagdoll();
  for (const char* name : {"enemies/stickman", "enemies/stickman_boxer", "enemies/stickman_dancer",
                           "enemies/stickman_tough", "enemies/stickman_hostage"}) {
    SCOPED_TRACE(name);
    const engine::Object* t = eng.templates().find(name);
    ASSERT_NE(t, nullptr);
    std::vector<const engine::Object*> parts;
    for (const engine::RagdollPart& p : recipe.parts) {
      // A part's parent is looked up among the parts already found, so the recipe has to list
      // parents before their children. A negative parent index means the part sits directly under
      // the template's root.
      const engine::Object* under = p.parent < 0 ? t : parts[static_cast<std::size_t>(p.parent)];
      const engine::Object* part = nullptr;
      for (const auto& child : under->children())
        if (child->name() == p.name) part = child.get();
      ASSERT_NE(part, nullptr) << p.name << " under " << under->name();
      parts.push_back(part);
      // Recipe positions share one origin while the template stores offsets from the parent, hence
      // the subtraction: a part at height 1.4 under a parent at 1.0 must have a local height of
      // 0.4.
      const glm::vec3 from = p.parent < 0 ? glm::vec3(0.0f) : recipe.parts[static_cast<std::size_t>(p.parent)].position;
      EXPECT_LT(glm::distance(part->transform().localPosition(), p.position - from), 1e-4f) << p.name;
      auto* capsule = part->getComponent<engine::CapsuleCollider>();
      ASSERT_NE(capsule, nullptr) << p.name;
      EXPECT_FLOAT_EQ(capsule->radius(), p.radius);
      EXPECT_FLOAT_EQ(capsule->height(), p.height);
      EXPECT_EQ(capsule->direction(), p.direction);
      EXPECT_FLOAT_EQ(part->getComponent<engine::Rigidbody>()->mass(), p.mass);
      auto* joint = part->getComponent<engine::CharacterJoint>();
      // Having a joint and having a parent part must go together. The part without a parent has
      // nothing to be joined to, so the joint checks below are skipped for it.
      EXPECT_EQ(joint != nullptr, p.parent >= 0) << p.name;
      if (!joint) continue;
      EXPECT_EQ(&joint->connectedBody()->object(), parts[static_cast<std::size_t>(p.parent)]);
      EXPECT_EQ(joint->anchor(), p.anchor);
      EXPECT_EQ(joint->axis(), p.axis);
      EXPECT_EQ(joint->swingAxis(), p.swingAxis);
      EXPECT_FLOAT_EQ(joint->lowTwistLimit(), p.lowTwistLimit);
      EXPECT_FLOAT_EQ(joint->highTwistLimit(), p.highTwistLimit);
      EXPECT_FLOAT_EQ(joint->swing1Limit(), p.swing1Limit);
      EXPECT_FLOAT_EQ(joint->swing2Limit(), p.swing2Limit);
    }
  }
}

TEST_F(Opponent, StandsAnimatedWithKinematicLimbsAndADynamicRoot) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  ASSERT_EQ(e.bodies().size(), 12u) << "the root's body and eleven limbs";
  for (auto& b : e.bodies()) {
    // `bodies()` includes the root's own body, which is the one body that must stay dynamic while
    // the enemy stands.
    if (b.get() != root(e)) {
      EXPECT_TRUE(b->isKinematic()) << b->object().name();
    }
  }
  EXPECT_FALSE(root(e)->isKinematic());
  auto* animator = e.object().getComponent<engine::Animator>();
  ASSERT_TRUE(animator->currentClip());
  EXPECT_EQ(animator->currentClip()->name, "enemies/idle") << "the enemy's own clip stands in for \"Action\"";
  ASSERT_TRUE(e.expressionsManager);
  EXPECT_TRUE(e.expressionsManager->object().isChildOf(*e.expressionsHead)) << "the face is the enemy's own copy";
  // Standing, the head target follows the fist.
  fistMarker.transform().setPosition({1, 2, -8});
  frames(1);
  // `quietLevel` made the fist marker the manager's look target. The comparison is exact after a
  // single frame, so a head target that eased towards the fist would fail here.
  EXPECT_EQ(e.head->transform().position(), glm::vec3(1, 2, -8));
}

TEST_F(Opponent, ASecondPushMovesEveryBodyAlongTheNewDirection) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  e.ActivateRagdoll({0, 0, 1}, 300.0f);
  frames(1);
  EXPECT_FALSE(part(e, "spine")->isKinematic());
  EXPECT_TRUE(root(e)->isKinematic()) << "the root stays where it is";
  EXPECT_GT(part(e, "spine")->velocity().z, 0.5f);
  // The first push ran along z, but the joints may already have given the head some sideways
  // speed. Measuring against this value makes the check below prove what the second push added.
  const float sideways = part(e, "head")->velocity().x;
  // The enemy is limp by now, so an early return for one that is already a ragdoll would fail this
  // test.
  e.ActivateRagdoll({1, 0, 0}, 300.0f);
  frames(1);
  EXPECT_GT(part(e, "head")->velocity().x, sideways + 0.5f);
}

TEST_F(Opponent, ForceZeroGoesLimpWithoutAPush) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  const float headHeight = part(e, "head")->transform().position().y;
  e.ActivateRagdoll({0, 0, 1}, 0.0f);
  // No frame has run since the call: the animator must be off and the root kinematic by the time
  // `ActivateRagdoll` returns.
  EXPECT_FALSE(e.object().getComponent<engine::Animator>()->enabled());
  EXPECT_TRUE(root(e)->isKinematic());
  frames(1);
  // Gravity has had a frame to act, but it pulls along y, so speed along z could only come from a
  // push.
  EXPECT_NEAR(part(e, "spine")->velocity().z, 0.0f, 0.05f) << "no push";
  seconds(1.5);
  EXPECT_LT(part(e, "head")->transform().position().y, headHeight - 0.5f) << "it collapsed";
}

TEST_F(Opponent, WithoutARootBodyTheLimbsStillRagdollAndLayersLogIssue) {
  engine::Object& e = eng.world().createObject("Limbs only");
  e.addComponent<engine::Animator>();
  auto& script = e.addComponent<game::OpponentScript>();
  // The limb is the only body here, as the parent object has neither a rigidbody nor a collider of
  // its own.
  engine::Object& limb = eng.world().createObject("limb", &e);
  limb.transform().setLocalPosition({0, 1, 0});
  limb.addComponent<engine::Rigidbody>();
  limb.addComponent<engine::CapsuleCollider>();
  frames(2);
  EXPECT_TRUE(limb.getComponent<engine::Rigidbody>()->isKinematic());
  script.ActivateRagdoll({0, 0, 1}, 10.0f);
  EXPECT_FALSE(limb.getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(logs.count("issue"), 0u);
  script.ChangeRagdollLayers(7);
  EXPECT_EQ(limb.layer(), 7) << "layers change first";
  // The missing root parts matter only to the layer change, which still moves the limb before it
  // logs. The earlier count of 0 shows that going limp does not need them.
  EXPECT_EQ(logs.count("issue"), 1u);
}

TEST_F(Opponent, OperationsBeforeSetUpLogIssue) {
  game::OpponentScript& e = enemy({0, 0, -5});  // set-up (Start) has not run yet
  e.ActivateRagdoll({0, 0, 1}, 10.0f);
  e.BreakRagDoll();
  e.ChangeRagdollLayers(7);
  EXPECT_EQ(logs.count("issue"), 3u);
  EXPECT_TRUE(logs.containsSubstring("ChangeRagdollLayers on \"" + e.object().name() +
                                     "\" not done: the ragdoll's bodies are not gathered yet"))
      << "the reason follows the line";
}

TEST_F(Opponent, TearingApartShowsPiecesAtOnceAndHidesTheBodyHalfASecondLater) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  e.ActivateRagdoll({0, 0, 1}, 0.0f);
  e.BreakRagDoll();
  // Checked before any frame runs, so the pieces must appear within the call itself.
  for (auto& piece : e.brokenBodyparts) EXPECT_TRUE(piece->activeSelf());
  frames(1);
  EXPECT_TRUE(e.object().getComponentsInChildren<engine::CharacterJoint>().empty());
  EXPECT_TRUE(e.mainMat->object().activeSelf());
  // With the frame above, this is about 25 frames or 0.42 s after the tear, just short of the half
  // second. The next wait brings it to about 34 frames or 0.57 s, just past it.
  seconds(0.4);
  EXPECT_TRUE(e.mainMat->object().activeSelf());
  seconds(0.15);
  EXPECT_FALSE(e.mainMat->object().activeSelf());
}

TEST_F(Opponent, TearingApartAnEnemyWithoutAMainBodyRendererLogsOnceAndGoesOn) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  e.mainMat = nullptr;  // a template authored without it
  e.BreakRagDoll();
  // Long enough for the delayed hiding to come due, so the single log line covers both the tear
  // and the step half a second later.
  seconds(0.6);
  EXPECT_EQ(logs.count("OpponentScript on \"" + e.object().name() + "\" has no mainMat; its main body stays visible"),
            1u);
  EXPECT_EQ(logs.count("issue"), 0u);
  for (auto& piece : e.brokenBodyparts) EXPECT_TRUE(piece->activeSelf());
}

TEST_F(Opponent, JointsOfInactiveDescendantsSurviveTearing) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  engine::Object* arm = e.object().findChild("pelvis/spine/upperArm.L");
  ASSERT_NE(arm, nullptr);
  // The lower arm is not switched off itself; it is inactive only through its parent. A tear that
  // also searched inactive descendants would remove its joint.
  arm->setActive(false);
  e.BreakRagDoll();
  frames(1);
  EXPECT_NE(e.object().findChild("pelvis/spine/upperArm.L/lowerArm.L")->getComponent<engine::CharacterJoint>(),
            nullptr);
}

TEST_F(Opponent, ChangingLayersMovesEveryBodyAndSwitchesTheRootColliderOff) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  e.ChangeRagdollLayers(7);
  for (auto& b : e.bodies()) EXPECT_EQ(b->object().layer(), 7);
  // This is the collider on the enemy's own object; the limbs' colliders are not looked at.
  EXPECT_FALSE(e.object().getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(logs.count("issue"), 0u);
}

TEST_F(Opponent, LookingAtTheFallenWaitsForAHeadRigEvenInALaterLevel) {
  // An enemy without a head rig sets the shared flag; nothing clears it in its level.
  game::OpponentScript& first = enemy({-1, 0, -5});
  first.headRig = nullptr;
  first.lookWhenDead = true;
  frames(2);
  first.ActivateRagdoll({0, 0, 1}, 0.0f);
  // Twice the length of a reaction, so a flag that is still set was not merely waiting for a timer
  // to run out.
  seconds(2.0);
  EXPECT_TRUE(game::OpponentScript::shared(eng).lookAtDead);
  engine::destroy(first.object());
  frames(1);
  // The first enemy with a head rig reacts in its first late frame and ends the reaction 1 s later.
  game::OpponentScript& later = enemy({1, 0, -5});
  frames(1);
  EXPECT_EQ(later.headRig->weight, 1.0f);
  // The reaction began in the frame just run, so this check falls about 0.9 s into it and the next
  // at about 1.1 s, on either side of its 1 s length.
  seconds(0.9);
  EXPECT_TRUE(game::OpponentScript::shared(eng).lookAtDead);
  seconds(0.2);
  EXPECT_FALSE(game::OpponentScript::shared(eng).lookAtDead);
  EXPECT_EQ(later.headRig->weight, 0.0f);
}

TEST_F(Opponent, TwoWatchersSetTheFlagTwiceAndTheFirstRoutineEndsIt) {
  game::OpponentScript& a = enemy({-1, 0, -5});
  game::OpponentScript& b = enemy({1, 0, -5});
  a.lookWhenDead = b.lookWhenDead = true;
  frames(2);
  a.ActivateRagdoll({0, 0, 1}, 0.0f);
  // These 3 frames set the two strikes 0.05 s apart. At the last check a's strike is 63 frames old
  // (1.05 s) and b's only 60 (1.0 s), so it is a's routine that has run past its second.
  frames(3);
  b.ActivateRagdoll({0, 0, 1}, 0.0f);
  EXPECT_TRUE(game::OpponentScript::shared(eng).lookAtDead);
  seconds(1.0);
  EXPECT_FALSE(game::OpponentScript::shared(eng).lookAtDead)
      << "the first routine, started with a's strike, cleared it";
}

TEST_F(Opponent, ShakingRepeatsEveryFifthOfASecondUntilTheEnemyIsGone) {
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  e.Shake({0, 0, 1}, 1.0f);
  EXPECT_EQ(logs.count("Shake"), 1u);
  seconds(1.1);  // each wait of 0.2 s ends on the first frame past it: 13 frames at 60 per second
  // One line comes from the call itself. The 1.1 s are 66 frames, with repeats at frames 13, 26,
  // 39, 52 and 65, which makes 6.
  EXPECT_EQ(logs.count("Shake"), 6u);
  engine::destroy(e.object());
  frames(1);
  // A routine that outlived its enemy would log about four more times in this second.
  seconds(1.0);
  EXPECT_EQ(logs.count("Shake"), 6u);
}

}  // namespace
