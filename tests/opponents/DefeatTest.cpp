// Every cause of a defeat goes through game::defeatEnemy: one rule for the arm and the hazards.
#include "OpponentFixture.h"
#include "game/objects/DefeatEnemy.h"

using game::DefeatCause;
using opponents_test::OpponentFixture;

class Defeat : public OpponentFixture {};

TEST_F(Defeat, TheFirstCountedBlowCountsOnceAndOnlyAHazardCountsAnExcludedEnemy) {
  quietLevel();
  struct Case {
    const char* what;
    bool excluded;
    DefeatCause cause;
    bool counted;
  };
  const Case cases[] = {
      {"the arm strikes an enemy", false, DefeatCause::Strike, true},
      {"a hazard takes an enemy", false, DefeatCause::Hazard, true},
      {"the arm strikes an enemy only a hazard counts", true, DefeatCause::Strike, false},
      {"a hazard takes an enemy only a hazard counts", true, DefeatCause::Hazard, true},
  };
  int expected = 0;
  for (const Case& c : cases) {
    // Spaced by the defeats so far: z is 0, 3, 6 and 6, since the third case counts nothing.
    game::OpponentScript& foe = enemy({0, 0, static_cast<float>(expected) * 3.0f});
    foe.dontAddKillCount = c.excluded;
    EXPECT_EQ(game::defeatEnemy(foe, c.cause), c.counted) << c.what;
    EXPECT_EQ(foe.isDead, c.counted) << c.what;
    expected += c.counted;
    // The total runs on across the cases: 1, 2, 2, 3.
    EXPECT_EQ(defeats(), expected) << c.what;
    if (c.counted) {
      // A hazard is used because it counts even an excluded enemy, as the last case shows. Refusal
      // here can therefore only come from the enemy being dead already, not from dontAddKillCount.
      EXPECT_FALSE(game::defeatEnemy(foe, DefeatCause::Hazard)) << c.what << ": a second blow";
      EXPECT_EQ(defeats(), expected) << c.what << ": a second blow";
    }
  }
}
