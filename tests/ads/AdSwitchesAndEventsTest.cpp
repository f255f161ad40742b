// The shared vocabulary: static events, the instance accessor, the persisted ad flags and helpers.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "AdsFixture.h"
#include "plugin/ads/AdsIds.h"
#include "services/admob/AdmobTypes.h"
#include "services/deployment/DeploymentIds.h"
#include "services/gc/GarbageCollector.h"
#include "services/network/SandboxReachability.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::AdController;

TEST(AdEvents, MulticastTwiceCallsTwiceAndRemovingOneLeavesTheOther) {
  engine::Engine eng{headlessOptions()};
  // Raising with no subscriber has to be harmless, since the events can fire before any listener
  // exists.
  AdController::shared(eng).gaveRewardMethod.raise();  // nobody listens: nothing happens
  int calls = 0;
  const auto handler = [&calls] { ++calls; };
  const auto first = AdController::shared(eng).gaveRewardMethod.subscribe(handler);
  AdController::shared(eng).gaveRewardMethod.subscribe(handler);
  AdController::shared(eng).gaveRewardMethod.raise();
  EXPECT_EQ(calls, 2);
  // The token stands for one subscription, not for the handler: the first raise brought the count
  // to 2, and the next adds only 1, giving 3 rather than 4.
  AdController::shared(eng).gaveRewardMethod.unsubscribe(first);
  AdController::shared(eng).gaveRewardMethod.raise();
  EXPECT_EQ(calls, 3);

  std::vector<bool> sound;
  AdController::shared(eng).updateGameSoundMethod.subscribe([&sound](bool on) { sound.push_back(on); });
  AdController::shared(eng).updateGameSoundMethod.raise(false);
  // Checks for exactly one call and that its argument arrived as false.
  EXPECT_EQ(sound, std::vector<bool>{false});
}

// A component listening for its life: the router, the app-open launcher and the controller itself
// listen this way instead of keeping lists of what to unsubscribe.
struct RewardListener : engine::Component {
  int* heard = nullptr;                                  // the test's count, which outlives the listener
  std::shared_ptr<int> held = std::make_shared<int>(0);  // what the handler keeps alive
  void Start() override {
    // The handler captures `this`, so the subscription is bound to the life token; without it, a
    // raise after the component's destruction would use a dangling pointer.
    AdController::shared(engine()).gaveRewardMethod.subscribe(lifeToken(), [this, held = held] { ++*heard; });
  }
};
ENGINE_COMPONENT(RewardListener)

TEST(AdEvents, AListenerDestroyedBeforeTheEventFiresIsNotCalledAndItsHandlerIsReleased) {
  engine::Engine eng{headlessOptions()};
  int heard = 0;
  engine::Object& object = eng.world().createObject("Listener");
  RewardListener& listener = object.addComponent<RewardListener>();
  listener.heard = &heard;
  const std::weak_ptr<int> held = listener.held;
  listener.held.reset();
  eng.frame();  // Start subscribes
  AdController::shared(eng).gaveRewardMethod.raise();
  EXPECT_EQ(heard, 1);

  engine::Ref<RewardListener> ref = &listener;
  engine::destroy(object);
  eng.frame();  // destruction happens at the end of the frame
  // Makes sure the listener is really gone; otherwise the checks below would say nothing about
  // destroyed listeners.
  ASSERT_FALSE(ref);
  // Read before anything subscribes or raises again, so the ended subscription has stopped
  // counting without the help of a later raise.
  EXPECT_EQ(AdController::shared(eng).gaveRewardMethod.size(), 0u);
  int others = 0;
  AdController::shared(eng).gaveRewardMethod.subscribe([&others] { ++others; });
  AdController::shared(eng).gaveRewardMethod.raise();
  EXPECT_EQ(heard, 1) << "the destroyed listener is not called";
  EXPECT_EQ(others, 1) << "the others still hear it";
  EXPECT_TRUE(held.expired()) << "the ended subscription's handler (and what it held) is gone";
}

// The switches, the events and the live controller belong to an engine: two engines in one process
// never see each other's, and a new engine starts from the initial values.
TEST(AdEvents, TwoEnginesInOneProcessShareNothing) {
  engine::Engine a{headlessOptions()};
  engine::Engine b{headlessOptions()};
  // Only `a` gets the services, since the controller is created only there; the events and
  // switches of `b` are used without them.
  a.addSystem<plugin::ServiceHub>(a);
  // Both switches are moved away from their initial values, true and false, so that a leak into
  // `b` or `c` would be visible.
  AdConstants::of(a).showInterstitialAd = false;
  AdConstants::of(a).sawRewarded = true;
  int heardInB = 0;
  AdController::shared(b).gaveRewardMethod.subscribe([&heardInB] { ++heardInB; });
  a.world().createObject("AdPlugin").addComponent<AdController>();
  // Raised on `a` while the only test handler listens on `b`, so `heardInB` has to stay 0.
  AdController::shared(a).gaveRewardMethod.raise();

  EXPECT_TRUE(AdController::shared(a).instance);
  EXPECT_FALSE(AdController::shared(b).instance);
  EXPECT_EQ(heardInB, 0);
  EXPECT_TRUE(AdConstants::of(b).showInterstitialAd);
  EXPECT_FALSE(AdConstants::of(b).sawRewarded);
  // Created after `a` was changed: state kept per process instead of per engine would show up
  // here.
  engine::Engine c{headlessOptions()};
  EXPECT_TRUE(AdConstants::of(c).showInterstitialAd) << "a new engine starts from the initial values";
}

TEST(AdEvents, InstanceLogsWhenMissingButTheFieldDoesNot) {
  // Keeps the expected error off the console; the capture still receives it.
  engine::log::setConsoleEnabled(false);
  engine::LogCapture logs;
  engine::Engine eng{headlessOptions()};
  EXPECT_FALSE(AdController::shared(eng).instance);
  // Has to be checked before Instance is called, as that call logs. Code that merely wants to know
  // whether a controller exists can read the field without causing an error line.
  EXPECT_TRUE(logs.lines().empty());
  EXPECT_EQ(AdController::Instance(eng), nullptr);
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(logs.lines()[0].text,
            "AdController instance is null. Make sure the instance is initialized before accessing it.");
}

TEST(AdConstantsHelpers, ColorizePutsBoldInsideTheColourAndDebugGreenLogsMarkup) {
  // The colour name is written into the tag as given, capital letter included; the last argument
  // decides whether the bold tag is nested inside.
  EXPECT_EQ(AdConstants::Colorize("Fetched", "Green", false), "<color=Green>Fetched</color>");
  EXPECT_EQ(AdConstants::Colorize("Fetched", "Red", true), "<color=Red><b>Fetched</b></color>");
  engine::log::setConsoleEnabled(false);
  engine::LogCapture logs;
  AdConstants::DebugGreen("ready");
  EXPECT_TRUE(logs.contains("<color=green>ready</color>"));
}

class AdFlags : public AdsTest {};

TEST_F(AdFlags, FreshInstallDefaultsAndOnlyOneMeansAdsOn) {
  // No controller has been started here, so these are the answers for an empty store, with a
  // session count of 0.
  EXPECT_TRUE(AdConstants::shouldDisplayAds(eng));
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu(eng));
  EXPECT_TRUE(AdConstants::shouldDisplayCPMenu(eng));
  EXPECT_EQ(AdConstants::getGameSession(eng), 0);
  EXPECT_TRUE(AdConstants::CanShowFirstAppOpen(eng));

  // 2 is neither the stored "off" value 0 nor the "on" value 1, which shows that the flag is
  // compared with 1 and not merely tested for being non-zero.
  eng.store().setInt("ADS_KEY", 2);
  EXPECT_FALSE(AdConstants::shouldDisplayAds(eng));
  AdConstants::EnableAds(eng);
  EXPECT_TRUE(AdConstants::shouldDisplayAds(eng));
  EXPECT_EQ(eng.store().pendingChanges(), 0u) << "EnableAds flushes";
}

TEST_F(AdFlags, DisableAdsAndRatingBeforeAnyControllerOnlyStoreTheFlag) {
  AdConstants::disableAds(eng);
  AdConstants::userHasRatedApp(eng);
  // The fallback -1 tells a stored 0 from a missing key; with 0 as fallback this would pass even
  // if nothing had been written.
  EXPECT_EQ(eng.store().getInt("ADS_KEY", -1), 0);
  EXPECT_EQ(eng.store().getInt("RATE_KEY", -1), 0);
  EXPECT_EQ(eng.store().pendingChanges(), 0u);
  // Without a live controller there is no banner to take down, so the calls must manage without
  // one and leave the SDK alone.
  EXPECT_TRUE(sdkCalls().empty());
}

// The answers fit a remainder test of the session count by firstAppOpenSession: session 1 is
// refused and session 2 allowed, just as 0 is on a fresh install.
TEST_F(AdFlags, FirstAppOpenFollowsTheSessionCountAndNeverDividesByZero) {
  AdConstants::CountGameSession(eng);
  EXPECT_EQ(eng.store().getInt("GameSession", -1), 1);
  EXPECT_GT(eng.store().pendingChanges(), 0u) << "counting a session does not flush";
  EXPECT_FALSE(AdConstants::CanShowFirstAppOpen(eng));
  AdConstants::CountGameSession(eng);
  EXPECT_TRUE(AdConstants::CanShowFirstAppOpen(eng));
  // A divisor of 0 has to be caught before the remainder is taken, as integer division by zero is
  // undefined in C++; the answer is then false.
  AdConstants::of(eng).firstAppOpenSession = 0;
  EXPECT_FALSE(AdConstants::CanShowFirstAppOpen(eng));
  // A negative divisor is not refused: session 2 divides by -1 without a remainder, so the answer
  // is true.
  AdConstants::of(eng).firstAppOpenSession = -1;
  EXPECT_TRUE(AdConstants::CanShowFirstAppOpen(eng));
}

TEST_F(AdFlags, InternetReachableThroughCarrierOrLocalNetwork) {
  struct Case {
    services::NetworkReachability state;
    bool reachable;
  };
  for (const Case c : {Case{services::NetworkReachability::NotReachable, false},
                       Case{services::NetworkReachability::ReachableViaCarrierDataNetwork, true},
                       Case{services::NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
    hub.sandboxReachability().set(c.state);
    // The state's name is added to the message because all three cases share this line and a
    // failure would not tell which one it was.
    EXPECT_EQ(AdConstants::isInternetReachable(eng), c.reachable) << services::toString(c.state);
    EXPECT_EQ(AdConstants::GetInternetStatus(eng), c.reachable);
  }
}

TEST_F(AdFlags, EnableGCSwitchesAutomaticCollectionBackOn) {
  // Switched off first, so that the check cannot pass merely because collection was already on.
  hub.gc().setAutomaticCollection(false);
  AdConstants::EnableGC(eng);
  EXPECT_TRUE(hub.gc().automaticCollection());
}

TEST(AdFlagsAcrossLaunches, SessionCountAndRemovedAdsSurviveARelaunch) {
  engine::log::setConsoleEnabled(false);
  // The process id in the name keeps test runs going on at the same time from sharing one store.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ads-flags-" + std::to_string(::getpid()) + ".db");
  // A file left by an earlier process with the same id would make the first launch start with a
  // saved session.
  std::filesystem::remove(file);
  for (int launch = 1; launch <= 2; ++launch) {
    // The engine lives for one pass of the loop, so whatever the second launch knows of the first
    // must have come through the file.
    engine::Engine eng{headlessOptions(file.string())};
    eng.addSystem<plugin::ServiceHub>(eng);
    eng.world().createObject("AdPlugin").addComponent<AdController>();
    // Each launch's controller counts one session on creation: 1, then 2 if the first was saved.
    // That also makes the first app-open ad due only in the second launch.
    EXPECT_EQ(AdConstants::getGameSession(eng), launch);
    EXPECT_EQ(AdConstants::CanShowFirstAppOpen(eng), launch == 2);
    if (launch == 1) {
      EXPECT_TRUE(AdConstants::shouldDisplayAds(eng));
      AdConstants::disableAds(eng);
    } else {
      // Nothing in this launch turns ads off, so the answer comes from the flag stored in the
      // first.
      EXPECT_FALSE(AdConstants::shouldDisplayAds(eng));
    }
    eng.quit();
  }
  // By now the last engine has gone out of scope, so none is using the file any more.
  std::filesystem::remove(file);
}

TEST(AdsIdsSettings, ShippedIdsAreFakeButWellFormed) {
  engine::log::setConsoleEnabled(false);
  // Begins before the engine is built, so that complaints logged while it starts up are captured
  // as well.
  engine::LogCapture logs;
  engine::Engine eng{headlessOptions()};
  const std::string key = plugin::AdsIds::SDKKey(eng);
  EXPECT_TRUE(services::isWellFormedAppKey(key)) << key;
  const std::string tiers[] = {plugin::AdsIds::AppOpenAdTier1(eng), plugin::AdsIds::AppOpenAdTier2(eng),
                               plugin::AdsIds::AppOpenAdTier3(eng)};
  for (const std::string& tier : tiers) EXPECT_TRUE(services::isWellFormedAdUnitId(tier)) << tier;
  // All three pairs are compared, because two unequal neighbours would still allow the first and
  // third tier to be the same.
  EXPECT_NE(tiers[0], tiers[1]);
  EXPECT_NE(tiers[1], tiers[2]);
  EXPECT_NE(tiers[0], tiers[2]);
  EXPECT_FALSE(logs.containsSubstring("Settings:")) << "no form errors in the shipped ids";
}

}  // namespace
}  // namespace adstest
