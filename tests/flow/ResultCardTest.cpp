// The card between two levels: made when a level is completed, gone when the next one is built,
// never for a skip; it counts the level's own defeats and the levels toward the next weapon offer.
#include "engine/core/Templates.h"
#include "game/flow/LevelResultCard.h"
#include "tests/flow/FlowScene.h"

namespace flow_test {
namespace {

class ResultCard : public FlowScene {
 protected:
  std::unique_ptr<engine::Object> object(const std::string& name) {
    return std::make_unique<engine::Object>(eng, name);
  }
  // Builds the card template by hand with the three texts the tests read. The template store takes
  // ownership of root, so the manager is given the stored object found by name. An offer every 3
  // levels fixes the countdown expected below.
  void SetUp() override {
    auto root = object("ResultCard");
    auto& card = root->addComponent<game::LevelResultCard>();
    card.title = &root->adoptChildForContent(object("Title")).addComponent<engine::Text>();
    card.defeats = &root->adoptChildForContent(object("Defeats")).addComponent<engine::Text>();
    card.progressLabel = &root->adoptChildForContent(object("Progress")).addComponent<engine::Text>();
    eng.templates().add("ui/result_card", std::move(root));
    start();
    manager().resultCard = eng.templates().find("ui/result_card");
    manager().previewOfferEvery = 3;
  }
  // Returns null when no card is in the world, so the tests use it to check for presence as well
  // as to read the texts.
  game::LevelResultCard* card() {
    auto cards = eng.world().findComponents<game::LevelResultCard>();
    return cards.empty() ? nullptr : cards.front();
  }
};

TEST_F(ResultCard, ACompletedLevelShowsItsCardUntilTheNextLevelIsBuilt) {
  defeat();
  frames(1);
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->object().parent(), manager().canvas.get());
  EXPECT_EQ(card()->title->text, "Level 1 cleared!");
  EXPECT_EQ(card()->defeats->text, "1 enemy defeated");
  // One of three levels is done, so 3 - 1 = 2 remain.
  EXPECT_EQ(card()->progressLabel->text, "Next weapon in 2 levels");
  seconds(1.4);
  EXPECT_NE(card(), nullptr) << "the card stays for the pause between the levels";
  // About 1.6 s have now passed since the defeat: the card was still there at 1.4 s, and the
  // rebuild falls between the two checks.
  seconds(0.2);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(builtLevel(), 1) << "the rebuild keeps its time";
  EXPECT_EQ(label(), "关卡:2");

  // This finishes level 2, so the defeat that follows completes the third level and the count
  // reaches 3 of 3.
  completeLevel();
  defeat();
  frames(1);
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->title->text, "Level 3 cleared!");
  EXPECT_EQ(card()->progressLabel->text, "New weapon!") << "the third level opens the offer";
}

TEST_F(ResultCard, ASkipGoesStraightOnWithoutACard) {
  // The second argument marks the end as a skip; the counters still move, but no card is made.
  manager().EndLevel(0.0f, true);
  frames(1);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 2) << "the skip advances the counters as before";
}

TEST_F(ResultCard, TwoEndsBeforeTheRebuildLeaveOneCard) {
  // Ending the level directly and then through a defeat completes it twice before any rebuild.
  // Both ends advance the counter, so the remaining card names level 2, not level 1.
  manager().currentLevel->EndLevel();
  defeat();
  frames(1);
  EXPECT_EQ(eng.world().findComponents<game::LevelResultCard>().size(), 1u);
  EXPECT_EQ(card()->title->text, "Level 2 cleared!");
}

struct TextCase {
  game::LevelResultCard::Result result;
  const char* defeats;
  const char* progress;
  float share;
};

TEST(ResultCardTexts, DefeatsAndTheWayToTheNextOffer) {
  // Each result lists the level, its defeats, the levels done toward the offer, the levels an
  // offer takes, and whether a weapon is left to offer. With 2 of 3 done, 3 - 2 = 1 gives the
  // singular "1 level" and a share of 2/3. No weapon left fills the bar whatever the count, and an
  // interval of 0 gives an empty text and a full bar.
  const TextCase cases[] = {
      {{4, 0, 0, 3, true}, "0 enemies defeated", "Next weapon in 3 levels", 0.0f},
      {{4, 1, 2, 3, true}, "1 enemy defeated", "Next weapon in 1 level", 2.0f / 3.0f},
      {{4, 7, 3, 3, true}, "7 enemies defeated", "New weapon!", 1.0f},
      {{4, 2, 1, 3, false}, "2 enemies defeated", "Every weapon is yours", 1.0f},
      {{4, 2, 0, 0, true}, "2 enemies defeated", "", 1.0f},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(game::LevelResultCard::titleText(c.result), "Level 4 cleared!");
    EXPECT_EQ(game::LevelResultCard::defeatsText(c.result), c.defeats);
    EXPECT_EQ(game::LevelResultCard::progressText(c.result), c.progress);
    EXPECT_FLOAT_EQ(game::LevelResultCard::progressShare(c.result), c.share);
  }
}

}  // namespace
}  // namespace flow_test
