// Times from settings that would overflow the sandboxes' nanosecond clock are refused with an error.
#include "SandboxFixture.h"
#include "services/remote/SandboxRemoteConfig.h"

using namespace servicestest;

// A signed 64-bit count of nanoseconds ends near 9.22e9 seconds, so 1e12 doesn't fit, while
// 4102444800 (about 4.1e18 ns) does. A negative start is refused too, although it would fit.
TEST_F(SandboxTest, AWallClockStartOutsideTheClocksRangeIsRefused) {
  const auto epoch = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
  for (const double start : {1e300, 1e12, -1.0}) {
    SCOPED_TRACE(start);
    // Set again each round, so the check at the end judges this value alone.
    context.wallEpoch = epoch;
    services::ConfigErrors errors;
    context.configure(services::ConfigReader({{"wallClockStart", start}}, "sandbox", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("wallClockStart"), std::string::npos) << errors.front();
    EXPECT_EQ(context.wallEpoch, epoch) << "the clock keeps its start";
  }
  services::ConfigErrors errors;
  context.configure(services::ConfigReader({{"wallClockStart", 4102444800.0}}, "sandbox", errors));
  EXPECT_TRUE(errors.empty());
}

// The limit is 365 * 86400 = 31536000 seconds, and 31536001 is one second over it. An hour passes,
// so a long window is refused for its length and not for being a throttle.
TEST(FetchOutcomeRanges, AThrottleWindowLongerThanAYearIsRefused) {
  for (const double seconds : {1e308, 31536001.0}) {
    SCOPED_TRACE(seconds);
    std::string error;
    EXPECT_FALSE(services::parseFetchOutcome(
        {{"result", "failure"}, {"reason", "throttled"}, {"throttleSeconds", seconds}}, error));
    EXPECT_NE(error.find("throttleSeconds"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(
      services::parseFetchOutcome({{"result", "failure"}, {"reason", "throttled"}, {"throttleSeconds", 3600}}, error))
      << error;
}
