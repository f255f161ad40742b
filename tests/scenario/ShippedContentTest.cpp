// Every shipped content file loads with every call it binds by name resolved.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/core/App.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Roles.h"

TEST(ShippedContent, EveryTemplateAndSceneLoadsWithItsBindingsResolved) {
  app::AppOptions options;
  options.mode = app::RunMode::Headless;
  options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
  options.storeDir = ::testing::TempDir() + "shipped-content-store-" + std::to_string(getpid());
  std::string error;
  auto game = app::App::create(options, error);
  ASSERT_TRUE(game) << error;
  for (const std::string& problem : game->contentErrors()) ADD_FAILURE() << problem;

  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(options.contentDir + "/scenes")) {
    std::ifstream file(entry.path());
    nlohmann::json doc = nlohmann::json::parse(file);
    // Built asleep: the check is the load's, nothing of the scene starts.
    for (auto& object : doc.at("objects")) object["active"] = false;
    EXPECT_TRUE(engine::ContentLoader(game->engine()).buildScene(doc, entry.path().string(), &error)) << error;
    ++scenes;
  }
  EXPECT_GE(scenes, 3);
  game.reset();
  std::filesystem::remove_all(options.storeDir);
}

// The menu scene started without the start scene's plugin object: the game manager says what it lacks.
TEST(ShippedContent, TheMenuWithoutThePluginNamesTheRoleItLacks) {
  app::AppOptions options;
  options.mode = app::RunMode::Headless;
  options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
  options.storeDir = ::testing::TempDir() + "shipped-roles-store-" + std::to_string(getpid());
  std::string error;
  auto game = app::App::create(options, error);
  ASSERT_TRUE(game) << error;
  std::ifstream file(options.contentDir + "/scenes/MainMenu.json");
  ASSERT_TRUE(engine::ContentLoader(game->engine()).buildScene(nlohmann::json::parse(file), "MainMenu", &error))
      << error;
  EXPECT_THAT(engine::missingRoles(game->engine()),
              testing::Contains(testing::HasSubstr("needs the ad layer, and this engine has none")));
  game.reset();
  std::filesystem::remove_all(options.storeDir);
}
