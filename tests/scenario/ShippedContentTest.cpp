// Every shipped content file loads with every call it binds by name resolved.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/core/App.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Roles.h"

namespace {

// The shipped game, headless, with a store of its own named after the test.
app::AppOptions shippedGame(const std::string& store) {
  app::AppOptions options;
  options.mode = app::RunMode::Headless;
  options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
  options.storeDir = ::testing::TempDir() + store + std::to_string(getpid());
  return options;
}

}  // namespace

TEST(ShippedContent, EveryTemplateAndSceneLoadsWithItsBindingsResolved) {
  app::AppOptions options = shippedGame("shipped-content-store-");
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

// The menu scene started without the start scene's plugin object: each component says what it lacks.
TEST(ShippedContent, TheMenuWithoutThePluginNamesTheRoleItLacks) {
  app::AppOptions options = shippedGame("shipped-roles-store-");
  std::string error;
  auto game = app::App::create(options, error);
  ASSERT_TRUE(game) << error;
  std::ifstream file(options.contentDir + "/scenes/MainMenu.json");
  ASSERT_TRUE(engine::ContentLoader(game->engine()).buildScene(nlohmann::json::parse(file), "MainMenu", &error))
      << error;
  const std::vector<std::string> missing = engine::missingRoles(game->engine());
  EXPECT_THAT(missing, testing::Contains("GameManager on GameManager needs the ad layer, and this engine has none"));
  EXPECT_THAT(missing, testing::Contains(testing::StartsWith("PluginCallbackManager on ")));
  game.reset();
  std::filesystem::remove_all(options.storeDir);
}

// The program started at that scene stops before its first frame with those lines, not on an assert,
// and the whole game started as shipped lacks nothing in any of its scenes.
TEST(ShippedContent, StartingAtTheMenuFailsCleanlyAndTheShippedStartLacksNoRole) {
  engine::log::setConsoleEnabled(false);
  app::AppOptions options = shippedGame("shipped-roles-start-");
  std::string error;
  {
    engine::LogCapture log;
    auto game = app::App::create(options, error);
    ASSERT_TRUE(game) << error;
    EXPECT_FALSE(game->launch("MainMenu"));
    EXPECT_TRUE(game->rolesMissing());
    EXPECT_TRUE(log.contains("GameManager on GameManager needs the ad layer, and this engine has none"));
    EXPECT_TRUE(log.containsSubstring("Cannot start the scene \"MainMenu\": "));
  }
  {
    engine::LogCapture log;
    options.frames = 600;  // the start scene hands over to the menu, which builds its first level
    auto game = app::App::create(options, error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->launch());
    EXPECT_EQ(game->run(), 0);
    EXPECT_FALSE(game->rolesMissing());
    EXPECT_EQ(game->engine().scenes().activeScene(), "MainMenu");
    EXPECT_FALSE(log.containsSubstring("and this engine has none"));
  }
  std::filesystem::remove_all(options.storeDir);
}

// The start scene with one of its peers taken off the plugin object: the components that need it
// name the role it fills.
TEST(ShippedContent, ThePluginWithoutOneOfItsPeersNamesTheRolesItsComponentsLack) {
  engine::log::setConsoleEnabled(false);
  const struct {
    const char* removed;
    std::vector<std::string> lines;
  } cases[] = {
      {"VantleAnalysisManager",
       {"AdController on Plugin needs the remote table, and this engine has none",
        "AdController on Plugin needs the analytics manager, and this engine has none"}},
      // The AdMob tiers end every rewarded advert in the controller's decision.
      {"AdController", {"ThreeTierManager on Plugin needs the ad controller, and this engine has none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    app::AppOptions options = shippedGame("shipped-roles-plugin-");
    std::string error;
    auto game = app::App::create(options, error);
    ASSERT_TRUE(game) << error;
    std::ifstream file(options.contentDir + "/scenes/Start.json");
    nlohmann::json doc = nlohmann::json::parse(file);
    for (auto& object : doc.at("objects")) {
      if (object.value("name", "") != "Plugin") continue;
      auto& components = object.at("components");
      components.erase(
          std::remove_if(components.begin(), components.end(),
                         [&](const nlohmann::json& component) { return component.at("type") == c.removed; }),
          components.end());
    }
    ASSERT_TRUE(engine::ContentLoader(game->engine()).buildScene(doc, "Start", &error)) << error;
    EXPECT_THAT(engine::missingRoles(game->engine()), testing::IsSupersetOf(c.lines));
    game.reset();
    std::filesystem::remove_all(options.storeDir);
  }
}
