// Reading a session's figures off its trace, and their spread over sessions.
#include <gtest/gtest.h>

#include "app/sim/SessionFigures.h"
#include "app/sim/SimReport.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds callback records only; the one record of type "call" in the test below is written out by
// hand for that reason.
Json sdk(double real, const char* service, const char* name, Json args = Json::object()) {
  return {{"kind", "sdk"}, {"real", real}, {"service", service}, {"name", name}, {"type", "callback"}, {"args", args}};
}

}  // namespace

TEST(SessionFigures, CountsEveryFullScreenFormatOfBothSdksWithItsGapsAndRevenue) {
  const std::vector<Json> records = {
      {{"kind", "log"}, {"real", 0.0}, {"text", "Running headless at 60 frames per second"}},
      {{"kind", "scene"}, {"real", 1.0}, {"name", "Start"}},
      sdk(4.0, "admob", "appOpen.fullScreenContentOpened"),
      sdk(4.0, "admob", "appOpen.paid", {{"valueMicros", 3000}, {"currencyCode", "USD"}}),
      {{"kind", "log"}, {"real", 20.0}, {"text", "LevelEnded"}},
      // A call of the same name is not an advert that opened.
      {{"kind", "sdk"}, {"real", 21.0}, {"service", "mediation"}, {"name", "interstitialOpened"}, {"type", "call"}},
      sdk(23.0, "mediation", "interstitialOpened"),
      sdk(23.0, "mediation", "impressionDataReady", {{"revenue", 0.004}}),
      sdk(25.0, "mediation", "interstitialClosed"),
      {{"kind", "log"}, {"real", 40.0}, {"text", "LevelEnded"}},
      sdk(53.0, "admob", "rewarded.fullScreenContentOpened"),
      sdk(53.0, "admob", "banner.paid", {{"valueMicros", 400}}),
      sdk(60.0, "mediation", "rewardedOpened"),
      sdk(61.0, "mediation", "impressionDataReady", {{"revenue", nullptr}}),
      {{"kind", "end"}, {"real", 73.0}},
  };
  const sim::SessionFigures f = sim::SessionFigures::of(records);
  // Time runs from the first scene record at 1.0, not from the log line at 0.0: 73 - 1 = 72. The
  // first advert, opened at 4.0, is therefore at 3.0.
  EXPECT_DOUBLE_EQ(f.seconds, 72.0);
  EXPECT_EQ(f.interstitials, 1);
  EXPECT_EQ(f.rewarded, 2);
  EXPECT_EQ(f.appOpens, 1);
  ASSERT_TRUE(f.firstFullScreen);
  EXPECT_DOUBLE_EQ(*f.firstFullScreen, 3.0);
  // Gaps run from one opening to the next, across formats and SDKs: 4 to 23, 23 to 53 and 53 to
  // 60. The close at 25 plays no part.
  EXPECT_EQ(f.fullScreenGaps, (std::vector<double>{19.0, 30.0, 7.0}));
  EXPECT_EQ(f.levels, 2);
  // Micros are millionths, so 3000 is 0.003 and 400 is 0.0004. The banner earns although it is not
  // full-screen, and the null revenue adds nothing.
  EXPECT_NEAR(f.revenue, 0.003 + 0.004 + 0.0004, 1e-12);
  // 2 adverts in 72 s give 2 * 3600 / 72 = 100 an hour.
  EXPECT_DOUBLE_EQ(f.perHour(f.rewarded), 100.0);

  // Through its file form and back.
  std::string error;
  auto back = sim::SessionFigures::fromJson(f.toJson(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->toJson(), f.toJson());

  const sim::SessionFigures none = sim::SessionFigures::of({{{"kind", "scene"}, {"real", 0.0}}});
  EXPECT_FALSE(none.firstFullScreen);
  EXPECT_TRUE(none.fullScreenGaps.empty());
}

TEST(Spread, MeanDeviationAndNearestRankPercentiles) {
  const sim::Spread s = sim::Spread::of({10, 1, 9, 2, 8, 3, 7, 4, 6, 5});
  EXPECT_EQ(s.count, 10);
  EXPECT_DOUBLE_EQ(s.mean, 5.5);
  // This is the sample deviation: the squared differences sum to 82.5, and the root of 82.5 / 9 is
  // 3.0277.
  EXPECT_NEAR(s.sd, 3.0276503540974917, 1e-12);
  EXPECT_DOUBLE_EQ(s.p10, 1);
  // Nearest rank takes the 5th of the 10 sorted values, so the result is a value from the data and
  // not the midpoint 5.5.
  EXPECT_DOUBLE_EQ(s.p50, 5);
  EXPECT_DOUBLE_EQ(s.p90, 9);
  const sim::Spread one = sim::Spread::of({4});
  // With one value, n - 1 is zero, so the deviation has to be set to 0 rather than divided out.
  EXPECT_DOUBLE_EQ(one.sd, 0);
  EXPECT_DOUBLE_EQ(one.p90, 4);
  EXPECT_EQ(sim::Spread::of({}).count, 0);
}
