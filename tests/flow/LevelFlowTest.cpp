// The level lifecycle: building from the catalogue, the two counters, the streak and the advert
// and rating requests at level ends, enemy counting, level jumps and scene restarts.
#include <climits>

#include "game/flow/Remainder.h"
#include "tests/flow/FlowScene.h"

// The flow reads each remote value as what it is declared: a switch as a switch, a number as a
// number; the other way round does not compile.
template <class Value>
concept ReadAsSwitch = requires(game::AdLayer& ads, const Value& v) {
  ads.remoteBoolean(v);
};
template <class Value>
concept ReadAsNumber = requires(game::AdLayer& ads, const Value& v) {
  ads.remoteNumber(v);
};
static_assert(ReadAsSwitch<decltype(plugin::remote::Banner)> && !ReadAsNumber<decltype(plugin::remote::Banner)>);
static_assert(ReadAsNumber<decltype(plugin::remote::BannerLoop)> &&
              !ReadAsSwitch<decltype(plugin::remote::BannerLoop)>);

namespace flow_test {
namespace {

// The result takes the sign of the first operand, as C++ % does. A divisor of 0 returns x and -1
// returns 0; the plain operator is undefined for x % 0 and for INT_MIN % -1.
TEST(Remainder, TruncatesAndFixesTheTwoSpecialDivisors) {
  struct Case {
    int x, m, expected;
  };
  for (const Case& c : {Case{7, 3, 1}, Case{-7, 3, -1}, Case{7, -3, 1}, Case{5, 0, 5}, Case{-5, 0, -5},
                        Case{INT_MIN, -1, 0}, Case{9, -1, 0}, Case{0, 4, 0}})
    EXPECT_EQ(game::remainder(c.x, c.m), c.expected) << c.x << " mod " << c.m;
}

using LevelFlow = FlowScene;

TEST_F(LevelFlow, FreshInstallShowsLevelOneWithTutorialAndTheSkipButtonAfterFiveSeconds) {
  start();
  // The number shown to the player starts at 1, while builtLevel() gives the catalogue index,
  // which starts at 0.
  EXPECT_EQ(label(), "关卡:1");
  EXPECT_TRUE(active("Tutorial"));
  EXPECT_EQ(builtLevel(), 0);
  EXPECT_FALSE(active("SkipButton"));
  EXPECT_FALSE(active("PreviewOverlay"));
  EXPECT_FALSE(active("DebugMenu"));
  EXPECT_EQ(manager().opponentDefeatedText->text, "0");
  // Start-up asks for the banner; the first level start does not (streak 1, loop 4).
  EXPECT_EQ(ads.count("ShowBannerAd(BANNER)"), 1);
  EXPECT_EQ(game::GameManager::shared(eng).cb_adLoop, 4);
  seconds(4.9);
  EXPECT_FALSE(active("SkipButton"));
  // The two runs bring the level to about 5.1 s, just past the moment the button appears.
  seconds(0.2);
  EXPECT_TRUE(active("SkipButton"));
  // The level end hides it again until 5 s into the next level.
  defeat();
  EXPECT_FALSE(active("SkipButton"));
  seconds(1.6);
  EXPECT_FALSE(active("SkipButton"));
  EXPECT_EQ(label(), "关卡:2");
  EXPECT_FALSE(active("Tutorial"));
}

TEST_F(LevelFlow, CatalogueInOrderThenRandomEntries) {
  ads.numbers[plugin::RemoteEntry::InterstitialLevel] = 100;  // stay under the threshold
  start();
  std::vector<int> built{builtLevel()};
  for (int i = 0; i < 3; ++i) {
    completeLevel();
    built.push_back(builtLevel());
  }
  EXPECT_EQ(built[0], 0);
  EXPECT_EQ(built[1], 1);
  EXPECT_EQ(built[2], 2);
  // The three catalogue entries have been used up by now and the fourth level is picked at random,
  // so only its range can be checked.
  EXPECT_GE(built[3], 0);
  EXPECT_LT(built[3], 3);
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 4);
  EXPECT_EQ(label(), "关卡:4");
  EXPECT_EQ(levelsInScene(), 1);
  const std::vector<nlohmann::json> started = events("Levels");
  // Three completions give three events, for numbers 2 to 4; opening the scene on level 1 records
  // none.
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0]["LevelStarted"], "2");
  EXPECT_EQ(started[2]["LevelStarted"], "4");
  // Under the threshold the streak is 0 after every level: every end asks for the rating prompt
  // (the one that makes the number 4 too), no interstitial is asked for.
  EXPECT_EQ(game::GameManager::shared(eng).streak, 0);
  EXPECT_EQ(ads.count("PromptRateMenu"), 3);
  EXPECT_EQ(ads.count("ShowAd(INTERSTITIAL)"), 0);
  EXPECT_FALSE(store().hasKey("AppOpencheck_"));
}

// No frame runs between the two ends, so both act on the same level. Each moves the shown number
// (1 to 3 in total) and the stored index (0 to 2), and the rebuilds that follow must still leave a
// single level, with index 1 skipped.
TEST_F(LevelFlow, TwoEndsBeforeTheRebuildAdvanceTwiceAndRebuildTwice) {
  start();
  manager().currentLevel->EndLevel();  // a level object ends it early...
  defeat();                            // ...and the last enemy falls before the rebuild
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 3);
  EXPECT_EQ(store().getInt("levelNo", 0), 2);
  EXPECT_EQ(logs.count("LevelEnded"), 2u);
  seconds(1.6);
  EXPECT_EQ(builtLevel(), 2);
  EXPECT_EQ(levelsInScene(), 1);
  EXPECT_EQ(label(), "关卡:3");
}

TEST_F(LevelFlow, TwoEndsOfTheLevelThatOpensTheWeaponOfferStillAdvanceTwice) {
  start();
  // Makes the weapon offer due at the very first level end.
  manager().previewOfferEvery = 1;
  manager().currentLevel->EndLevel();
  defeat();
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 3);
  EXPECT_EQ(store().getInt("levelNo", 0), 2);
  EXPECT_EQ(events("Levels").size(), 2u);
  seconds(1.6);
  EXPECT_EQ(builtLevel(), -2) << "the offer opens over the preview level";
  EXPECT_EQ(levelsInScene(), 1);
  EXPECT_TRUE(active("PreviewOverlay"));
  // Closing the offer builds the level that the counters already point to, so neither advance is
  // lost behind the preview.
  manager().ClosePreview();
  frames(1);
  EXPECT_EQ(builtLevel(), 2);
  EXPECT_EQ(label(), "关卡:3");
}

// One row of the table: the count given to a fresh level, the defeats applied to it, and whether
// exactly one level end is expected.
struct EnemyCountCase {
  int totalEnemies;
  int defeats;
  bool ends;
};

TEST_F(LevelFlow, EnemyCountsEndTheLevelOnlyAtExactlyZero) {
  start();
  // Starting from 0, three defeats count down to -3 and never land on zero. Starting from 2, one
  // defeat leaves 1, two reach zero, and four pass through zero once, so the level ends once and
  // not three times.
  for (const EnemyCountCase& c : {EnemyCountCase{0, 3, false}, EnemyCountCase{2, 1, false}, EnemyCountCase{2, 2, true},
                                  EnemyCountCase{2, 4, true}}) {
    // Each case needs an unused level, and the frame lets the previous one go.
    manager().RestartLevel();
    frames(1);
    logs.clear();
    // The tally of defeated foes runs on across levels, so the cases compare differences and not
    // totals.
    const int foesBefore = manager().GetDefeatedFoes();
    // Set on the running level, after its start-up, which is why the correction applied to
    // authored counts does not interfere with the 0 case.
    manager().currentLevel->totalEnemies = c.totalEnemies;
    defeat(c.defeats);
    EXPECT_EQ(logs.count("LevelEnded"), c.ends ? 1u : 0u) << c.totalEnemies << " enemies, " << c.defeats << " defeats";
    EXPECT_EQ(manager().GetDefeatedFoes(), foesBefore + c.defeats);
    EXPECT_EQ(manager().opponentDefeatedText->text, std::to_string(foesBefore + c.defeats));
    // Lets a rebuild that is still pending happen now, so it cannot replace the next case's level.
    seconds(1.6);
  }
}

// An authored 0 is a level that ends by other means: taken as it is, silently. A negative count is
// reported and the level ends at its first defeat.
TEST(LevelFlowAuthoring, AnAuthoredCountOfZeroNeverEndsThroughDefeatsAndANegativeOneIsRefused) {
  for (const int authored : {0, -5}) {
    struct Authored : FlowScene {
      explicit Authored(int n) : FlowScene(SceneSetup{3, n}) {}
      void TestBody() override {}
      using FlowScene::defeat;
      using FlowScene::logs;
      using FlowScene::manager;
      using FlowScene::start;
    } scene(authored);
    scene.start();
    EXPECT_EQ(scene.logs.containsSubstring("totalEnemies must"), authored < 0) << authored;
    if (authored < 0) {
      EXPECT_TRUE(scene.logs.containsSubstring("totalEnemies must not be negative, not -5"));
    }
    scene.logs.clear();
    scene.defeat(3);
    EXPECT_EQ(scene.logs.count("LevelEnded"), authored < 0 ? 1u : 0u) << authored;
  }
}

TEST_F(LevelFlow, BannerLoopOfZeroAsksForTheBannerOnlyWhileTheStreakIsZero) {
  ads.numbers[plugin::RemoteEntry::BannerLoop] = 0;
  ads.numbers[plugin::RemoteEntry::InterstitialLevel] =
      2;  // past the threshold from the completion that makes the number 3
  start();
  EXPECT_EQ(game::GameManager::shared(eng).cb_adLoop, 0);
  std::vector<int> bannersAtStarts;
  for (int i = 0; i < 3; ++i) {
    // Cleared before each completion, so the count covers that level start alone and leaves out
    // the banner requested at start-up.
    ads.calls.clear();
    completeLevel();
    bannersAtStarts.push_back(ads.count("ShowBannerAd(BANNER)"));
  }
  // Streaks after the three completions: 0 (number 2), 1 (number 3), 2 (number 4).
  EXPECT_EQ(bannersAtStarts, (std::vector<int>{1, 0, 0}));
}

TEST_F(LevelFlow, ThresholdFiveStartsInterstitialsAndTheStreakAtSix) {
  ads.numbers[plugin::RemoteEntry::InterstitialLevel] = 5;
  start();
  // The variable is the level number each completion leads to. Numbers 2 to 5 do not exceed the
  // threshold of 5; the completion after the loop makes 6, the first that does.
  for (int shown = 2; shown <= 5; ++shown) {
    ads.calls.clear();
    completeLevel();
    EXPECT_EQ(game::GameManager::shared(eng).streak, 0) << shown;
    EXPECT_EQ(ads.count("PromptRateMenu"), 1) << shown;
    EXPECT_EQ(ads.count("ShowAd(INTERSTITIAL)"), 0) << shown;
  }
  EXPECT_FALSE(store().hasKey("AppOpencheck_"));
  ads.calls.clear();
  completeLevel();
  // The key was absent until now, so this completion is the one that wrote it.
  EXPECT_EQ(store().getInt("AppOpencheck_", 0), 1);
  EXPECT_EQ(ads.count("ShowAd(INTERSTITIAL)"), 1);
  EXPECT_TRUE(logs.contains("NormalINTERSTITIAL"));
  EXPECT_EQ(game::GameManager::shared(eng).streak, 1);
  EXPECT_EQ(ads.count("PromptRateMenu"), 0);
}

TEST_F(LevelFlow, PreviewLevelModeRebuildsThePreviewLevelAndStoresNothing) {
  start();
  // The flag by itself does not replace the level already built; the restart on the next line
  // does.
  manager()._previewLevel = true;
  manager().RestartLevel();
  EXPECT_EQ(builtLevel(), -2);
  ads.calls.clear();
  completeLevel();
  EXPECT_EQ(builtLevel(), -2);
  // Absent keys show that the completion left both counters unwritten, which is stronger than
  // finding their default values.
  EXPECT_FALSE(store().hasKey("levelNo"));
  EXPECT_FALSE(store().hasKey("levleNo_UI"));
  EXPECT_EQ(ads.count("ShowAd(INTERSTITIAL)"), 0);
  EXPECT_TRUE(events("Levels").empty());
}

TEST_F(LevelFlow, ALevelWithoutADefeatForTwoMinutesIsReportedOnceAndTheOffersLevelIsNot) {
  start();
  // With two enemies, the single defeat below counts as progress without ending the level, leaving
  // the one that the report mentions.
  manager().currentLevel->totalEnemies = 2;
  seconds(100);
  defeat();  // progress: the watch starts again
  // 210 s have passed since the start but only 110 s since the defeat, so a report here would mean
  // the watch had not restarted. Another 15 s takes it to 125 s, past the limit of 120 s.
  seconds(110);
  EXPECT_FALSE(logs.containsSubstring("no defeat"));
  seconds(15);
  // The template level has a count but no enemy objects, so the list at the end of the report is
  // empty.
  const std::string report =
      "Level \"level_0\" has had no defeat for 120 s with 1 still to defeat; it may not be finishable. Enemies not "
      "defeated: none";
  EXPECT_EQ(logs.count(report), 1u);
  seconds(200);
  EXPECT_EQ(logs.count(report), 1u) << "once per level";

  logs.clear();
  manager()._previewLevel = true;
  manager().RestartLevel();
  seconds(130);
  EXPECT_FALSE(logs.containsSubstring("no defeat"));
}

class LevelJump : public FlowScene {
 protected:
  // Ten levels make the wrap-around easy to follow, as the remainder is the last digit.
  LevelJump() : FlowScene(SceneSetup{.levels = 10}) {}
};

TEST_F(LevelJump, SetLevelTakesNumbersWithinTheCatalogueAndRefusesTheRest) {
  start();
  // Surrounding spaces and a plus sign are accepted. The text is the number shown to the player,
  // so 7 builds index 6.
  manager().SetLevel(" +7 ");
  EXPECT_EQ(builtLevel(), 6);
  EXPECT_EQ(label(), "关卡:7");
  EXPECT_EQ(store().getInt("levelNo", 0), 6);
  // 10, 20 and 40000 leave a remainder of 0 and -3 stays negative, so none of them names a level
  // from 1 up; the others do not read as a whole number. A refusal must leave both the level and
  // the stored number as they were.
  for (const char* refused : {"x", "", "7x", "40000", "+-7", "10", "-3", "20"}) {
    manager().SetLevel(refused);
    EXPECT_EQ(builtLevel(), 6) << refused;
    EXPECT_EQ(store().getInt("levleNo_UI", 1), 7) << refused;
  }
  manager().SetLevel("23");  // 23 mod 10 = 3
  EXPECT_EQ(builtLevel(), 2);
  EXPECT_EQ(label(), "关卡:3");
  // The replaced level is gone only after a frame, so the count has to wait for it.
  frames(1);
  EXPECT_EQ(levelsInScene(), 1);
}

TEST_F(LevelJump, ALevelSetAsTheSceneLoadsIsTheOnlyOneThatStands) {
  // A SetLevel in the frame the scene loads (a script's, a tester's) comes before the game manager's
  // first frame, which builds the stored level: the one the call built gives way to it. It used to
  // stay, unseen by the flow, its enemies and hazards meeting every later level.
  eng.scenes().load("Main");
  eng.scenes().applyPendingLoad();
  const auto managers = eng.world().findComponents<game::GameManager>();
  ASSERT_EQ(managers.size(), 1u);
  managers[0]->SetLevel("4");
  eng.frame();
  frames(1);
  EXPECT_EQ(builtLevel(), 3);
  EXPECT_EQ(levelsInScene(), 1);
}

TEST_F(LevelFlow, RestartSceneKeepsTheStaticsAndReadsTheCountersBack) {
  ads.numbers[plugin::RemoteEntry::InterstitialLevel] = 2;
  ads.numbers[plugin::RemoteEntry::BannerLoop] = 3;
  start();
  // Completion k makes the number k + 1. Number 2 is not past the threshold and leaves the streak
  // at 0, number 3 makes it 1, and so number 21 makes it 19.
  for (int i = 0; i < 20; ++i) completeLevel();
  const int streak = game::GameManager::shared(eng).streak;
  EXPECT_EQ(streak, 19);  // grows from 1 once past the threshold (18 completions past it)
  // The restart builds a new manager, so the streak survives only because it is kept outside that
  // object, while the level number comes back from the store.
  manager().RestartScene();
  frames(2);
  EXPECT_EQ(game::GameManager::shared(eng).streak, streak);
  EXPECT_EQ(game::GameManager::shared(eng).cb_adLoop, 3);
  EXPECT_EQ(label(), "关卡:21");
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 21);
  EXPECT_EQ(levelsInScene(), 1);
}

TEST_F(LevelFlow, SkipButtonStoresTheSkipAndAsksForAnAdvertOnlyWhenSwitchedOn) {
  start();
  ads.booleans[plugin::RemoteEntry::RewardedSkip] = false;
  manager().SkipLevelBtn();
  EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 0);
  // The reward is set up even with the switch off, naming the manager as its target; the switch
  // decides only whether an advert is requested.
  EXPECT_EQ(game::PluginCallbackManager::shared(eng).reward, &game::PluginCallbackManager::SkipLevelReward);
  EXPECT_EQ(game::PluginCallbackManager::shared(eng).extraScripts.get(), &manager());
  // Pressing the button does not skip anything by itself: the level stays at 1 while the reward is
  // waiting.
  EXPECT_EQ(label(), "关卡:1");
  ads.booleans[plugin::RemoteEntry::RewardedSkip] = true;
  manager().SkipLevelBtn();
  EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 1);
  EXPECT_TRUE(logs.contains("REWARDED_CALLING"));
}

}  // namespace
}  // namespace flow_test
