// Routing rewarded outcomes: the stored reward pair, the three rewards and their events, the
// missing-advert alert and the cases where nothing may happen.
#include "tests/flow/FlowScene.h"

namespace flow_test {
namespace {

using RewardRouting = FlowScene;

TEST_F(RewardRouting, ALaterRequestReplacesTheStoredReward) {
  start();
  manager().SkipLevelBtn();
  game::WeaponSelectionMenu* menu = openMenu();
  menu->SelectWeapon(1);
  ads.payOut();
  EXPECT_EQ(menu->weapons[1]->adText->text, "1/3");
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 1);
  EXPECT_TRUE(events("RA_SkipLevel").empty());
  // The pair stays after a payout: a second payout without a request counts again.
  ads.payOut();
  EXPECT_EQ(menu->weapons[1]->adText->text, "2/3");
}

TEST_F(RewardRouting, NoAdvertShowsTheCapitalisedAlertAndRunsNoReward) {
  start();
  manager().SkipLevelBtn();
  ads.noVideo();
  frames(1);
  EXPECT_TRUE(logs.contains("No Rewarded Video"));
  std::vector<game::AlertMessage*> alerts = eng.world().findComponents<game::AlertMessage>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->object().parent(), manager().canvas.get());
  EXPECT_EQ(alerts[0]->message->text, "NO VIDEO AVAILABLE");
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 1);
  // A second answer makes a second alert; alerts leave by themselves.
  ads.noVideo();
  frames(1);
  EXPECT_EQ(eng.world().findComponents<game::AlertMessage>().size(), 2u);
  seconds(2.5);
  EXPECT_TRUE(eng.world().findComponents<game::AlertMessage>().empty());
}

TEST_F(RewardRouting, CancelledAdvertChangesNothing) {
  start();
  seconds(6);
  manager().SkipLevelBtn();
  ads.cancel();
  seconds(1);
  EXPECT_EQ(label(), "关卡:1");
  EXPECT_EQ(builtLevel(), 0);
  EXPECT_TRUE(active("SkipButton"));
  EXPECT_TRUE(events("Levels").empty());
}

class SkipInCatalogueOrder : public FlowScene {
 protected:
  SkipInCatalogueOrder() : FlowScene(SceneSetup{.levels = 10}) {}
};

TEST_F(SkipInCatalogueOrder, SkippedIsTheIndexOfTheSkippedLevel) {
  store().setInt("levelNo", 4);
  store().setInt("levleNo_UI", 5);
  ads.numbers[plugin::RemoteEntry::InterstitialLevel] = 2;
  start();
  game::GameManager::shared(eng).streak = 9;
  manager().SkipLevelBtn();
  ads.payOut();
  EXPECT_EQ(store().getInt("levelNo", 0), 5);
  EXPECT_EQ(game::GameManager::shared(eng).streak, 1);
  EXPECT_EQ(ads.count("ResetInterstitialTime"), 1);
  EXPECT_EQ(events("RA_SkipLevel").size(), 1u);
  ASSERT_EQ(events("Levels").size(), 2u);
  EXPECT_EQ(events("Levels")[0], (nlohmann::json{{"LevelStarted", "6"}}));
  EXPECT_EQ(events("Levels")[1], (nlohmann::json{{"Skipped", 4}}));
  // The rebuild is a call scheduled 0 s ahead: it runs in the next frame.
  EXPECT_EQ(builtLevel(), 4);
  frames(1);
  EXPECT_EQ(builtLevel(), 5);
  EXPECT_EQ(label(), "关卡:6");
}

TEST_F(RewardRouting, PayoutWithNothingStoredOrATargetGoneOnlyLogs) {
  start();
  ads.payOut();
  EXPECT_TRUE(logs.containsSubstring("no reward stored"));
  game::WeaponSelectionMenu* menu = openMenu();
  menu->SelectWeapon(1);
  menu->CloseBtn();
  frames(1);
  ads.payOut();  // the menu that asked is gone
  EXPECT_EQ(store().getInt("watchedAd_hammer", 0), 0);
  EXPECT_TRUE(logs.containsSubstring("UnlockWeapon: its target is gone"));
}

TEST_F(RewardRouting, TheRouterListensOnlyWhileEnabled) {
  start();
  EXPECT_EQ(ads.subscribers(), 1u);
  auto* router = eng.world().findComponent<game::PluginCallbackManager>();
  router->setEnabled(false);
  EXPECT_EQ(ads.subscribers(), 0u);
  manager().SkipLevelBtn();
  ads.payOut();
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 1);
  // The pair belongs to the engine: enabling a router later still pays the stored reward.
  router->setEnabled(true);
  ads.payOut();
  EXPECT_EQ(store().getInt("levleNo_UI", 1), 2);
}

}  // namespace
}  // namespace flow_test
