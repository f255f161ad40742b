// The game's own command line and files from outside: a wrong value is one clear line, never an abort,
// a silent default or a run that does nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/App.h"
#include "app/core/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Makes an empty folder whose name carries the process id, so test processes running side by side
// do not share one. What an earlier run left under the same name is removed first; the tests here
// remove the folder again as their last step.
fs::path freshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("longarm-app-input-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The store goes inside `dir`, so removing `dir` removes it too. Tests take these options as a
// base and change single fields before creating the app.
app::AppOptions headless(const fs::path& dir, const std::string& content) {
  app::AppOptions o;
  o.mode = app::RunMode::Headless;
  o.contentDir = content;
  o.storeDir = (dir / "store").string();
  o.frames = 30;
  o.audio = false;
  return o;
}

// The line of `cap` that names `path`, or empty.
std::string lineNaming(const engine::LogCapture& cap, const std::string& path) {
  // Gives the first match in the order of the log. An empty result makes the caller's search for
  // the wording fail, so a file that no line names counts as a failure.
  for (const auto& l : cap.lines())
    if (l.text.find(path) != std::string::npos) return l.text;
  return {};
}

}  // namespace

TEST(AppInput, OptionValuesOutOfRangeOrEmptyAreRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // empty: accepted
  };
  // 31536000 is the limit itself and is accepted, so the range includes its upper end. "nan" and
  // "inf" must get the same range message as a number that is merely too large.
  const Case cases[] = {
      {{"--store", ""}, "--store needs a path"},
      {{"--trace", ""}, "--trace needs a path"},
      {{"--screenshot", ""}, "--screenshot needs a path"},
      {{"--content", ""}, "--content needs a path"},
      {{"--seconds", "35791395"}, "--seconds takes 0 to 31536000 (a year)"},
      {{"--seconds", "1e300"}, "--seconds takes 0 to"},
      {{"--seconds", "nan"}, "--seconds takes 0 to"},
      {{"--seconds", "inf"}, "--seconds takes 0 to"},
      {{"--seconds", "31536000"}, ""},
      {{"--store", "some/folder"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " \"" + c.args[1] + "\"");
    std::string error;
    const auto options = app::parseOptions(c.args, error);
    if (*c.says == 0) {
      EXPECT_TRUE(options) << error;
    } else {
      EXPECT_FALSE(options);
      // Looks for a part of the message only, which is why some cases can stop at "takes 0 to".
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST(AppInput, AFolderWhereAJsonFileBelongsIsOneLineNamingIt) {
  const std::string shipped = std::string(LONGARM_SOURCE_DIR) + "/content";
  struct Case {
    const char* name;
    const char* folderAt;  // inside the copied content; empty: the settings override is a folder
    bool starts;           // the game still starts (the file is optional)
  };
  // The first three files are optional: the game reports the folder and still starts. Without the
  // build order it must refuse to launch.
  const Case cases[] = {
      {"the settings override", "", true},
      {"a settings file", "settings/physics.json", true},
      {"an animation", "animations/enemies/idle.json", true},
      {"the build order", "build.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshFolder("folder");
    const fs::path content = dir / "content";
    // Works on a copy, because each case puts a folder in place of one of the files.
    fs::copy(shipped, content, fs::copy_options::recursive);
    app::AppOptions o = headless(dir, content.string());
    o.autoplay = true;
    fs::path folder;
    if (*c.folderAt) {
      folder = content / c.folderAt;
      // The file has to go first: a directory cannot be created below a path that is still a
      // regular file.
      fs::remove(folder);
    } else {
      folder = dir / "settings.json";
      o.settingsFile = folder.string();
    }
    // Creates `folder` on the way and leaves it with something in it.
    fs::create_directories(folder / "inside");
    // Stands before the app is created, so a line logged while creating, launching or running is
    // found alike.
    engine::LogCapture cap;
    std::string error;
    auto game = app::App::create(o, error);
    // Creation succeeds even for the broken build order; that case fails in launch() below.
    ASSERT_TRUE(game) << error;
    const bool launched = game->launch();
    EXPECT_EQ(launched, c.starts);
    if (launched) {
      // Far enough into the first level for its enemies' animations to be read.
      EXPECT_EQ(game->run(), 0);
      // 30 is the frame count set by headless(): the run went its full length in spite of the
      // folder.
      EXPECT_EQ(game->engine().time().frameCount(), 30);
    }
    const std::string line = lineNaming(cap, folder.string());
    EXPECT_NE(line.find("is a folder, not a file"), std::string::npos) << "no line names " << folder;
    // The app goes before its folder does, since its store lies in there.
    game.reset();
    fs::remove_all(dir);
  }
}

TEST(AppInput, AScreenshotIsWrittenOnlyToARegularFileOrANewOne) {
  const fs::path dir = freshFolder("shot");
  const fs::path fifo = dir / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir / "folder.png");
  // The link points at a file that does not exist. Writing through it would create elsewhere.png,
  // and the check after the loop would notice.
  fs::create_symlink(dir / "elsewhere.png", dir / "link.png");
  for (const char* target : {"pipe.png", "folder.png", "link.png"}) {
    SCOPED_TRACE(target);
    app::AppOptions o = headless(dir, std::string(LONGARM_TEST_DATA) + "/data/content");
    o.mode = app::RunMode::Offscreen;
    o.screenshot = (dir / target).string();
    std::string error;
    // The target is judged while the app is being created, so there is never a game to launch.
    EXPECT_FALSE(app::App::create(o, error));
    EXPECT_NE(error.find("a picture is written only to a regular file or a new one"), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere.png"));
  fs::remove_all(dir);
}

TEST(AppInput, ATraceThatCannotBeWrittenFailsTheRun) {
  // /dev/full can be opened, but every write to it fails for want of space. Creating and launching
  // therefore still pass, and the loss shows in the result of run().
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const fs::path dir = freshFolder("trace");
  app::AppOptions o = headless(dir, std::string(LONGARM_TEST_DATA) + "/data/content");
  o.traceFile = "/dev/full";
  engine::LogCapture cap;
  std::string error;
  auto game = app::App::create(o, error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->launch());
  EXPECT_EQ(game->run(), 1) << "a run whose every record is lost is not a success";
  EXPECT_TRUE(cap.containsSubstring("The trace /dev/full is incomplete")) << "nothing said the records are lost";
  game.reset();
  fs::remove_all(dir);
}
