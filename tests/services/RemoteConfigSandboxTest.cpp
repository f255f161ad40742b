/*
 * Tests the remote config sandbox in its two steps: a fetch brings values in and an activation
 * makes them readable. The fixture sets three default values and a fixed wall clock, and its
 * `fetch` helper waits for the task to end. Queued outcomes replace the default result for one
 * fetch each, and the fetch info records how the last one went.
 */
#include <gmock/gmock.h>

#include "SandboxFixture.h"
#include "services/remote/SandboxRemoteConfig.h"

using namespace servicestest;
using services::LastFetchStatus;
using testing::ElementsAre;

namespace {
// A mistake in a test's JSON fails the test with the parser's message; the fallback outcome avoids
// reading an empty optional.
services::FetchOutcome fetchOutcome(const nlohmann::json& json) {
  std::string error;
  const std::optional<services::FetchOutcome> outcome = services::parseFetchOutcome(json, error);
  EXPECT_TRUE(outcome) << error;
  return outcome.value_or(services::FetchOutcome{});
}
}  // namespace

class RemoteConfigSandbox : public SandboxTest {
 protected:
  void SetUp() override {
    // Wall time at sandbox time 0, fixed so that fetch and throttle times can be compared exactly.
    context.wallEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    configure(
        remote,
        {{"values",
          {{"interstitial_cooldown", 12.9}, {"show_banner", "yes"}, {"Device_Settings", {{"platform", "Android"}}}}}});
  }

  // Fetches and returns the task's end state and the info's status once the continuation ran.
  std::pair<std::string, LastFetchStatus> fetch(double cacheExpiration = 0.0) {
    std::string state;
    // The continuation writes to a local by reference, so it must run within `settle`. The default
    // cache time of 0 makes each fetch ask for new data.
    remote.fetch(cacheExpiration)->continueWithOnMainThread([&](const services::Async<services::Done>& t) {
      state = toString(t.state());
    });
    EXPECT_TRUE(state.empty());
    settle();
    return {state, remote.info().lastFetchStatus};
  }

  services::SandboxRemoteConfig remote{context};
};

// Four queued outcomes, then the default on the fifth fetch. The task and the info are separate
// results: `pending` completes the task yet leaves the status at Pending.
TEST_F(RemoteConfigSandbox, QueuedFetchOutcomesEndTasksAndSetTheFetchInfo) {
  configure(remote,
            {{"fetch", {{"next", {"pending", "cancelled", "faulted", {{"result", "failure"}, {"reason", "error"}}}}}}});
  using P = std::pair<std::string, LastFetchStatus>;
  EXPECT_EQ(fetch(), (P{"completed", LastFetchStatus::Pending}));
  EXPECT_EQ(fetch(), (P{"cancelled", LastFetchStatus::Failure}));
  EXPECT_EQ(fetch(), (P{"faulted", LastFetchStatus::Failure}));
  EXPECT_EQ(fetch(), (P{"faulted", LastFetchStatus::Failure}));
  EXPECT_EQ(remote.info().lastFetchFailureReason, services::FetchFailureReason::Error);
  EXPECT_TRUE(remote.allValues().empty()) << "nothing fetched, nothing active";
  EXPECT_EQ(fetch(), (P{"completed", LastFetchStatus::Success})) << "then the default";
}

// Activated values can be read at once, but the task's continuation still waits for a pump, so
// `changed` stays false until `settle`.
TEST_F(RemoteConfigSandbox, ActivatedValuesReadAsNumberBoolAndTextAtOnce) {
  fetch();
  const auto fetchTime = remote.info().fetchTime;
  EXPECT_EQ(fetchTime, context.wallEpoch + std::chrono::milliseconds(500)) << "one latency after the call at 0";
  bool changed = false;
  remote.activate()->continueWithOnMainThread([&](const services::Async<bool>& t) { changed = t.result(); });
  const services::ConfigValues values = remote.allValues();  // read without waiting for activation
  ASSERT_EQ(values.size(), 3u);
  // Values come sorted by key in byte order, so the capital D is ahead of the lower-case keys.
  EXPECT_EQ(values[0].first, "Device_Settings");
  EXPECT_EQ(values[0].second.asString(), R"({"platform":"Android"})");
  EXPECT_DOUBLE_EQ(values[1].second.asDouble(), 12.9);
  // A number other than 1 is not a true word, so 12.9 reads as false; the text `yes` is true but
  // reads as 0.0.
  EXPECT_FALSE(values[1].second.asBool());
  EXPECT_TRUE(values[2].second.asBool());
  EXPECT_DOUBLE_EQ(values[2].second.asDouble(), 0.0);
  EXPECT_FALSE(changed);
  settle();
  EXPECT_TRUE(changed);
}

TEST_F(RemoteConfigSandbox, ThrottledFailureRefusesFetchesUntilItEnds) {
  remote.fetchOutcomes().push(fetchOutcome({{"result", "failure"}, {"reason", "throttled"}, {"throttleSeconds", 60}}));
  fetch();
  const services::ConfigInfo info = remote.info();
  EXPECT_EQ(info.lastFetchFailureReason, services::FetchFailureReason::Throttled);
  EXPECT_EQ(info.throttledEndTime, context.wallEpoch + std::chrono::milliseconds(500) + std::chrono::seconds(60));

  remote.fetchOutcomes().push({});  // a success that must wait for the throttle
  fetch();
  EXPECT_EQ(remote.info().lastFetchFailureReason, services::FetchFailureReason::Throttled);
  EXPECT_EQ(remote.fetchOutcomes().queued(), 1u) << "a throttled fetch never reaches the server";
  pumpTo(context.now() + 60.0);
  EXPECT_EQ(fetch().second, LastFetchStatus::Success);
}

// The fetch with 3600 seconds of cache time leaves the queued outcome untouched. The one with 0
// takes it, and its single value replaces the old three: the count is 1, not 4.
TEST_F(RemoteConfigSandbox, FetchInsideTheCacheTimeKeepsTheCachedValues) {
  fetch();
  remote.fetchOutcomes().push(fetchOutcome({{"result", "success"}, {"values", {{"a", 1}}}}));
  fetch(3600.0);
  remote.activate();
  EXPECT_EQ(remote.allValues().size(), 3u);
  fetch(0.0);
  remote.activate();
  EXPECT_EQ(remote.allValues().size(), 1u);
}

TEST(ConfigValue, ReadsTextAsNumberAndBoolLikeTheService) {
  using services::ConfigValue;
  using services::ConfigValueSource;
  // The whole text has to be a number: `12abc` gives 0.0, not 12.
  EXPECT_DOUBLE_EQ(ConfigValue("-3.7", ConfigValueSource::Remote).asDouble(), -3.7);
  EXPECT_DOUBLE_EQ(ConfigValue("12abc", ConfigValueSource::Remote).asDouble(), 0.0);
  EXPECT_DOUBLE_EQ(ConfigValue("", ConfigValueSource::Remote).asDouble(), 0.0);
  for (const char* yes : {"1", "true", "TRUE", "t", "yes", "Y", "on"})
    EXPECT_TRUE(ConfigValue(yes, ConfigValueSource::Remote).asBool()) << yes;
  for (const char* no : {"0", "false", "", "2", "nope"})
    EXPECT_FALSE(ConfigValue(no, ConfigValueSource::Remote).asBool()) << no;
}
