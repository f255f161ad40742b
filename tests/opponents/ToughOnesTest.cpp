// Levels whose tough ones only a hazard counts: a tough one knocked off its spot by the arm must
// still land where a hazard reaches it, or the level can never be finished.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

#include "OpponentFixture.h"
#include "engine/core/Log.h"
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

// Every way the arm can knock the tough one: directions over the whole sphere (a fist sweeping
// through a limp body can throw it down, back or sideways) and every weapon's force, from a limp
// fall to the hardest throw. After each knock the bot plays the level as a player would (and knocks
// the limp body again as it aims at the trapdoor); the level must end. A punch once left the tough
// one lying on the closed trapdoor, where the fist could not reach the door past it.
class ToughOnesEveryKnock : public OpponentFixture {};

TEST_F(ToughOnesEveryKnock, TheSpikePitEndsHoweverTheArmKnocksTheToughOne) {
  eng.store().setInt("levelNo", 3);  // "Level 04"
  game::PlayScene scene = game::buildPlayScene(eng, {.bot = true});
  frames(1);
  scene.manager->previewOfferEvery = 0;
  engine::LogCapture logs;
  constexpr int kDirections = 50;
  // A limp fall (a grab lets go), the punch, a round, a cannonball, the eat and reel grabs, the throw:
  // the strongest blow a weapon deals is 300.
  const float forces[] = {0.0f, 10.0f, 30.0f, 60.0f, 150.0f, 300.0f};
  int cases = 0;
  std::vector<std::string> stuck;
  for (int i = 0; i < kDirections; ++i) {
    // A Fibonacci sphere: evenly spread directions.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kDirections;
    const float r = std::sqrt(1.0f - y * y);
    const float a = 2.399963f * static_cast<float>(i);
    const glm::vec3 direction{r * std::cos(a), y, r * std::sin(a)};
    for (const float force : forces) {
      ++cases;
      eng.store().setInt("levelNo", 3);
      scene.manager->RestartLevel();
      frames(1);
      game::LevelManager* level = scene.manager->currentLevel.get();
      ASSERT_NE(level, nullptr);
      ASSERT_EQ(level->object().name(), "Level 04");
      game::OpponentScript* tough = nullptr;
      for (game::OpponentScript* e : level->object().getComponentsInChildren<game::OpponentScript>())
        if (e->dontAddKillCount) tough = e;
      ASSERT_NE(tough, nullptr);
      tough->ActivateRagdoll(direction, force);
      logs.clear();
      if (framesUntil([&] { return logs.contains("LevelEnded"); }, 60 * 40) < 0) {
        glm::vec3 at(0.0f);
        int n = 0;
        for (const auto& body : tough->bodies())
          if (body) at += body->object().transform().position(), ++n;
        if (n > 0) at /= static_cast<float>(n);
        stuck.push_back(fmt::format("({:.2f}, {:.2f}, {:.2f}) x {:g}: the tough one {} at ({:.2f}, {:.2f}, {:.2f})",
                                    direction.x, direction.y, direction.z, force,
                                    tough->isDead ? "down" : "not counted", at.x, at.y, at.z));
      }
      seconds(1.6);  // the next level is built; the loop builds this one again
    }
  }
  EXPECT_EQ(cases, kDirections * 6);  // 300 knocks
  EXPECT_TRUE(stuck.empty()) << stuck.size() << " of " << cases << " knocks left the level unfinished:\n"
                             << fmt::format("{}", fmt::join(stuck, "\n"));
}

}  // namespace
