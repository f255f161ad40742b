// Levels whose tough ones only a hazard counts: a tough one knocked off its spot by the arm must
// still land where a hazard reaches it, or the level can never be finished.
#include "OpponentFixture.h"
#include "engine/core/Store.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/Weapons.h"

namespace {

using opponents_test::OpponentFixture;

struct KnockCase {
  const char* name;
  glm::vec3 direction;
};

class ToughOnes : public OpponentFixture, public testing::WithParamInterface<KnockCase> {};

TEST_P(ToughOnes, OneKnockedOffTheTrapdoorOfTheSpikePitIsStillCounted) {
  eng.store().setInt("levelNo", 3);  // "Level 04", the spike pit
  game::PlayScene scene = game::buildPlayScene(eng, {});
  frames(1);
  seconds(0.5);
  game::LevelManager* level = scene.manager->currentLevel.get();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->object().name(), "Level 04");
  game::OpponentScript* tough = nullptr;
  for (game::OpponentScript* e : level->object().getComponentsInChildren<game::OpponentScript>())
    if (e->dontAddKillCount) tough = e;
  ASSERT_NE(tough, nullptr);

  // A hard blow that throws it a few metres off the trapdoor, as a fist sweeping through a limp
  // body can (the level once got stuck with the tough one 2.6 m to the side of the pit).
  tough->ActivateRagdoll(glm::normalize(GetParam().direction), 300.0f);
  seconds(3.0);
  // Then the trapdoor, for a tough one still lying on it.
  for (game::Weapons* thing : level->object().getComponentsInChildren<game::Weapons>()) thing->Fire();
  seconds(3.0);
  EXPECT_TRUE(tough->isDead) << "the tough one lies out of every hazard's reach";
}

INSTANTIATE_TEST_SUITE_P(Knocks, ToughOnes,
                         testing::Values(KnockCase{"Right", {1, 0.4f, 0.3f}}, KnockCase{"Left", {-1, 0.4f, 0.3f}},
                                         KnockCase{"Back", {0.2f, 0.4f, 1}}, KnockCase{"Front", {0.1f, 0.3f, -1}},
                                         KnockCase{"StraightUp", {0, 1, 0}}),
                         [](const testing::TestParamInfo<KnockCase>& info) { return std::string(info.param.name); });

}  // namespace
