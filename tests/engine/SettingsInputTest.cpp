// Settings files and patches that are not an object of settings, nest too deep or hold values out of
// range are refused with a line saying so, and the settings in place stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsSystem.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Builds from the inside out: nested(2) is {"k": {"k": 1}}. Moving the inner value avoids copying
// the whole chain again at each level.
json nested(int depth) {
  json v = 1;
  for (int i = 0; i < depth; ++i) v = json{{"k", std::move(v)}};
  return v;
}
}  // namespace

TEST(SettingsInput, AnOverrideThatIsNotAnObjectOfSettingsIsIgnored) {
  const fs::path dir = fs::temp_directory_path() / ("longarm-settings-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "defaults");
  std::ofstream(dir / "defaults" / "ads.json") << R"({"ads": {"appKey": "shipped"}})";
  struct Case {
    std::string text;
    const char* says;
  };
  // The first three are valid JSON of the wrong kind. The fourth is balanced and fails by depth
  // alone. The fifth is never closed, so the depth must be noticed before the missing end. The
  // last is shallow and simply cut short.
  const Case cases[] = {
      {"[]", "must hold a JSON object of settings, not array"},
      {"null", "must hold a JSON object of settings, not null"},
      {"5", "must hold a JSON object of settings, not number"},
      {std::string(100000, '[') + std::string(100000, ']'), "nests deeper than 64 levels"},
      {"{\"ads\": " + std::string(100000, '['), "nests deeper than 64 levels"},
      {"{\"ads\": ", "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::ofstream(dir / "override.json") << c.text;
    engine::LogCapture cap;
    const engine::Settings s = engine::Settings::load((dir / "defaults").string(), (dir / "override.json").string());
    // The shipped default must still be read, whatever was wrong with the override.
    EXPECT_EQ(s.get<std::string>("ads.appKey", ""), "shipped");
    EXPECT_TRUE(cap.containsSubstring(c.says));
  }
  fs::remove_all(dir);
}

TEST(SettingsInput, APatchNestingTooDeepIsRefusedAndOneWithinTheLimitMerges) {
  engine::Settings s(json{{"sandbox", {{"remoteConfig", {{"values", json::object()}}}}}});
  engine::LogCapture cap;
  s.merge(json{{"sandbox", {{"remoteConfig", {{"values", {{"x", nested(100000)}}}}}}}});
  EXPECT_TRUE(cap.containsSubstring("nesting deeper than 64 levels"));
  EXPECT_EQ(s.find("sandbox.remoteConfig.values.x"), nullptr);
  // Four levels lead down to x and 40 more hang below it, 44 in all and within the limit of 64.
  // This shows that the refusal above was for the depth, not for the path.
  s.merge(json{{"sandbox", {{"remoteConfig", {{"values", {{"x", nested(40)}}}}}}}});
  EXPECT_NE(s.find("sandbox.remoteConfig.values.x"), nullptr);
}

TEST(SettingsInput, SolverIterationsOutsideOneToAThousandKeepTheDefault) {
  // Read from empty settings instead of being written out, so the test holds if the default
  // changes.
  const int fallback = engine::physicsSettingsFrom(engine::Settings(), 0.02f).solverIterations;
  // A billion is given both as a floating-point and as a whole number; 0 lies just below the
  // range, and 2.5 is inside it but not whole.
  for (const json& value : {json(1e9), json(1000000000), json(0), json(-3), json("many"), json(2.5)}) {
    SCOPED_TRACE(value.dump());
    engine::LogCapture cap;
    const engine::Settings s(json{{"physics", {{"solverIterations", value}}}});
    EXPECT_EQ(engine::physicsSettingsFrom(s, 0.02f).solverIterations, fallback);
    EXPECT_TRUE(cap.containsSubstring("\"physics.solverIterations\" must be a whole number from 1 to 1000"));
  }
  // A value in range must get through; otherwise a setting that is never read would pass the loop
  // above.
  EXPECT_EQ(engine::physicsSettingsFrom(engine::Settings(json{{"physics", {{"solverIterations", 40}}}}), 0.02f)
                .solverIterations,
            40);
}
