// The safe-area option: four pixel counts, and a clear refusal of anything else.
#include <gtest/gtest.h>

#include "app/core/AppOptions.h"

namespace {

TEST(SafeAreaOption, TakesFourInsetsInPixelsAndRefusesTheRest) {
  using Insets = std::array<int, 4>;
  EXPECT_EQ(app::parseSafeArea("0,110,0,60"), (Insets{0, 110, 0, 60}));
  EXPECT_EQ(app::parseSafeArea("4096,0,0,0"), (Insets{4096, 0, 0, 0}));
  // The upper bound is inclusive, so 4096 passes above and 4097 fails here. Spaces are refused,
  // and a trailing comma counts as one more, empty field.
  for (const char* bad :
       {"", "1,2,3", "1,2,3,4,5", "1,2,,4", "-1,0,0,0", "4097,0,0,0", "1, 2,3,4", "a,b,c,d", "1,2,3,4,"}) {
    EXPECT_FALSE(app::parseSafeArea(bad).has_value()) << '"' << bad << '"';
  }
  std::string error;
  // The refusal must also reach the command line, with an error that spells out the order: in the
  // accepted case below, 10 is the left inset.
  EXPECT_FALSE(app::parseOptions({"--safe-area", "10,20"}, error).has_value());
  EXPECT_NE(error.find("LEFT,TOP,RIGHT,BOTTOM"), std::string::npos) << error;
  const auto options = app::parseOptions({"--safe-area", "10,20,30,40"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->safeArea, (Insets{10, 20, 30, 40}));
}

}  // namespace
