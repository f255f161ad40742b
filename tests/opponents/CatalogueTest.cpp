// The level catalogue as shipped: every template loads, and the autoplay bot clears every level
// with the plain punch, each within a time limit, each ending with "LevelEnded".
#include "OpponentFixture.h"
#include "engine/core/Store.h"
#include "engine/platform/Screen.h"
#include "game/bot/AutoplayBot.h"

namespace {

using opponents_test::OpponentFixture;

class Catalogue : public OpponentFixture {};
// Phones hold the game upright; desktops and tablets may not: every level fits both.
class CatalogueOnScreen : public OpponentFixture, public testing::WithParamInterface<glm::ivec2> {};

TEST_F(Catalogue, EveryTemplateLoads) {
  for (const std::string& error : report.errors) ADD_FAILURE() << error;
  EXPECT_GE(game::levelCatalogue(eng).size(), 8u);
}

TEST_P(CatalogueOnScreen, TheBotClearsEveryLevel) {
  ASSERT_TRUE(report.ok()) << report.errors.front();
  eng.addSystem<engine::Screen>(GetParam());
  const std::vector<std::string> levels = game::levelCatalogue(eng);
  game::PlayScene scene = game::buildPlayScene(eng, {.bot = true});
  frames(1);
  ASSERT_NE(game::GameManager::shared(eng).instance, nullptr);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const game::LevelManager* playing = scene.manager->currentLevel.get();
    ASSERT_NE(playing, nullptr);
    const std::string name = "levels/" + [&] {
      std::string n = playing->object().name();  // "Level 03"
      return "level_" + n.substr(n.size() - 2);
    }();
    ASSERT_EQ(name, levels[i]) << "the catalogue is played in order";
    logs.clear();
    const int taken = framesUntil([&] { return logs.contains("LevelEnded"); }, 60 * 40);
    EXPECT_GT(taken, 0) << levels[i] << " not cleared in 40 s; enemies left " << playing->totalEnemies;
    if (taken < 0) return;
    std::printf("%s cleared in %.1f s\n", levels[i].c_str(), taken / 60.0);
    // The next level is built 1.5 s later.
    if (i + 1 < levels.size()) {
      ASSERT_GT(framesUntil([&] { return scene.manager->currentLevel.get() != playing; }, 200), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, CatalogueOnScreen,
                         testing::Values(glm::ivec2{540, 960}, glm::ivec2{1280, 720}));

}  // namespace
