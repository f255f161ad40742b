/*
 * Checks the session counter that fires at one and at forty minutes of real time. The fixture
 * listens to both of its events before any component exists, then start() builds the scene and
 * activates the counter, and each test advances the virtual clock. A threshold raises its event
 * and, with permission, is sent both to attribution and to analytics.
 */
#include <gmock/gmock.h>

#include "AnalyticsScene.h"

using namespace analytics_test;
using testing::ElementsAre;
using Session = plugin::VantleSessionAnalyticsManager;

namespace {

class SessionCount : public AnalyticsScene {
 protected:
  void SetUp() override {
    // Ten frames a second are enough for whole-second thresholds and keep 40 minutes quick.
    eng.virtualClock()->setFrameRate(10);
    // The events are reached through the engine and not through a component, which is why the
    // fixture can subscribe before start() creates one.
    on1 = Session::shared(eng).on1minuteMethod.subscribe([this] {
      raised.push_back({"1", eng.time().realtimeSinceStartup()});
    });
    on40 = Session::shared(eng).on40minuteMethod.subscribe([this] {
      raised.push_back({"40", eng.time().realtimeSinceStartup()});
    });
  }
  void start(bool analysisManager, bool oneAndForty) {
    build({.adController = false,
           .deviceSettings = false,
           .analysis = analysisManager,
           .session = false,
           .fetchOnInitialized = false});
    engine::Object& o = eng.world().createObject("Session");
    // The object stays inactive until both switches are set, so the component can't start up with
    // their default values.
    o.setActive(false);
    session = &o.addComponent<Session>();
    session->for1minutes = session->for40minutes = oneAndForty;
    o.setActive(true);
  }
  std::vector<services::CallRecord> sessionEvents() { return calls("attribution", "sendEvent"); }

  std::vector<std::pair<std::string, float>> raised;
  services::SubscriptionId on1 = 0, on40 = 0;
};

}  // namespace

TEST_F(SessionCount, TheFirstAndFortiethMinuteAreSentOnceEachInALongLaunch) {
  start(true, true);
  seconds(61.0);
  EXPECT_TRUE(sessionEvents().empty()) << "the one-minute test runs about 61.5 s after the first frame";
  seconds(1.5);
  ASSERT_EQ(sessionEvents().size(), 1u);
  EXPECT_EQ(sessionEvents()[0].args,
            (nlohmann::json{{"event", "SESSION"}, {"values", {{"SESSION", "Session_1_Minutes"}}}}));
  EXPECT_EQ(session->currentMinutes, 1);
  // This brings the total to 2462.5 seconds, past the forty-minute mark at 2400.
  seconds(2400.0);
  EXPECT_EQ(sessionEvents().size(), 2u);
  EXPECT_THAT(events(), ElementsAre("Session_1_Minutes", "Session_40_Minutes"));
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1].first, "40");
  EXPECT_GE(raised[1].second, 2401.0f);
  EXPECT_EQ(session->currentMinutes, 40);
  seconds(600.0);
  EXPECT_EQ(sessionEvents().size(), 2u) << "each threshold is tested once per launch";
}

TEST_F(SessionCount, RealTimeCountsWhateverTheTimeScale) {
  start(true, true);
  // A scale of zero stops scaled time, so a counter based on it would never reach the first
  // minute.
  eng.time().setTimeScale(0.0f);
  seconds(63.0);
  EXPECT_EQ(sessionEvents().size(), 1u);
}

TEST_F(SessionCount, WithoutPermissionTheThresholdsStillRaiseButSendNothing) {
  start(true, true);
  seconds(1.0);
  analysis->sendAnalytics = false;  // after the start-up, which sets it
  seconds(62.0);
  EXPECT_TRUE(sessionEvents().empty());
  EXPECT_TRUE(events().empty());
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(session->currentMinutes, 1);
}

TEST_F(SessionCount, SwitchesOffOrNoAnalysisManagerSendNothing) {
  start(true, false);
  seconds(130.0);
  EXPECT_TRUE(sessionEvents().empty());
  EXPECT_TRUE(raised.empty());
  engine::destroy(*pluginObject);
  // `session` points to a destroyed component from here until start() assigns a new one, so it
  // must not be used in between.
  engine::destroy(session->object());
  eng.frame();
  // The switches are on this time, so only the absence of the analysis manager can keep the events
  // from being raised.
  start(false, true);
  seconds(63.0);
  EXPECT_TRUE(raised.empty()) << "the count ends at once when there is no analysis manager";
  EXPECT_TRUE(logs.contains(
      "VantleAnalysisManager instance is null. Make sure the instance is initialized before accessing it."));
}
