// The AdMob banner of ThreeTierManager: one view, loaded once, then shown and hidden until destroyed.
#include "AdmobFixture.h"
#include "services/network/SandboxReachability.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::ThreeTierManager;
using Banner = plugin::AdController::BannerAdTypes;
using services::AdOutcome;
using services::AdResult;

// Checks the AdMob banner of ThreeTierManager by counting the calls recorded in the sandbox log
// and by asking the presentation which banner is visible. Tests begin with ready(), then request a
// banner and run time so the load can finish. The first request creates and loads a view, and
// later ones reuse it. Hiding keeps the view while destroying drops it, so only after a destroy
// does a new request create and load again.
class AdmobBanner : public AdmobTest {
 protected:
  // The wait lets the interstitial and rewarded loads of start-up finish before a test asks for
  // its banner.
  ThreeTierManager& ready() {
    ThreeTierManager& tiers = startTiers();
    run(1.5);
    return tiers;
  }
  // Gives one entry for each createBannerView call, in call order, so its size is also the number
  // of views created. A record without the argument counts as not adaptive.
  std::vector<bool> createdAdaptive() const {
    std::vector<bool> out;
    for (const services::CallRecord& r : hub.context().log.find("admob", services::CallKind::Call))
      if (r.name == "createBannerView") out.push_back(r.args.value("adaptive", false));
    return out;
  }
  int bannerEvents() const {
    int n = 0;
    for (const std::string& e : analyticsEvents()) n += e == "ad_banner" ? 1 : 0;
    return n;
  }
};

struct KindCase {
  const char* name;
  Banner type;
  bool adaptiveSetting;
  int views;  // created views
  // Compared only when a view is expected; the rows with no view leave it false.
  bool adaptive;
};

class AdmobBannerKinds : public AdmobBanner, public testing::WithParamInterface<KindCase> {};

TEST_P(AdmobBannerKinds, OnlyBannerAndAdaptiveAreServedAndTheSettingPicksTheSize) {
  const KindCase& c = GetParam();
  ThreeTierManager& tiers = ready();
  // Set after start-up but before the request, which is when the size gets chosen.
  tiers.isAdaptiveBanner = c.adaptiveSetting;
  tiers.ShowBannerAd(c.type);
  run(1.0);
  const std::vector<bool> views = createdAdaptive();
  // Stops the test on a wrong count, since front() below must not run on an empty list.
  ASSERT_EQ(static_cast<int>(views.size()), c.views);
  if (c.views) {
    EXPECT_EQ(views.front(), c.adaptive);
    EXPECT_EQ(tiers.Banner_adSize->type == services::AdSize::Type::AnchoredAdaptive, c.adaptive);
    EXPECT_TRUE(hub.context().presentation.visibleBanner().has_value());
    EXPECT_EQ(bannerEvents(), 1);
    EXPECT_FALSE(tiers.IsBannerAdBeingRequested());
  }
}

// The last two rows cross the requested type with the setting: BANNER with the setting on gives an
// adaptive view, ADAPTIVE with it off gives a standard one. The setting decides the size, not the
// type.
INSTANTIATE_TEST_SUITE_P(Cases, AdmobBannerKinds,
                         testing::Values(KindCase{"Native", Banner::NATIVE, false, 0, false},
                                         KindCase{"IdleNative", Banner::IDLE_NATIVE, false, 0, false},
                                         KindCase{"CBanner", Banner::C_BANNER, false, 0, false},
                                         KindCase{"BannerWithAdaptiveSetting", Banner::BANNER, true, 1, true},
                                         KindCase{"AdaptiveWithStandardSetting", Banner::ADAPTIVE, false, 1, false}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(AdmobBanner, ARequestWhileLoadingIsIgnoredAndLaterOnesShowTheSameView) {
  ThreeTierManager& tiers = ready();
  tiers.ShowBannerAd(Banner::BANNER);
  // The flag is up as soon as the request returns, and it is what the second request below runs
  // into.
  EXPECT_TRUE(tiers.IsBannerAdBeingRequested());
  EXPECT_GE(lineIndex("------ REQUESTING BANNER AD -------"), 0);
  tiers.ShowBannerAd(Banner::BANNER);
  EXPECT_EQ(admobCallCount("banner.load"), 1);
  run(1.0);
  const int loaded = lineIndex("------ BANNER AD LOADED -------");
  ASSERT_GE(loaded, 0);
  tiers.ShowBannerAd(Banner::BANNER);
  // Searching from loaded + 1 skips the first copy, so a match proves that the request on a loaded
  // view logged the line again.
  EXPECT_GT(lineIndex("------ BANNER AD LOADED -------", loaded + 1), loaded);
  EXPECT_EQ(admobCallCount("createBannerView"), 1);
  EXPECT_EQ(admobCallCount("banner.load"), 1);
  // Three requests add up to one view, one load and one show call.
  EXPECT_EQ(admobCallCount("banner.show"), 1);
}

TEST_F(AdmobBanner, HideThenShowKeepsTheViewAndDestroyThenShowLoadsANewOne) {
  ThreeTierManager& tiers = ready();
  tiers.ShowBannerAd(Banner::BANNER);
  run(1.0);
  services::Presentation& screen = hub.context().presentation;
  ASSERT_TRUE(screen.visibleBanner().has_value());

  // The banner was requested as BANNER and is hidden as ADAPTIVE: both types act on the same view.
  tiers.HideBannerAd(Banner::ADAPTIVE);
  EXPECT_FALSE(screen.visibleBanner().has_value());
  EXPECT_TRUE(tiers.IsAdmobBannerAvailable());
  tiers.ShowBannerAd(Banner::BANNER);
  run(1.0);
  EXPECT_TRUE(screen.visibleBanner().has_value());
  EXPECT_EQ(admobCallCount("banner.load"), 1);
  // The second show brings the view back without a load, and so without a second ad_banner event.
  EXPECT_EQ(bannerEvents(), 1);

  tiers.HideBannerAd(Banner::NATIVE);  // not served here: nothing
  EXPECT_TRUE(screen.visibleBanner().has_value());
  tiers.DestroyBannerAd(Banner::BANNER);
  EXPECT_FALSE(tiers.IsAdmobBannerAvailable());
  EXPECT_FALSE(screen.visibleBanner().has_value());
  tiers.ShowBannerAd(Banner::BANNER);
  run(1.0);
  // Destroying gave up the first view, so this request starts over: a second view and a second
  // load.
  EXPECT_EQ(admobCallCount("createBannerView"), 2);
  EXPECT_EQ(admobCallCount("banner.load"), 2);
  EXPECT_TRUE(screen.visibleBanner().has_value());
}

TEST_F(AdmobBanner, AFailedLoadIsNotRetriedAndLaterRequestsOnlyShowTheView) {
  // One failure is queued and the wait below is 5 s, so an automatic retry would appear as a
  // second banner.load.
  admob.bannerOutcomes().push(AdOutcome::of(AdResult::NoFill));
  ThreeTierManager& tiers = ready();
  tiers.ShowBannerAd(Banner::BANNER);
  run(5.0);
  EXPECT_GE(lineIndex("------ LOAD FAILED BANNER AD Reason No fill. -------"), 0);
  // The failure must clear the flag, otherwise the next request would be ignored as if a load were
  // still running.
  EXPECT_FALSE(tiers.IsBannerAdBeingRequested());
  tiers.ShowBannerAd(Banner::BANNER);
  run(1.0);
  EXPECT_EQ(admobCallCount("banner.load"), 1);
  // The view outlives its failed load, so the request goes to show on that view and doesn't load
  // again.
  EXPECT_EQ(admobCallCount("banner.show"), 1);
}

struct OffCase {
  const char* name;
  // Runs after start-up and before the request. It receives the manager, engine and hub so that a
  // row can switch off one condition in whichever of them holds it.
  std::function<void(ThreeTierManager&, engine::Engine&, plugin::ServiceHub&)> setUp;
};

class AdmobBannerOff : public AdmobBanner, public testing::WithParamInterface<OffCase> {};

TEST_P(AdmobBannerOff, NothingIsCreatedOrLoaded) {
  ThreeTierManager& tiers = ready();
  GetParam().setUp(tiers, eng, hub);
  tiers.ShowBannerAd(Banner::BANNER);
  run(1.0);
  EXPECT_EQ(admobCallCount("createBannerView"), 0);
  EXPECT_FALSE(tiers.IsAdmobBannerAvailable());
}

// Each row breaks a single condition, so each is shown to be enough on its own to keep the view
// from being created.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdmobBannerOff,
    testing::Values(OffCase{"EmptyBannerId",
                            [](ThreeTierManager& t, engine::Engine&, plugin::ServiceHub&) { t.banner_id.clear(); }},
                    OffCase{"BannerSwitchOff", [](ThreeTierManager&, engine::Engine& e,
                                                  plugin::ServiceHub&) { AdConstants::of(e).showBannerAd = false; }},
                    OffCase{"AdsRemoved", [](ThreeTierManager&, engine::Engine& e,
                                             plugin::ServiceHub&) { AdConstants::disableAds(e); }},
                    OffCase{"Offline",
                            [](ThreeTierManager&, engine::Engine&, plugin::ServiceHub& h) {
                              // The network is lost after start-up, so the refusal must come from
                              // a check made when the banner is requested.
                              h.sandboxReachability().set(services::NetworkReachability::NotReachable);
                            }}),
    [](const testing::TestParamInfo<OffCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adstest
