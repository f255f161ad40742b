/*
 * Drives the sandbox advert SDK and the sandbox consent flow through a hand-moved clock and checks
 * which callbacks arrive, in what order and with what on screen. Tests queue outcomes or change
 * settings first, then make the call, then pump the context so that the answers can land. Both
 * fixtures share the context of their base class, so the clock, the callbacks and the presentation
 * all belong to one object. Full-screen adverts and consent forms are closed by acting on that
 * presentation, as a player would.
 */
#include <gmock/gmock.h>

#include "SandboxFixture.h"
#include "services/admob/SandboxConsent.h"
#include "services/admob/SandboxMobileAds.h"

using namespace servicestest;
using services::AdOutcome;
using services::AdResult;
using testing::ElementsAre;

namespace {
// Has the form that the sandbox accepts; the short id in the load test below is refused with an
// error.
const std::string kUnit = "ca-app-pub-0000000000000000/0000000002";
}

class AdmobSandbox : public SandboxTest {
 protected:
  // Returns the advert, or null when the load gave none. The callback writes to a local by
  // reference, so it has to run within the two seconds that `settle` pumps (4 frames of 0.5),
  // before this method returns.
  std::shared_ptr<services::RewardedAd> loadRewarded() {
    std::shared_ptr<services::RewardedAd> loaded;
    ads.loadRewarded(kUnit, {},
                     [&](std::shared_ptr<services::RewardedAd> ad, std::optional<services::AdError>) { loaded = ad; });
    settle();
    return loaded;
  }

  services::SandboxMobileAds ads{context};
};

// One outcome is queued for two calls: the first takes NoStatus and gets no status, the second
// falls back to the default and gets one. Hence false, then true.
TEST_F(AdmobSandbox, InitializeReportsAdaptersOrNoStatusFromItsQueue) {
  ads.initializationOutcomes().push(services::AdmobInitOutcome::NoStatus);
  std::vector<bool> statuses;
  for (int i = 0; i < 2; ++i)
    ads.initialize([&](const std::optional<services::InitializationStatus>& s) { statuses.push_back(s.has_value()); });
  // Still empty here because callbacks come from a pump and not from inside `initialize`.
  EXPECT_TRUE(statuses.empty());
  pumpTo(0.5);
  EXPECT_THAT(statuses, ElementsAre(false, true));
}

// Each round queues one result and loads once. Fill gives an advert, NoFill and LoadError give an
// error, and Empty ends the load with neither, so callers can't assume that one of the two is set.
TEST_F(AdmobSandbox, LoadCompletesWithAdvertErrorOrNeither) {
  struct Case {
    std::string unit;
    AdResult result;
    bool advert;
    // Empty means that no error is expected at all, which differs from 0, the code that LoadError
    // reports.
    std::optional<int> errorCode;
  };
  const std::vector<Case> cases{
      {kUnit, AdResult::Fill, true, std::nullopt},      {kUnit, AdResult::NoFill, false, 3},
      {kUnit, AdResult::LoadError, false, 0},           {kUnit, AdResult::Empty, false, std::nullopt},
      {"ca-app-pub-123/456", AdResult::Fill, false, 1},  // malformed unit id
  };
  for (const Case& c : cases) {
    // Also done for the malformed id, to show that a queued Fill doesn't rescue it: the load still
    // ends with error 1 and no advert.
    ads.interstitialSettings().outcomes.push(AdOutcome::of(c.result));
    bool done = false;
    std::shared_ptr<services::InterstitialAd> advert;
    std::optional<services::AdError> error;
    ads.loadInterstitial(c.unit, {},
                         [&](std::shared_ptr<services::InterstitialAd> a, std::optional<services::AdError> e) {
                           done = true;
                           advert = a;
                           error = e;
                         });
    EXPECT_FALSE(done);
    settle();
    ASSERT_TRUE(done);
    // The unit is in the message because two cases share the result Fill.
    EXPECT_EQ(advert != nullptr, c.advert) << toString(c.result) << " " << c.unit;
    EXPECT_EQ(error ? std::optional<int>(error->code) : std::nullopt, c.errorCode)
        << toString(c.result) << " " << c.unit;
  }
}

// Plays the same advert twice, once past its countdown and once closed early. The value is paid in
// both rounds, but the reward comes only in the first, and it comes before the close.
TEST_F(AdmobSandbox, RewardedEarnsOnlyAfterItsCountdownAndPaysItsValue) {
  ads.rewardedSettings().countdownSeconds = 5.0;
  // Without an automatic close, `pressClose` alone decides when the advert ends.
  ads.rewardedSettings().autoCloseSeconds.reset();
  ads.setAppPauseOnFullScreenAds(true);
  for (bool waitForCountdown : {true, false}) {
    // Every round needs a new advert, since one that has been shown can't be shown again.
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    std::vector<std::string> seen;
    ad->events.fullScreenContentOpened.subscribe([&] { seen.push_back("opened"); });
    ad->events.paid.subscribe(
        [&](const services::AdValue& v) { seen.push_back("paid " + std::to_string(v.valueMicros)); });
    ad->events.fullScreenContentClosed.subscribe([&] { seen.push_back("closed"); });
    EXPECT_TRUE(ad->canShowAd());
    ad->show([&](const services::Reward& r) { seen.push_back("earned " + r.type); });
    // Half a second is enough for the advert to open, so the waits below start with it on screen.
    pumpTo(context.now() + 0.5);
    EXPECT_TRUE(context.presentation.gameShouldPause());
    EXPECT_FALSE(ad->canShowAd()) << "an advert shows once";
    // 5.0 more seconds cover the 5.0 second countdown; 2.0 leave it unfinished, so no reward is
    // earned.
    pumpTo(context.now() + (waitForCountdown ? 5.0 : 2.0));
    context.presentation.pressClose();
    settle();
    if (waitForCountdown)
      EXPECT_THAT(seen, ElementsAre("opened", "paid 4000", "earned coins", "closed"));
    else
      EXPECT_THAT(seen, ElementsAre("opened", "paid 4000", "closed"));
  }
}

// Both listeners add to one counter, so a total of 1 proves that the opening was reported and that
// `destroy` raised no close event, even after further pumping.
TEST_F(AdmobSandbox, DestroyedAdvertRaisesNothingMoreAndLeavesTheScreen) {
  auto ad = loadRewarded();
  int events = 0;
  ad->events.fullScreenContentClosed.subscribe([&] { ++events; });
  ad->events.fullScreenContentOpened.subscribe([&] { ++events; });
  ad->show({});
  pumpTo(context.now() + 0.5);
  ASSERT_NE(context.presentation.topOverlay(), nullptr);
  ad->destroy();
  // Checked before any pump: the overlay goes inside `destroy` itself.
  EXPECT_EQ(context.presentation.topOverlay(), nullptr);
  settle();
  EXPECT_EQ(events, 1) << "opened only";
}

// The banner appears once its load lands, with no call to `show`. Hiding and showing then act at
// once, without a pump, and the final list holds a single `loaded`.
TEST_F(AdmobSandbox, BannerViewShowsOnLoadHidesAndShowsAgainWithoutLoading) {
  const services::AdSize size = ads.landscapeAnchoredAdaptiveBannerSize(services::AdSize::FullWidth);
  EXPECT_EQ(size.width, 360);
  EXPECT_EQ(size.height, 56);
  auto banner = ads.createBannerView("ca-app-pub-0000000000000000/0000000005", size, services::AdPosition::Bottom);
  std::vector<std::string> seen;
  banner->events.loaded.subscribe([&] { seen.push_back("loaded"); });
  banner->events.paid.subscribe([&](const services::AdValue&) { seen.push_back("paid"); });
  banner->load({});
  // Lets both the load and the payment event arrive before the banner is hidden.
  settle();
  ASSERT_EQ(context.presentation.banners().size(), 1u);
  EXPECT_TRUE(context.presentation.banners().front().visible);
  EXPECT_EQ(context.presentation.banners().front().edge, services::ScreenEdge::Bottom);
  banner->hide();
  EXPECT_FALSE(context.presentation.visibleBanner());
  banner->show();
  EXPECT_TRUE(context.presentation.visibleBanner());
  banner->destroy();
  EXPECT_TRUE(context.presentation.banners().empty());
  EXPECT_THAT(seen, ElementsAre("loaded", "paid"));
}

// The test holds the advert by shared pointer while the SDK that made it is destroyed at the end
// of the inner scope. Calls on the advert after that must do nothing harmful.
TEST_F(AdmobSandbox, AdvertThatOutlivesItsSdkGoesQuiet) {
  std::shared_ptr<services::RewardedAd> ad;
  {
    services::SandboxMobileAds shortLived{context};
    shortLived.loadRewarded(
        kUnit, {},
        [&](std::shared_ptr<services::RewardedAd> loaded, std::optional<services::AdError>) { ad = loaded; });
    settle();
    ASSERT_TRUE(ad);
    ad->show({});
    settle();
    ASSERT_NE(context.presentation.topOverlay(), nullptr);
    // No pump follows, so the SDK is destroyed straight after the close is pressed, before the
    // clock moves again.
    context.presentation.pressClose();
  }
  EXPECT_FALSE(ad->canShowAd());
  ad->show({});
  ad->destroy();
  // Drops the test's own reference while the SDK is already gone, so releasing the advert can't
  // depend on it either.
  ad.reset();
}

class ConsentSandbox : public SandboxTest {
 protected:
  // Runs update → load form → show form, as far as it goes; returns the steps' outcomes.
  std::vector<std::string> runFlow(bool clickConsent) {
    // The nested callbacks append to this local by reference. They must all have run by the time
    // the method returns, which is what the `settle` calls are for.
    std::vector<std::string> steps;
    consent.update({}, [&](const std::optional<services::FormError>& e) {
      steps.push_back(e ? "update error: " + e->message : std::string("updated ") + toString(consent.consentStatus()));
      // A failed update ends the flow here, so no form is loaded and the list has one entry.
      if (e) return;
      consent.loadForm([&](std::shared_ptr<services::ConsentForm> form, const std::optional<services::FormError>& le) {
        // With no form the error is dereferenced, so a failed load has to bring one.
        steps.push_back(form ? "form" : "load error: " + le->message);
        if (form)
          form->show([&](const std::optional<services::FormError>& se) {
            steps.push_back(se ? "show error: " + se->message : "closed");
          });
      });
    });
    settle();
    if (clickConsent) {
      // A click needs a form on screen, so only cases whose form really opens may ask for it. The
      // second `settle` then delivers the closing callback.
      EXPECT_TRUE(context.presentation.clickOverlay());
      settle();
    }
    return steps;
  }

  services::SandboxConsent consent{context};
};

// Each case changes at most one setting and lists the steps up to where the flow stops. With
// `notRequired` the form is still requested and the load fails; a form that fails to show leaves
// the status at Required.
TEST_F(ConsentSandbox, FormFlowOutcomesFromSettings) {
  struct Case {
    nlohmann::json settings;
    bool click;
    std::vector<std::string> expected;
    services::ConsentStatus status;
  };
  const std::vector<Case> cases{
      {nlohmann::json::object(), true, {"updated Required", "form", "closed"}, services::ConsentStatus::Obtained},
      {{{"update", "notRequired"}},
       false,
       {"updated NotRequired", "load error: No form is available."},
       services::ConsentStatus::NotRequired},
      {{{"update", {{"error", "offline"}}}}, false, {"update error: offline"}, services::ConsentStatus::Unknown},
      {{{"formLoad", {{"error", "no form"}}}},
       false,
       {"updated Required", "load error: no form"},
       services::ConsentStatus::Required},
      {{{"formShow", {{"error", "cannot show"}}}},
       false,
       {"updated Required", "form", "show error: cannot show"},
       services::ConsentStatus::Required},
  };
  for (const Case& c : cases) {
    // Clears the status of the previous case. The offline case expects Unknown although the case
    // before it ended at NotRequired.
    consent.reset();
    configure(consent, c.settings);
    EXPECT_EQ(runFlow(c.click), c.expected) << c.settings.dump();
    EXPECT_EQ(consent.consentStatus(), c.status) << c.settings.dump();
    // Puts all three settings back, since a case names only the one it changes. Otherwise the
    // update error of the third case could still be in force in the fourth.
    configure(consent, {{"update", "required"}, {"formLoad", "auto"}, {"formShow", "dialog"}});
  }
}
