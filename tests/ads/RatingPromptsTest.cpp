// The rating prompts: the review request, the star dialog, the iOS panel and the loading overlay.
#include "AdsFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "plugin/ads/IOSRateMenuSupportManager.h"
#include "plugin/ads/InAppLoadingMenu.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/ads/NativeAndroidRateDialogListener.h"
#include "services/review/SandboxInAppReview.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::AdController;

class RatingPrompt : public AdsTest {
 protected:
  std::vector<std::string> reviewCalls() const { return hub.context().log.names("review", services::CallKind::Call); }
  // Puts a banner on screen first, so that a test can tell whether the prompt took it down or left
  // it alone.
  void showBanner(AdController& ads) {
    untilReady();
    ads.ShowBannerAd(AdController::BannerAdTypes::BANNER);
    run(1.0);
    ASSERT_TRUE(hub.context().presentation.visibleBanner());
  }
};

TEST_F(RatingPrompt, AfterThePlayerHasRatedNothingHappensAndTheBannerStays) {
  // 0 means the player has rated. The other tests read the key with 1 as the fallback, the state
  // in which the prompt may still ask.
  eng.store().setInt("RATE_KEY", 0);
  AdController& ads = startController();
  showBanner(ads);
  ads.PromptRateMenu(false);
  run(1.0);
  EXPECT_TRUE(hub.context().presentation.visibleBanner());
  EXPECT_TRUE(reviewCalls().empty());
}

TEST_F(RatingPrompt, BeforeTheBannerGoesAndTheReviewIsRequestedAfterATenthOfASecond) {
  AdController& ads = startController();
  showBanner(ads);
  const double asked = realNow();
  ads.PromptRateMenu(true);
  // The banner goes within the call itself, with no time run; the review request follows 0.1 s
  // later.
  EXPECT_FALSE(hub.context().presentation.visibleBanner());
  run(2.0);
  const auto requests = hub.context().log.find("review", services::CallKind::Call);
  ASSERT_EQ(reviewCalls(), (std::vector<std::string>{"requestReviewFlow", "launchReviewFlow"}));
  EXPECT_NEAR(requests[0].time - asked, 0.1, 0.02);
  ASSERT_NE(hub.context().presentation.topOverlay(), nullptr);
  // Passes when the key is absent or still 1. What writes 0 is the star dialog after a high
  // rating, not this prompt.
  EXPECT_EQ(eng.store().getInt("RATE_KEY", 1), 1) << "the prompt itself stores nothing";
}

TEST_F(RatingPrompt, AFailedReviewRequestStillTookTheBannerDownAndLaunchesNothing) {
  // Fails the first of the two review steps, so launchReviewFlow is not reached. The banner was
  // removed before the request and does not come back.
  hub.sandboxReview().requestOutcomes().push(services::ReviewOutcome{std::string("review unavailable")});
  AdController& ads = startController();
  showBanner(ads);
  ads.PromptRateMenu(false);
  run(2.0);
  EXPECT_FALSE(hub.context().presentation.visibleBanner());
  EXPECT_EQ(reviewCalls(), std::vector<std::string>{"requestReviewFlow"});
}

// A star dialog as scene content would build it: five star images named by index, a title, a
// confirm button and a panel for high ratings.
struct StarDialog {
  // These pointers refer to objects held by the engine's world. Once the dialog has been destroyed
  // they must not be used, so the tests then look it up by name.
  engine::Object* root = nullptr;
  plugin::NativeAndroidRateDialogListener* listener = nullptr;
  engine::Object* finalPanel = nullptr;
  engine::Button* rate = nullptr;
  engine::Text* title = nullptr;
  // Two distinct sprites, because litStars() tells lit from unlit by comparing sprite pointers.
  std::shared_ptr<engine::Sprite> on = engine::Sprite::builtIn("Star");
  std::shared_ptr<engine::Sprite> off = engine::Sprite::builtIn("Circle");

  explicit StarDialog(engine::Engine& eng) {
    root = &eng.world().createObject("RateDialog");
    listener = &root->addComponent<plugin::NativeAndroidRateDialogListener>();
    title = &eng.world().createObject("Title", root).addComponent<engine::Text>();
    rate = &eng.world().createObject("Rate", root).addComponent<engine::Button>();
    finalPanel = &eng.world().createObject("FinalPanel", root);
    // Starts hidden, so a test that finds it active knows that the click on a star opened it.
    finalPanel->setActive(false);
    listener->activeStar = engine::AssetRef<engine::Sprite>(on);
    listener->passiveStar = engine::AssetRef<engine::Sprite>(off);
    // The names "0" to "4" matter: starsClicked() takes the rating from the name of the clicked
    // object, not from its place in the list.
    for (int i = 0; i < 5; ++i)
      listener->stars.emplace_back(&eng.world().createObject(std::to_string(i), root).addComponent<engine::Image>());
    listener->title = title;
    listener->rateButton = rate;
    listener->finalPanel = finalPanel;
  }
  engine::Object& star(int i) const { return listener->stars[static_cast<std::size_t>(i)]->object(); }
  // Gives one character for each star in list order. With stars 0 to 2 lit the result is "***..".
  std::string litStars() const {
    std::string out;
    for (const auto& s : listener->stars) out += s->sprite.get() == on.get() ? '*' : '.';
    return out;
  }
};

struct StarCase {
  int star;
  // The expected litStars() text: the clicked star and all those before it are lit, so index 2
  // lights three.
  const char* lit;
  bool highRating;
};

class StarRating : public RatingPrompt, public testing::WithParamInterface<StarCase> {};

TEST_P(StarRating, StopsTimeAndOnlyAHighRatingLeadsToTheStore) {
  const StarCase& c = GetParam();
  AdController& ads = startController();
  showBanner(ads);
  StarDialog dialog(eng);
  // The dialog needs this frame to start; it then stops time, disables the confirm button and
  // fills in the title.
  eng.frame();
  EXPECT_EQ(eng.time().timeScale(), 0.0f);
  EXPECT_FALSE(dialog.rate->interactable);
  EXPECT_EQ(dialog.title->text, "Enjoying Longarm");

  dialog.listener->starsClicked(dialog.star(c.star));
  EXPECT_EQ(dialog.listener->index, c.star);
  EXPECT_EQ(dialog.litStars(), c.lit);
  EXPECT_TRUE(dialog.rate->interactable);
  EXPECT_EQ(dialog.finalPanel->activeSelf(), c.highRating);

  // The confirm click restores the time scale for both ratings. A high rating also stores RATE_KEY
  // as 0, sets IsAdWasShowing, removes the banner and starts the review; a low one just closes the
  // dialog.
  dialog.listener->rateInStoreClicked();
  EXPECT_EQ(eng.time().timeScale(), 1.0f);
  run(2.0);
  EXPECT_EQ(eng.world().find("RateDialog"), nullptr);
  EXPECT_EQ(eng.store().getInt("RATE_KEY", 1), c.highRating ? 0 : 1);
  EXPECT_EQ(AdConstants::of(eng).IsAdWasShowing, c.highRating);
  EXPECT_EQ(!reviewCalls().empty(), c.highRating);
  EXPECT_EQ(hub.context().presentation.visibleBanner().has_value(), !c.highRating) << "rating removes the banner";
  // Both cases end with two review calls, by different routes. After a high rating the dialog has
  // made both and this prompt adds none; after a low one there were none, and this prompt makes
  // the request and the launch.
  ads.PromptRateMenu(false);
  run(1.0);
  // After a high rating the prompt stays quiet; after a low one it may still ask.
  EXPECT_EQ(reviewCalls().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stars, StarRating, testing::Values(StarCase{2, "***..", false}, StarCase{4, "*****", true}),
                         [](const testing::TestParamInfo<StarCase>& info) {
                           return "Index" + std::to_string(info.param.star);
                         });

TEST_F(RatingPrompt, AStarNotNamedByItsIndexIsReportedAndChangesNothing) {
  StarDialog dialog(eng);
  eng.frame();
  // Its name is not a number, so no rating can be read from it. The click must leave index at 1,
  // its value before any click, and the confirm button disabled.
  engine::Object& odd = eng.world().createObject("fifth", dialog.root);
  dialog.listener->starsClicked(odd);
  EXPECT_EQ(dialog.listener->index, 1);
  EXPECT_FALSE(dialog.rate->interactable);
  EXPECT_TRUE(logs.containsSubstring("star \"fifth\" is not named by its index"));
}

TEST_F(RatingPrompt, IosPanelHoldsTimeStillEveryFrameUntilOk) {
  engine::Object& panel = eng.world().createObject("IosRatePanel");
  auto& manager = panel.addComponent<plugin::IOSRateMenuSupportManager>();
  manager.txt_Loading = &eng.world().createObject("Loading", &panel).addComponent<engine::Text>();
  manager.txt_Ok = &eng.world().createObject("Ok", &panel).addComponent<engine::Text>();
  eng.frame();
  EXPECT_EQ(eng.time().timeScale(), 0.0f);
  EXPECT_TRUE(manager.txt_Loading->object().activeSelf());
  EXPECT_FALSE(manager.txt_Ok->object().activeSelf());

  // One assignment at start-up would not survive this, so the panel has to set the scale to 0
  // again on every frame.
  eng.time().setTimeScale(1.0f);  // something else restarts time
  eng.frame();
  EXPECT_EQ(eng.time().timeScale(), 0.0f);
  // 0.7 s and then 1.0 s in total lie on either side of the 0.83 s wait. The wait has to count
  // real time, since the panel itself keeps game time at zero.
  run(0.7);
  EXPECT_TRUE(manager.txt_Loading->object().activeSelf()) << "about 0.83 s of real time to wait";
  run(0.3);
  EXPECT_FALSE(manager.txt_Loading->object().activeSelf());
  EXPECT_TRUE(manager.txt_Ok->object().activeSelf());

  manager.okButtonCLicked();
  EXPECT_EQ(eng.time().timeScale(), 1.0f);
  // The panel is looked up after one more frame, which gives its destruction time to take effect.
  eng.frame();
  EXPECT_EQ(eng.world().find("IosRatePanel"), nullptr);
}

TEST_F(RatingPrompt, LoadingMenuDestroysTheWholeOverlay) {
  engine::Object& overlay = eng.world().createObject("LoadingOverlay");
  // The component sits two levels below the overlay, so destroying its own object or its parent
  // would leave the root behind. destroyMe() has to climb to the top.
  engine::Object& inner = eng.world().createObject("Spinner", &eng.world().createObject("Panel", &overlay));
  inner.addComponent<plugin::InAppLoadingMenu>().destroyMe();
  eng.frame();
  EXPECT_EQ(eng.world().find("LoadingOverlay"), nullptr);
}

}  // namespace
}  // namespace adstest
