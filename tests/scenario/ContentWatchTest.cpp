// Content edited while the game runs with --watch: a changed level template rebuilds the level, a
// changed scene file reloads the scene, and a broken file leaves the game on its last good version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

class ContentWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("longarm-watch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(LONGARM_SOURCE_DIR) / "content", dir_ / "content", fs::copy_options::recursive);
    app::AppOptions options;
    options.mode = app::RunMode::Offscreen;
    options.contentDir = (dir_ / "content").string();
    options.storeDir = (dir_ / "store").string();
    options.audio = false;
    options.startScene = "Start";
    options.watch = true;
    options.wallClockStart = 1767225600;
    std::string error;
    game_ = app::App::create(options, error);
    ASSERT_TRUE(game_) << error;
    ASSERT_TRUE(game_->launch());
    game_->engine().runFrames(240);  // the start scene hands over to the main scene after 3 s
    ASSERT_EQ(game_->engine().scenes().activeScene(), "MainMenu");
  }
  void TearDown() override {
    game_.reset();
    fs::remove_all(dir_);
  }

  // Writes the file and moves its time on, so that the change shows whatever the clock's grain.
  void edit(const fs::path& file, const std::string& text) {
    const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type::clock::now();
    std::ofstream(file, std::ios::trunc) << text;
    fs::last_write_time(file, before + std::chrono::seconds(2));
  }
  // The watcher looks at the files on the real clock (twice a second), and a fast machine draws many
  // frames in that time: frames run until a look has surely happened, however quick they are.
  void runPastALook(int atLeastFrames) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    game_->engine().runFrames(atLeastFrames);
    while (std::chrono::steady_clock::now() < until) game_->engine().runFrames(5);
  }
  nlohmann::json read(const fs::path& file) { return nlohmann::json::parse(std::ifstream(file)); }
  bool has(const std::string& name) { return game_->engine().world().find(name) != nullptr; }

  fs::path dir_;
  std::unique_ptr<app::App> game_;
};

TEST_F(ContentWatchTest, ChangedLevelTemplateRebuildsTheLevelAndABrokenOneKeepsIt) {
  const fs::path level = dir_ / "content" / "templates" / "levels" / "level_01.json";
  nlohmann::json doc = read(level);
  doc["object"]["children"].push_back({{"name", "Added While Running"}, {"position", {0, 1, 0}}});
  engine::LogCapture log;
  edit(level, doc.dump(1));
  runPastALook(40);
  EXPECT_TRUE(log.contains("Content reload: the template levels/level_01 is read again"));
  EXPECT_TRUE(log.contains("Content reload: the current level is built again"));
  EXPECT_TRUE(has("Added While Running"));

  // A broken edit: one line, the level as it was, the game going on.
  log.clear();
  edit(level, "{\"object\": {\"name\": \"Level 01\", \"children\": [");
  runPastALook(120);
  std::size_t lines = 0;
  for (const auto& l : log.lines())
    if (l.level == engine::LogLevel::Error) ++lines;
  EXPECT_EQ(lines, 1u);
  EXPECT_TRUE(log.containsSubstring("level_01.json: not valid JSON"));
  EXPECT_TRUE(has("Added While Running"));
  EXPECT_FALSE(log.containsSubstring("Content reload: the current level"));

  // A fault the loader finds (a component that does not exist) is caught before the good version goes.
  log.clear();
  doc["object"]["children"].push_back({{"name", "Bad"}, {"components", {{{"type", "NoSuchComponent"}}}}});
  edit(level, doc.dump(1));
  runPastALook(40);
  EXPECT_TRUE(log.containsSubstring("NoSuchComponent"));
  EXPECT_TRUE(has("Added While Running"));
  EXPECT_NE(game_->engine().templates().find("levels/level_01"), nullptr);
  EXPECT_EQ(game_->engine().templates().find("levels/level_01 (reloaded)"), nullptr);
  runPastALook(60);
  EXPECT_EQ(game_->engine().scenes().activeScene(), "MainMenu");
}

TEST_F(ContentWatchTest, ChangedSceneFileReloadsTheOpenScene) {
  const fs::path scene = dir_ / "content" / "scenes" / "MainMenu.json";
  nlohmann::json doc = read(scene);
  doc["objects"].push_back({{"name", "Placed While Running"}});
  engine::LogCapture log;
  edit(scene, doc.dump(1));
  runPastALook(40);
  EXPECT_TRUE(log.contains("Content reload: the scene MainMenu is built again"));
  EXPECT_TRUE(has("Placed While Running"));

  log.clear();
  edit(scene, "{\"objects\": 3}");
  runPastALook(40);
  EXPECT_TRUE(log.containsSubstring("a scene file holds"));
  EXPECT_TRUE(has("Placed While Running"));
  EXPECT_FALSE(log.containsSubstring("is built again"));
}
