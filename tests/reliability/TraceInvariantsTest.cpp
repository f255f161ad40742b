// Each rule of the trace checker against a short trace that breaks it, and a trace that keeps them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/TraceInvariants.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds an SDK record. The service defaults to mediation because nearly every trace needs it; the
// one overlap case passes admob, and both services then appear in the expected message.
Json sdk(double real, const char* type, const char* name, const char* service = "mediation") {
  return {{"kind", "sdk"}, {"real", real}, {"frame", 0}, {"name", name}, {"service", service}, {"type", type}};
}
Json storeInt(double real, const char* key, int value) {
  return {
      {"kind", "store"}, {"real", real}, {"op", "set"}, {"key", key}, {"value", {{"type", "int"}, {"value", value}}}};
}
// The cooldown rule judges this record, so each trace that uses it puts a cooldown record with the
// same time just before it.
Json decision(double real) { return {{"kind", "analytics"}, {"real", real}, {"event", "ad_interstitial"}}; }
// What the ad controller writes at each interstitial request: the cooldown it applied.
Json cooldown(double real, int seconds) {
  return {{"kind", "cooldown"}, {"real", real}, {"advert", "interstitial"}, {"seconds", seconds}};
}
Json step(double real, const char* text) { return {{"kind", "step"}, {"real", real}, {"text", text}}; }

// Feeds one trace to a fresh checker, so nothing carries over between cases. Records go in trace
// order, and finish() must come after the last record and before violations() is read.
std::vector<std::string> check(const std::vector<Json>& trace, app::TraceInvariants::Options options = {}) {
  app::TraceInvariants invariants(options);
  for (const Json& r : trace) invariants.add(r);
  invariants.finish();
  return invariants.violations();
}

}  // namespace

TEST(TraceInvariants, EachRuleCatchesTheTraceThatBreaksIt) {
  app::TraceInvariants::Options longSession;
  longSession.longestInterstitialGapSeconds = 300;
  // One broken trace. The text in says is only a part of the expected message, so a case can leave
  // out the wording around it.
  struct Case {
    const char* rule;
    std::vector<Json> trace;
    app::TraceInvariants::Options options;
    const char* says;
  };
  // Each trace must break exactly one rule. In the cooldown case the decision at 40 passes, being
  // 40 s after init with 30 s applied, while the one at 60 is only 10 s after the close at 50. In
  // the ads-removed case the rewarded advert is not reported, only the banner. In the never-ended
  // case the second advert is still open when the trace stops, and that adds no violation.
  const Case cases[] = {
      {"one full-screen advert at a time",
       {sdk(1, "callback", "interstitialOpened"), sdk(2, "callback", "rewarded.fullScreenContentOpened", "admob")},
       {},
       "admob rewarded opened while mediation interstitial is showing"},
      {"cooldown",
       {sdk(0, "call", "init"), cooldown(40, 30), decision(40), sdk(50, "callback", "interstitialClosed"),
        cooldown(60, 30), decision(60)},
       {},
       "an interstitial decided 10.00 s after its cooldown started (30 s)"},
      {"the cooldown the controller applied, not the one a step asked for",
       {step(0, "remote value interstitial_cooldown 3"), sdk(0, "call", "init"), cooldown(5, 12), decision(5)},
       {},
       "decided 5.00 s after its cooldown started (12 s)"},
      {"the ad inspector's override, as the controller applied it",
       {{{"kind", "inspector"},
         {"real", 0},
         {"action", "override"},
         {"key", "interstitial_cooldown"},
         {"value", "10"},
         {"applied", true}},
        sdk(0, "call", "init"),
        cooldown(12, 10),
        decision(12),
        sdk(20, "callback", "interstitialClosed"),
        cooldown(24, 10),
        decision(24)},
       {},
       "decided 4.00 s after its cooldown started (10 s)"},
      {"ads removed",
       {storeInt(1, "ADS_KEY", 0), sdk(2, "call", "showRewardedVideo"), sdk(3, "call", "displayBanner")},
       {},
       "mediation displayBanner while ads are removed"},
      {"reward twice",
       {sdk(1, "call", "showRewardedVideo"), sdk(2, "callback", "rewardedGranted"),
        sdk(3, "callback", "rewardedGranted"), sdk(4, "callback", "rewardedClosed")},
       {},
       "granted its reward 2 times"},
      {"failed and closed",
       {sdk(1, "call", "showRewardedVideo"), sdk(2, "callback", "rewardedShowFailed"),
        sdk(3, "callback", "rewardedClosed")},
       {},
       "both failed and ended otherwise"},
      {"never ended",
       {sdk(1, "call", "showRewardedVideo"), sdk(9, "call", "showRewardedVideo")},
       {},
       "never ended before the next one"},
      {"interstitials stop",
       {sdk(10, "call", "showInterstitial"), sdk(20, "call", "displayBanner"), sdk(900, "call", "displayBanner")},
       longSession,
       "the last 890 s went without an interstitial"},
      {"counter", {storeInt(1, "levleNo_UI", 0)}, {}, "levleNo_UI = 0, below 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::vector<std::string> v = check(c.trace, c.options);
    // Exactly one violation shows that the other rules stay quiet on this trace. It has to be an
    // ASSERT, since front() below needs an entry; a failure here also ends the loop, so later
    // cases do not run.
    ASSERT_EQ(v.size(), 1u) << (v.empty() ? "none" : v.front());
    EXPECT_NE(v.front().find(c.says), std::string::npos) << v.front();
  }
}

// The scenario steps say what was asked; the controller's record says what the game did with it.
TEST(TraceInvariants, TheCooldownRuleHoldsTheGameToTheCooldownItApplied) {
  // The step is the text of the request, applied is what the controller recorded, and decidedAt
  // also serves as the time elapsed, because init is at 0.
  struct Case {
    const char* step;
    int applied;  // seconds
    double decidedAt;
  };
  // The first row is decided at 12.2 s, which would be too early for the 12.9 asked but is enough
  // for the 12 applied. The third row is decided at exactly 5 s of 5, so reaching the limit counts
  // as keeping it.
  const Case cases[] = {
      {"remote value interstitial_cooldown 12.9", 12, 12.2},  // whole seconds, truncated
      {"remote value interstitial 0", 0, 1.0},                // every entry whose name holds the key
      {"remote value interstitial_cooldown 5", 5, 5.0},
      {"wait 2", 30, 30.0},  // nothing set: the shipped 30 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(check({step(0, c.step), sdk(0, "call", "init"), cooldown(c.decidedAt, c.applied), decision(c.decidedAt)}),
              std::vector<std::string>{});
  }
}

TEST(TraceInvariants, ASessionThatKeepsTheRulesPasses) {
  app::TraceInvariants::Options longSession;
  longSession.longestInterstitialGapSeconds = 300;
  // The second decision, at 71, is 31 s after the interstitial closed at 40. It is only 26 s after
  // the rewarded close at 45 and 19 s after the failure at 52, so the end of a rewarded advert
  // must not restart the cooldown. While ADS_KEY is 0, from 50 to 60, only a rewarded advert is
  // shown; interstitials return after it is set to 1. The last one, at 72.5, is well within the
  // 300 s gap of the trace's end.
  const std::vector<Json> trace = {
      sdk(0, "call", "init"),
      cooldown(31, 30),
      decision(31),
      sdk(32.5, "call", "showInterstitial"),
      sdk(32.6, "callback", "interstitialOpened"),
      sdk(40, "callback", "interstitialClosed"),
      sdk(41, "call", "showRewardedVideo"),
      sdk(41.1, "callback", "rewardedOpened"),
      sdk(45, "callback", "rewardedClosed"),
      sdk(45.1, "callback", "rewardedGranted"),  // a grant after the close is one reward
      storeInt(50, "ADS_KEY", 0),
      sdk(51, "call", "showRewardedVideo"),
      sdk(52, "callback", "rewardedShowFailed"),
      storeInt(60, "ADS_KEY", 1),
      cooldown(71, 30),
      decision(71),
      sdk(72.5, "call", "showInterstitial"),
      storeInt(80, "levleNo_UI", 5),
      storeInt(80, "levelNo", 4),
  };
  EXPECT_EQ(check(trace, longSession), std::vector<std::string>{});
}
