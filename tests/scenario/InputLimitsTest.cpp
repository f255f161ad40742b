// Scenario lines whose values are out of range, nest too deep or point outside the output folder are
// refused when the file is read, with a line saying why; nothing runs.
#include <filesystem>
#include <fstream>
#include <string>

#include "ScenarioFixture.h"

// Puts each bad line into an otherwise good scenario and expects a failed result, the reason in
// the report and no frame run. A harmless scenario at the end shows that the screenshot rule still
// lets proper paths through.
TEST_F(ScenarioTest, OutOfRangeDeepAndEscapingValuesAreRefused) {
  // Brackets that match, so only the depth is wrong. A parser that calls itself once for each
  // level could run out of stack on this before it refused anything.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string line;
    const char* says;
  };
  // Each kind of time or count has its own limit and wording. The path shots/../../x.png begins
  // inside the output folder and climbs out later, so looking at the start of a path is not
  // enough.
  const Case cases[] = {
      {"wait 1e12", "a wait is at most 86400 seconds"},
      {"wallclock 9000000000000000000", "the device clock starts in 2100 (4102444800) at the latest"},
      {"wait 1e12 frames", "a wait is at most 86400000 frames"},
      {"wait nan", "the time to wait must be a number of seconds of 0 or more, not \"nan\""},
      {"wait inf", "must be a number of seconds of 0 or more"},
      {"sleep 1e12", "the time asleep is at most 86400 seconds"},
      {"expect log \"x\" within 1e12", "the time limit is at most 86400 seconds"},
      {"expect no log \"x\" for 1e12", "the time to watch is at most 86400 seconds"},
      {"expect no log \"x\" for nan", "the time to watch must be a number of seconds of 0 or more"},
      {"expect event x within 1e12", "the time limit is at most 86400 seconds"},
      {"frames at 1 2 1e20", "a frame's real time is at most 31622400 seconds"},
      {"repeat 100000000000 every 1 call GameManager.SkipLevel", "repeat at most 1000000 times"},
      {"screenshot ../../x.png", "a screenshot is a path inside the output folder"},
      {"screenshot shots/../../x.png", "a screenshot is a path inside the output folder"},
      {"screenshot /tmp/x.png", "a screenshot is a path inside the output folder"},
      {"remote value Device_Settings " + deep, "the value nests deeper than 64 levels"},
      {"sandbox remoteConfig.values " + deep, "nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    // Cut short because the deeply nested lines are over 200000 characters long; the printed
    // reports are cut for the same reason.
    SCOPED_TRACE(c.line.substr(0, 60));
    // Option steps come first; the launch follows them.
    const bool option = c.line.rfind("wallclock", 0) == 0;
    const auto result =
        play("limits.scenario", option ? c.line + "\nlaunch Probe\n" : "launch Probe\n" + c.line + "\n");
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.report.find(c.says), std::string::npos) << result.report.substr(0, 400);
    // The launch line is good in itself, so 0 frames shows that the bad line was found before
    // anything started.
    EXPECT_EQ(result.frames, 0);
  }
  const auto inside = play("inside.scenario", "launch Probe\nwait 2 frames\nscreenshot shots/inside.png\n");
  EXPECT_TRUE(inside.passed) << inside.report;
}

// Tries paths leading out of the scenario's folder in several spellings, then paths that stay
// inside, and at last an outside folder that the settings allow.
TEST_F(ScenarioTest, ScenarioPathsStayInsideItsFolderAndTheContentUnlessAllowed) {
  // A store and a content folder outside the scenario's folder, and one inside it.
  const std::filesystem::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside");
  std::filesystem::create_directories(outside / "content");
  std::filesystem::create_directories(dir_ / "mine" / "saved");
  // Both places get a store file, so a refusal comes from where the folder lies and not from a
  // missing store.
  for (const auto& folder : {outside, dir_ / "mine" / "saved"}) std::ofstream(folder / "store.db") << "";
  // The link itself lies inside the folder but leads out of it, so a check on the path's text
  // alone would let it pass.
  std::filesystem::create_directory_symlink(outside, dir_ / "link");
  const std::string away = outside.string();
  struct Case {
    std::string line;
    bool refused;
  };
  // An absolute path is not refused as such: the last case is absolute and accepted, because it
  // lies within the scenario's folder.
  const Case cases[] = {
      {"store from \"" + away + "\"", true},
      {"content \"" + away + "/content\"", true},
      {"store from ../" + outside.filename().string(), true},
      {"store from mine/../../" + outside.filename().string(), true},
      {"store from link", true},
      {"store from mine/saved", false},
      {"store from \"" + (dir_ / "mine" / "saved").string() + "\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = play("paths.scenario", c.line + "\nlaunch Probe\nwait 1 frame\n");
    if (c.refused) {
      EXPECT_FALSE(result.passed);
      // The refusal has to name the option that would allow the folder.
      EXPECT_NE(result.report.find("--allow-folder"), std::string::npos) << result.report.substr(0, 400);
      EXPECT_EQ(result.frames, 0);
    } else {
      EXPECT_TRUE(result.passed) << result.report.substr(0, 400);
    }
  }
  // The command line can allow a folder.
  settings_.allowedFolders.push_back(away);
  // The same store line as the first refused case, which now passes. It comes after the loop
  // because the allowance stays in settings_ for every later play().
  const auto allowed = play("allowed.scenario", "store from \"" + away + "\"\nlaunch Probe\nwait 1 frame\n");
  EXPECT_TRUE(allowed.passed) << allowed.report.substr(0, 400);
  // This folder lies beside dir_, not in it, so it is removed separately.
  std::filesystem::remove_all(outside);
}
