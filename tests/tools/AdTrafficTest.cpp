// The ad inspector's reading of the SDK traffic: each format's state, counts, errors and revenue.
#include <gtest/gtest.h>

#include "game/tools/AdTraffic.h"

namespace {

using Json = nlohmann::ordered_json;
using State = game::AdTraffic::State;

// Each inner brace pair is a string key with its value, so nlohmann builds an object rather than
// an array. A call without `args` still carries an empty object under that key.
Json sdk(double real, const char* service, const char* type, const char* name, Json args = Json::object()) {
  return {{"kind", "sdk"}, {"real", real}, {"service", service}, {"type", type}, {"name", name}, {"args", args}};
}

}  // namespace

TEST(AdTraffic, FollowsEachFormatOfBothSdksThroughLoadsShowsAndFailures) {
  game::AdTraffic t;
  // Mediation errors sit flat in `args` as `code` and `description`, while the admob failure below
  // nests `code` and `message` under `error`. Both must come out as "text (code)", here "No ads to
  // show (509)".
  const Json noFill = {{"code", 509}, {"description", "No ads to show"}};
  // Times rise within a service but not across the list: the admob records restart at 1.0 after
  // mediation reaches 46.0.
  const std::vector<Json> records = {
      sdk(0.0, "mediation", "call", "init"),
      sdk(0.5, "mediation", "call", "loadInterstitial"),
      sdk(1.0, "mediation", "callback", "interstitialLoadFailed", noFill),
      sdk(3.0, "mediation", "call", "loadInterstitial"),
      sdk(3.5, "mediation", "callback", "interstitialReady", {{"adUnit", "interstitial"}}),
      sdk(40.0, "mediation", "callback", "interstitialOpened"),
      sdk(40.0, "mediation", "callback", "impressionDataReady", {{"adUnit", "interstitial"}, {"revenue", 0.004}}),
      sdk(46.0, "mediation", "callback", "interstitialClosed"),
      sdk(1.0, "admob", "call", "rewarded.load", {{"adUnitId", "ca-app-pub-0000000000000000/0000000003"}}),
      sdk(1.5, "admob", "callback", "rewarded.loadFailed",
          {{"error", {{"code", 3}, {"domain", "sandbox"}, {"message", "No fill."}}}}),
      sdk(2.0, "admob", "call", "appOpen.load", {{"adUnitId", "u6"}}),
      sdk(2.5, "admob", "callback", "appOpen.loaded"),
      sdk(50.0, "admob", "callback", "appOpen.fullScreenContentOpened"),
      sdk(50.0, "admob", "callback", "appOpen.paid", {{"valueMicros", 3000}}),
      sdk(51.0, "remoteConfig", "callback", "fetchCompleted"),
      sdk(51.0, "remoteConfig", "call", "allValues", {{"values", {{"interstitial_cooldown", "20"}}}}),
      // Not an SDK record: nothing changes.
      {{"kind", "log"}, {"real", 60.0}, {"text", "interstitialOpened"}},
  };
  for (const Json& r : records) t.add(r);

  // The interstitial row keeps its `lastError` through the later successful load and show.
  // Mediation `rewarded` has no records, so it must read as idle with zero counts, untouched by
  // the admob failure of the same format. `appOpen` stays `Showing` because no record closes it,
  // and its 3000 micros become 0.003.
  const struct {
    const char* network;
    const char* format;
    State state;
    int loads, failures, shows;
    double revenue;
    const char* lastError;
  } expected[] = {
      {"mediation", "interstitial", State::Idle, 2, 1, 1, 0.004, "No ads to show (509)"},
      {"mediation", "rewarded", State::Idle, 0, 0, 0, 0.0, ""},
      {"admob", "rewarded", State::Failed, 1, 1, 0, 0.0, "No fill. (3)"},
      {"admob", "appOpen", State::Showing, 1, 0, 1, 0.003, ""},
  };
  for (const auto& e : expected) {
    const auto& c = t.channel(e.network, e.format);
    SCOPED_TRACE(std::string(e.network) + " " + e.format);
    EXPECT_EQ(c.state, e.state) << toString(c.state);
    EXPECT_EQ(c.loads, e.loads);
    EXPECT_EQ(c.failures, e.failures);
    EXPECT_EQ(c.shows, e.shows);
    // The tolerance absorbs floating-point rounding, such as from turning micros into a decimal
    // amount.
    EXPECT_NEAR(c.revenue, e.revenue, 1e-12);
    EXPECT_EQ(c.lastError, e.lastError);
  }
  EXPECT_EQ(t.channel("admob", "rewarded").adUnit, "ca-app-pub-0000000000000000/0000000003");
  EXPECT_DOUBLE_EQ(t.channel("admob", "appOpen").stateSince, 50.0);
  // The cooldown counts from the last close, the app-open freshness from its load.
  EXPECT_EQ(t.cooldownFrom(), 46.0);
  // This is the time of the `appOpen.loaded` callback, not of the load call at 2.0, and the
  // opening at 50.0 leaves it in place.
  EXPECT_EQ(t.appOpenLoadedAt(), 2.5);
  EXPECT_EQ(t.lastFetchAt(), 51.0);
  EXPECT_EQ(t.lastAppliedAt(), 51.0);
  EXPECT_EQ(t.fetchedValues()["interstitial_cooldown"], "20");
  // The log record at 60.0 must not advance the clock, so the latest SDK record sets it.
  EXPECT_DOUBLE_EQ(t.now(), 51.0);
}
