// The app as the game executable starts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // Keeps the old value before clearing it. An empty optional means the variable was not set at
  // all, which differs from one set to an empty text. The value is copied because the pointer from
  // getenv need not stay valid once the environment changes.
  void unset(const char* name) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    ::unsetenv(name);
  }
  // Runs on every way out of the test, also when an ASSERT returns early, so later tests in the
  // process see the environment as it was.
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(App, WindowWithoutADisplaySaysSoAndOffersTheOtherModes) {
  ScopedEnv env;
  // All three have to go: the first two lead SDL to an X11 or Wayland display, and the third names
  // a video driver outright. With one left set, the result would depend on the machine the test
  // runs on.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.unset(name);
  app::AppOptions options;
  options.mode = app::RunMode::Window;
  options.contentDir = std::string(LONGARM_TEST_DATA) + "/data/content";
  std::string error;
  auto game = app::App::create(options, error);
  EXPECT_FALSE(game);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  // The message must give the way out as well as the cause, so both modes that need no display are
  // looked for by their option names.
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_NE(error.find("--offscreen"), std::string::npos) << error;
}

TEST(App, HeadlessBuildsEveryPartAndLaunchesTheFirstScene) {
  app::AppOptions options;
  options.mode = app::RunMode::Headless;
  options.contentDir = std::string(LONGARM_TEST_DATA) + "/data/content";
  options.storeDir = ::testing::TempDir() + "app-headless-store-" + std::to_string(getpid());
  options.frames = 3;
  std::string error;
  auto game = app::App::create(options, error);
  ASSERT_TRUE(game) << error;
  EXPECT_TRUE(game->contentErrors().empty());
  EXPECT_EQ(game->platform().hasGraphics(), false);
  ASSERT_TRUE(game->launch());
  EXPECT_EQ(game->run(), 0);
  // Exactly the number of frames asked for, not one more for the launch.
  EXPECT_EQ(game->engine().time().frameCount(), 3);
  game.reset();
  std::filesystem::remove_all(options.storeDir);
}

TEST(App, LevelOptionTakesACataloguePositionFromOne) {
  struct Case {
    std::vector<std::string> args;
    int level;  // -1: refused
  };
  // Positions start at 1, so 0 is refused just like a negative number, a word or a number far too
  // large. The last case gives the option without a value.
  for (const Case& c : std::vector<Case>{{{"--level", "5"}, 5},
                                         {{"--level", "1"}, 1},
                                         {{"--level", "0"}, -1},
                                         {{"--level", "-3"}, -1},
                                         {{"--level", "five"}, -1},
                                         {{"--level", "40000"}, -1},
                                         {{"--level"}, -1}}) {
    std::string error;
    const std::optional<app::AppOptions> o = app::parseOptions(c.args, error);
    if (c.level < 0) {
      EXPECT_FALSE(o) << c.args.back();
      // Whatever the reason for refusing, the message has to name the option.
      EXPECT_NE(error.find("--level"), std::string::npos) << error;
    } else {
      ASSERT_TRUE(o) << error;
      EXPECT_EQ(o->level, c.level);
    }
  }
}

// Runs once with nothing stored and once with 40 stored, both times asking for level 7. The shown
// number becomes 7 in the first run and stays 40 in the second.
TEST(App, LevelOptionStartsThereAndNeverLowersTheShownLevel) {
  // A new player starts at the level asked for; a player further on keeps the number they reached.
  for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{0, 7}, {40, 40}}) {
    app::AppOptions options;
    options.mode = app::RunMode::Headless;
    options.contentDir = std::string(LONGARM_TEST_DATA) + "/data/content";
    options.storeDir = ::testing::TempDir() + "app-level-store-" + std::to_string(getpid());
    options.frames = 1;
    options.level = 7;
    std::string error;
    auto game = app::App::create(options, error);
    ASSERT_TRUE(game) << error;
    // Written between create() and launch(), so that launch() finds it as the number of an earlier
    // session. The key is spelt as the game spells it; a corrected spelling would be another key.
    if (stored > 0) game->engine().store().setInt("levleNo_UI", stored);
    ASSERT_TRUE(game->launch());
    // This key counts from 0 and the option from 1, so level 7 is stored as 6. It follows the
    // option even when the shown number stays higher.
    EXPECT_EQ(game->engine().store().getInt("levelNo", -1), 6);
    EXPECT_EQ(game->engine().store().getInt("levleNo_UI", -1), shown);
    game.reset();
    std::filesystem::remove_all(options.storeDir);
  }
}
