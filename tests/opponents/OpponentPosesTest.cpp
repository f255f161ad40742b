// How standing enemies are drawn: in their stances with their limbs joined; a flinch at a fist
// flying by, a stagger when a neighbour falls, each for a moment and then over; waiting moves now
// and then. None of it reaches the physics: the same blows with and without the drawn poses move
// every body the same, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "OpponentFixture.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/opponents/OpponentPoses.h"

namespace {

using game::OpponentPoses;
using Reaction = OpponentPoses::Reaction;

// Reads the chest's pose late in the frame, after the enemies have laid their reactions on.
class ChestWatch : public engine::Component {
 public:
  engine::Ref<engine::Object> chest;
  engine::Quat drawn{1, 0, 0, 0};
  void LateUpdate() override {
    if (chest) drawn = chest->transform().rotation();
  }
};
ENGINE_COMPONENT(ChestWatch)

// Measures, late in the frame, how far the drawn limbs of one enemy stand from their joints.
class JointGapWatch : public engine::Component {
 public:
  struct Joint {
    const engine::CharacterJoint* joint;
    engine::Object* child;
    engine::Object* parent;
    glm::vec3 inParent;  // the joint's point in the parent's frame, as the template made it
  };
  std::vector<Joint> joints;
  float worst = 0.0f;
  std::string where;

  void watch(engine::Object& enemy) {
    for (const engine::CharacterJoint* j : enemy.getComponentsInChildren<engine::CharacterJoint>()) {
      engine::Object* child = &j->object();
      engine::Object* parent = child->parent();
      const glm::vec3 world = child->transform().localToWorldMatrix() * glm::vec4(j->anchor(), 1.0f);
      joints.push_back({j, child, parent,
                        glm::vec3(glm::inverse(parent->transform().localToWorldMatrix()) * glm::vec4(world, 1.0f))});
    }
  }
  void LateUpdate() override {
    for (const Joint& j : joints) {
      const glm::vec3 onChild = j.child->transform().localToWorldMatrix() * glm::vec4(j.joint->anchor(), 1.0f);
      const glm::vec3 onParent = j.parent->transform().localToWorldMatrix() * glm::vec4(j.inParent, 1.0f);
      if (const float gap = glm::distance(onChild, onParent); gap > worst) worst = gap, where = j.child->name();
    }
  }
};
ENGINE_COMPONENT(JointGapWatch)

class Reactions : public opponents_test::OpponentFixture {
 public:
  Reactions() { quietLevel(); }
  std::vector<std::uint32_t> bodyPosesThroughBlows(bool withReactions, int* reacted);

  // Three enemies side by side, facing the camera.
  void line() {
    for (int i = 0; i < 3; ++i) row.push_back(&enemy({-1.2f + 1.2f * static_cast<float>(i), 0, -5}));
  }
  // The fist shoots past the row's chests, half a metre in front, at 8 m/s.
  void fistFliesBy() {
    for (int f = 0; f < 30; ++f) {
      fistMarker.transform().setPosition({-2.0f + 4.0f * static_cast<float>(f) / 30.0f, 1.35f, -4.3f});
      frames(1);
    }
    fistMarker.transform().setPosition({0, 1.35f, -12.0f});
  }
  static OpponentPoses& reactions(game::OpponentScript& e) { return *e.object().getComponent<OpponentPoses>(); }

  std::vector<game::OpponentScript*> row;
};

TEST_F(Reactions, AFistFlyingByMakesAFlinchThatIsDrawnThenOverAndAFallStartlesTheNeighbours) {
  line();
  fistMarker.transform().setPosition({0, 1.35f, -12.0f});
  auto& watch = eng.world().createObject("Watch").addComponent<ChestWatch>();
  watch.chest = row[1]->object().findChild("pelvis/spine");
  frames(40);  // settled, calm
  OpponentPoses& middle = reactions(*row[1]);
  ASSERT_EQ(middle.current(), Reaction::None);

  fistFliesBy();
  EXPECT_EQ(middle.current(), Reaction::Flinch);
  EXPECT_GT(middle.weight(), 0.5f);
  EXPECT_FALSE(middle.posed()) << "the pose is taken off at the end of the frame";
  EXPECT_GT(engine::math::angle(watch.drawn, watch.chest->transform().rotation()), 3.0f)
      << "what is drawn leans away from the fist; what the physics sees does not";
  seconds(1.0);
  EXPECT_EQ(middle.current(), Reaction::None) << "the flinch is over";
  EXPECT_FLOAT_EQ(middle.weight(), 0.0f);
  frames(1);
  EXPECT_LT(engine::math::angle(watch.drawn, watch.chest->transform().rotation()), 1e-3f);

  row[0]->ActivateRagdoll({0, 0, 1}, 10.0f);
  frames(1);
  EXPECT_EQ(middle.current(), Reaction::Stagger);
  EXPECT_EQ(reactions(*row[0]).current(), Reaction::None) << "a limp enemy does not react";
  EXPECT_EQ(reactions(*row[2]).current(), Reaction::Stagger) << "2.4 m away is still near";
  seconds(1.2);
  EXPECT_EQ(middle.current(), Reaction::None);
}

TEST_F(Reactions, EveryEnemyIsDrawnInItsStanceWithItsLimbsJoined) {
  fistMarker.transform().setPosition({0, 1.35f, -12.0f});
  for (const char* kind :
       {"enemies/stickman", "enemies/stickman_styled", "enemies/stickman_boxer", "enemies/stickman_dancer",
        "enemies/stickman_partygoer", "enemies/stickman_tough", "enemies/stickman_hostage"}) {
    game::OpponentScript& e = enemy({0, 0, -5}, kind);
    auto& watch = eng.world().createObject("Watch").addComponent<JointGapWatch>();
    watch.watch(e.object());
    frames(150);  // through every stance's loop and a waiting move or two
    // The head rig turns the head about its middle, a few centimetres off its neck at most.
    EXPECT_LT(watch.worst, watch.where == "head" ? 0.04f : 0.005f)
        << kind << ": " << watch.where << " is drawn " << watch.worst << " m off its joint";
    engine::destroy(e.object());
    engine::destroy(watch.object());
    frames(1);
  }
}

TEST_F(Reactions, WaitingEnemiesLookAroundOrCheerNowAndThen) {
  line();
  fistMarker.transform().setPosition({0, 1.35f, -12.0f});
  std::set<Reaction> seen;
  for (int f = 0; f < 60 * 20; ++f) {
    frames(1);
    for (auto* e : row) seen.insert(reactions(*e).current());
  }
  EXPECT_TRUE(seen.count(Reaction::LookAround));
  EXPECT_TRUE(seen.count(Reaction::Cheer));
}

// The same blows on the same row, once with reactions and once with the reactions taken away
// before the first frame: every body's pose after every frame, as raw bits.
std::vector<std::uint32_t> Reactions::bodyPosesThroughBlows(bool withReactions, int* reacted) {
  Reactions& run = *this;
  run.line();
  run.fistMarker.transform().setPosition({0, 1.35f, -12.0f});
  if (!withReactions)
    for (auto* e : run.row) engine::destroy(reactions(*e));
  std::vector<std::uint32_t> bits;
  auto record = [&] {
    for (auto* e : run.row) {
      if (withReactions && reactions(*e).current() != Reaction::None) ++*reacted;
      for (const auto& body : e->bodies()) {
        const engine::Vec3 p = body->transform().position();
        const engine::Quat q = body->transform().rotation();
        const float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        for (float v : values) {
          std::uint32_t b;
          std::memcpy(&b, &v, sizeof b);
          bits.push_back(b);
        }
      }
    }
  };
  for (int f = 0; f < 40; ++f) run.frames(1), record();
  // The fist flies by, then strikes the middle one, which falls into its neighbours.
  for (int f = 0; f < 30; ++f) {
    run.fistMarker.transform().setPosition({-2.0f + 4.0f * static_cast<float>(f) / 30.0f, 1.35f, -4.3f});
    run.frames(1), record();
  }
  run.row[1]->ActivateRagdoll({1, 0, 0.3f}, 900.0f);
  for (int f = 0; f < 180; ++f) run.frames(1), record();
  return bits;
}

struct SeparateRun : Reactions {
  void TestBody() override {}
};

TEST(ReactionsAreOnlyDrawn, TheSameBlowsMoveEveryBodyTheSameWithAndWithoutThem) {
  int reacted = 0;
  const std::vector<std::uint32_t> with = SeparateRun().bodyPosesThroughBlows(true, &reacted);
  const std::vector<std::uint32_t> without = SeparateRun().bodyPosesThroughBlows(false, &reacted);
  EXPECT_GT(reacted, 30) << "the reactions played in the first run";
  ASSERT_EQ(with.size(), without.size());
  EXPECT_TRUE(with == without) << "a reaction reached the physics";
}

}  // namespace
