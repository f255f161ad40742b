// The weapon catalogue: building the selected weapon and tinting the scene, the menu's cards, locks
// and advert-priced unlocks, closing the menu, and the offer selection.
#include "engine/render/Bitmap.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "tests/flow/FlowScene.h"

namespace flow_test {
namespace {

using WeaponMenu = FlowScene;

// Valid only while the menu exists, and i must be an index into its weapons.
game::WeaponCardTemplate& card(game::WeaponSelectionMenu& menu, int i) { return *menu.weapons[i]; }

TEST_F(WeaponMenu, ThreeAdvertsUnlockAWeaponPricedThree) {
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(active("MainOverlay"));
  EXPECT_TRUE(card(*menu, 1).IsLocked());
  EXPECT_EQ(card(*menu, 1).adText->text, "0/3");
  // A press only requests the advert and stores the reward; the count moves when the advert pays
  // out. The third payout reaches the price, and in that same step unlocks the weapon, saves it
  // and selects it.
  for (const char* progress : {"1/3", "2/3", "3/3"}) {
    menu->SelectWeapon(1);
    EXPECT_EQ(game::PluginCallbackManager::shared(eng).reward, &game::PluginCallbackManager::UnlockWeapon);
    ads.payOut();
    EXPECT_EQ(card(*menu, 1).adText->text, progress);
  }
  EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 3);
  EXPECT_EQ(logs.count("WatchAd"), 3u);
  EXPECT_FALSE(card(*menu, 1).IsLocked());
  EXPECT_FALSE(card(*menu, 1).lockImage[0]->activeSelf());
  EXPECT_EQ(store().getInt("hammer", 0), 1);
  EXPECT_EQ(store().getInt("currentWeaponIndex", 0), 1);
  ASSERT_NE(menu->currentSelectedWeapon(), nullptr);
  EXPECT_EQ(menu->currentSelectedWeapon()->name(), "hammer model");
  EXPECT_EQ(menu->currentSelectUI->parent(), &card(*menu, 1).object());
  const std::vector<nlohmann::json> unlocked = events("Weapon");
  // The unlock is reported once, on the last payout, whereas the rewarded-advert event below is
  // sent for each of the three.
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0], (nlohmann::json{{"Unlocked", "hammer"}}));
  EXPECT_EQ(events("RA_WeaponUnlock").size(), 3u);
}

TEST_F(WeaponMenu, ACardShowsItsWeaponGreyWhileLockedAndTheBarFillsWithEachAdvert) {
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Samples the middle pixel and calls it grey when its three channels are equal. The alpha check
  // matters because an empty, transparent black pixel would also have equal channels and pass as
  // grey.
  auto greyAtMiddle = [&](int i) {
    const engine::Bitmap* picture = card(*menu, i).picture();
    EXPECT_NE(picture, nullptr) << i;
    if (!picture) return false;
    const glm::u8vec4 p = picture->pixel(picture->width / 2, picture->height / 2);
    EXPECT_EQ(p.a, 255) << "the model covers the middle of card " << i;
    return p.r == p.g && p.g == p.b;
  };
  EXPECT_FALSE(card(*menu, 0).IsLocked());
  EXPECT_TRUE(card(*menu, 1).IsLocked());
  EXPECT_FALSE(greyAtMiddle(0)) << "lit in the scene's tints";
  EXPECT_TRUE(greyAtMiddle(1));
  // The right anchor is the share of adverts watched: 0 of 3 at first, then 1/3 and 2/3 after the
  // payouts below.
  EXPECT_FLOAT_EQ(card(*menu, 1).progressFill->anchorMax.x, 0.0f);
  for (float share : {1.0f / 3.0f, 2.0f / 3.0f}) {
    menu->SelectWeapon(1);
    ads.payOut();
    EXPECT_FLOAT_EQ(card(*menu, 1).progressFill->anchorMax.x, share);
  }
  menu->SelectWeapon(1);
  ads.payOut();
  EXPECT_FALSE(card(*menu, 1).IsLocked());
  EXPECT_FALSE(greyAtMiddle(1)) << "unlocked, it shows the colour picture";
}

TEST_F(WeaponMenu, DebugModeCountsAnAdvertWithoutShowingOne) {
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  manager().isDebug = true;
  // In debug mode the press itself counts and saves the advert, so no payOut is needed here.
  menu->SelectWeapon(1);
  EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 0);
  EXPECT_EQ(card(*menu, 1).adText->text, "1/3");
  EXPECT_EQ(store().getInt("watchedAd_hammer", 0), 1);
}

TEST_F(WeaponMenu, LockedCoinsCardsAndPaidUpCardsDoNothing) {
  store().setInt("watchedAd_hammer", 3);  // paid, but the lock flag says locked
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  // Cleared first so that a press that stored a reward would show up as a non-null pointer.
  game::PluginCallbackManager::shared(eng).reward = nullptr;
  // Card 1 already has its 3 of 3 adverts but a locked flag, and card 2 is priced in coins;
  // neither may request an advert or change the selection.
  for (int locked : {1, 2}) {
    menu->SelectWeapon(locked);
    EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 0) << locked;
    EXPECT_EQ(game::PluginCallbackManager::shared(eng).reward, nullptr) << locked;
    EXPECT_EQ(store().getInt("currentWeaponIndex", 0), 0) << locked;
  }
}

TEST_F(WeaponMenu, ACardPressedBeforeTheMenuHasSetItUpIsLocked) {
  start();
  manager().OpenWeaponsMenu();
  game::WeaponSelectionMenu* menu = eng.world().findComponent<game::WeaponSelectionMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(card(*menu, 2).IsLocked()) << "until the menu has said otherwise";
  menu->SelectWeapon(2);  // the locked Coins card, pressed before the menu's first frame
  // Checking for the key, not its value, shows that the press wrote nothing. The menu's first
  // frame then stores the default selection, 0.
  EXPECT_FALSE(store().hasKey("currentWeaponIndex"));
  frames(1);
  EXPECT_EQ(store().getInt("currentWeaponIndex", -1), 0);
}

TEST_F(WeaponMenu, FirstCardIsUnlockedEveryTimeTheMenuOpens) {
  store().setInt("punch", 0);
  store().setInt("hammer", 7);  // anything but 0 reads as unlocked and is rewritten as 1
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  EXPECT_FALSE(card(*menu, 0).IsLocked());
  EXPECT_FALSE(card(*menu, 1).IsLocked());
  EXPECT_TRUE(card(*menu, 2).IsLocked());
  // The first card's stored 0 is overwritten, so it cannot stay locked. The -1 defaults here tell
  // a stored 0 from a key that was never written, which matters for coins.
  EXPECT_EQ(store().getInt("punch", -1), 1);
  EXPECT_EQ(store().getInt("hammer", -1), 1);
  EXPECT_EQ(store().getInt("coins", -1), 0);
}

TEST_F(WeaponMenu, ClosingBuildsTheLastUnlockedSelectionNotTheLastPress) {
  store().setInt("hammer", 1);
  start();
  game::WeaponSelectionMenu* menu = openMenu();
  menu->SelectWeapon(1);  // unlocked: selected
  menu->SelectWeapon(2);  // locked Coins: pressed only
  // A slowed clock is set up beforehand to show that closing the menu puts the time scale back to
  // 1.
  eng.time().setTimeScale(0.2f);
  menu->CloseBtn();
  frames(1);
  // The weapon built is the saved selection, 1, even though card 2 was pressed last.
  EXPECT_EQ(manager().currentPunchIndex, 1);
  EXPECT_EQ(eng.world().findComponent<game::WeaponSelectionMenu>(), nullptr);
  EXPECT_TRUE(active("MainOverlay"));
  EXPECT_FLOAT_EQ(eng.time().timeScale(), 1.0f);
  ASSERT_TRUE(manager().lookTarget);
  EXPECT_EQ(manager().lookTarget->name(), "Fist");
  EXPECT_EQ(manager().lookTarget->parent()->transform().position(), engine::Vec3(0.0f, 1.21f, -10.0f));
}

TEST_F(WeaponMenu, SelectweaponOffersByPriorityAndNothingWhenAllAreUnlocked) {
  // The return value is a weapon index: 2 while coins is locked, then 1 for hammer, then 0 for
  // punch, whose missing flag counts as locked. Once all three flags are set it is -1, and
  // OfferWeapon reports that it made no offer.
  start();
  // Locked: hammer (Good), coins (Premium) -> Premium first.
  EXPECT_EQ(manager().Selectweapon(), 2);
  store().setInt("coins", 1);
  EXPECT_EQ(manager().Selectweapon(), 1);
  EXPECT_FALSE(manager().IsItemUnlocked("hammer"));
  store().setInt("hammer", 1);
  EXPECT_EQ(manager().Selectweapon(), 0);  // punch has no flag until the menu opens
  store().setInt("punch", 1);
  EXPECT_EQ(manager().Selectweapon(), -1);
  EXPECT_FALSE(manager().OfferWeapon());
}

TEST_F(WeaponMenu, AnOfferClosedBeforeItOpensStaysClosed) {
  start();
  ASSERT_TRUE(manager().OfferWeapon());
  // Closing at 0.5 s comes before the opening at 1 s, so it has to cancel the pending call. The
  // wait to 2 s leaves time for a call that was not cancelled to show the overlay.
  seconds(0.5);  // the offer opens 1 s after it is made
  manager().ClosePreview();
  seconds(1.5);
  EXPECT_FALSE(active("PreviewOverlay"));
  EXPECT_TRUE(active("MainOverlay"));
}

TEST_F(WeaponMenu, WeaponWithoutItsOwnEnvironmentTintsToTheDefaultsOverTwoSeconds) {
  start();
  engine::Material& sky = engine::RenderSettings::skyboxMaterial(eng);
  engine::Material& floor = *manager().floorMat;
  const engine::Color skyTarget = manager().defaultSkyColor;
  // Both materials start from strong colours so that the change can be measured. Blue starts at 0
  // and has to pass 0.5 after one second of the two.
  sky.setColor("_SkyColor", {1, 0, 0, 1});
  floor.setColor("_Color", {0, 1, 0, 1});
  manager().ChangePunch(false, 0);
  seconds(1.0);
  EXPECT_NE(sky.getColor("_SkyColor"), skyTarget);
  EXPECT_GT(sky.getColor("_SkyColor").b, 0.5f);  // ease-out: most of the way after half the time
  // The total is now 2.1 s, just past the end of the tint. Colours are compared by distance with a
  // small tolerance, because the blend is done in floats.
  seconds(1.1);
  EXPECT_LT(glm::distance(sky.getColor("_SkyColor"), skyTarget), 1e-5f);
  EXPECT_LT(glm::distance(floor.getColor("_Color"), manager().defaultFloorColor), 1e-5f);
}

TEST_F(WeaponMenu, TheOfferPreviewsTheLockedWeaponAndItsRewardUnlocksIt) {
  start();
  // An interval of 1 makes the very first completed level open the offer.
  manager().previewOfferEvery = 1;
  completeLevel();
  EXPECT_EQ(manager().previewIndex(), 2);  // coins: the Premium one
  EXPECT_TRUE(active("PreviewOverlay"));
  EXPECT_FALSE(active("MainOverlay"));
  EXPECT_EQ(manager().currentPunchIndex, 2);
  // While the preview runs, the level in the scene is the preview one, which the helper reports as
  // -2 instead of a catalogue index.
  EXPECT_EQ(builtLevel(), -2);  // the offered weapon punches over the preview level
  manager().UnlockPunchBtn();
  EXPECT_EQ(ads.count("ShowAd(REWARDED)"), 1);
  // This one payout runs the whole chain checked below: it saves the unlock, selects the weapon,
  // closes the preview, asks for an interstitial and rebuilds the stored level.
  ads.payOut();
  EXPECT_EQ(store().getInt("coins", 0), 1);
  EXPECT_EQ(store().getInt("currentWeaponIndex", 0), 2);
  // The event key differs from the menu's "Unlocked", so unlocks from the offer can be told apart
  // from those made in the menu.
  EXPECT_EQ(events("Weapon").at(0), (nlohmann::json{{"Unlocked_Popup", "coins"}}));
  EXPECT_EQ(events("RA_PopupWeapon").size(), 1u);
  EXPECT_EQ(ads.count("ShowAd(INTERSTITIAL)"), 1);  // closing the preview asks for one
  EXPECT_FALSE(active("PreviewOverlay"));
  EXPECT_TRUE(active("MainOverlay"));
  EXPECT_FALSE(manager()._previewLevel);
  // Level indexes start at 0 and the label at 1, so built level 1 is shown as 2.
  EXPECT_EQ(builtLevel(), 1);  // the stored level is rebuilt
  EXPECT_EQ(label(), "关卡:2");
}

}  // namespace
}  // namespace flow_test
