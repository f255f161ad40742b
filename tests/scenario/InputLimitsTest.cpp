// Scenario lines whose values are out of range, nest too deep or point outside the output folder are
// refused when the file is read, with a line saying why; nothing runs.
#include <string>

#include "ScenarioFixture.h"

TEST_F(ScenarioTest, OutOfRangeDeepAndEscapingValuesAreRefused) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string line;
    const char* says;
  };
  const Case cases[] = {
      {"wait 1e12", "a wait is at most 86400 seconds"},
      {"wallclock 9000000000000000000", "the device clock starts in 2100 (4102444800) at the latest"},
      {"wait 1e12 frames", "a wait is at most 86400000 frames"},
      {"screenshot ../../x.png", "a screenshot is a path inside the output folder"},
      {"screenshot shots/../../x.png", "a screenshot is a path inside the output folder"},
      {"screenshot /tmp/x.png", "a screenshot is a path inside the output folder"},
      {"remote value Device_Settings " + deep, "the value nests deeper than 64 levels"},
      {"sandbox remoteConfig.values " + deep, "nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    // Option steps come first; the launch follows them.
    const bool option = c.line.rfind("wallclock", 0) == 0;
    const auto result =
        play("limits.scenario", option ? c.line + "\nlaunch Probe\n" : "launch Probe\n" + c.line + "\n");
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.report.find(c.says), std::string::npos) << result.report.substr(0, 400);
    EXPECT_EQ(result.frames, 0);
  }
  const auto inside = play("inside.scenario", "launch Probe\nwait 2 frames\nscreenshot shots/inside.png\n");
  EXPECT_TRUE(inside.passed) << inside.report;
}
