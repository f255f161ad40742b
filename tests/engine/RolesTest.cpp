// The roles a component declares are checked when a scene starts: a missing one is one error line
// naming the component and the role, and an assert in debug builds, never a quiet default.
#include <gmock/gmock.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Content.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Roles.h"
#include "engine/core/World.h"

namespace rolestest {

struct Scoreboard {
  bool open = false;
};

const engine::Role kScoreboard{"the scoreboard", [](engine::Engine& e) { return engine::stateOf<Scoreboard>(e).open; }};

// Opens the scoreboard when it wakes, as a live manager registers itself.
class ScoreboardOwner : public engine::Component {
 public:
  void Awake() override { engine::stateOf<Scoreboard>(engine()).open = true; }
};

class Counter : public engine::Component {
 public:
  static void roles(engine::Roles& needs) { needs.need(kScoreboard); }
};

ENGINE_COMPONENT(ScoreboardOwner)
ENGINE_COMPONENT(Counter)

}  // namespace rolestest

namespace {

// A scene of a Counter, with or without the object that fills its role.
void registerScene(engine::Engine& eng, bool withOwner) {
  eng.scenes().registerScene("Play", [withOwner](engine::Engine& e) {
    nlohmann::json objects = {{{"name", "Score"}, {"components", {{{"type", "Counter"}}}}}};
    if (withOwner) objects.push_back({{"name", "Board"}, {"components", {{{"type", "ScoreboardOwner"}}}}});
    engine::ContentLoader(e).buildScene({{"objects", objects}}, "scenes/Play.json");
  });
}

}  // namespace

TEST(Roles, AFilledRolePassesAndAMissingOneNamesTheComponentAndTheRole) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  registerScene(eng, true);
  engine::LogCapture log;
  ASSERT_TRUE(eng.scenes().load("Play"));
  eng.frame();
  EXPECT_TRUE(engine::missingRoles(eng).empty());
  EXPECT_FALSE(log.containsSubstring("needs"));

  engine::stateOf<rolestest::Scoreboard>(eng).open = false;
  EXPECT_THAT(engine::missingRoles(eng),
              testing::ElementsAre("Counter on Score needs the scoreboard, and this engine has none"));
  EXPECT_TRUE(log.contains("Counter on Score needs the scoreboard, and this engine has none"));
}

TEST(RolesDeathTest, ASceneStartingWithoutARoleStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are off in this build";
#endif
  EXPECT_DEATH(
      {
        engine::log::setConsoleEnabled(true);  // the error line goes to the standard error
        engine::Engine eng;
        registerScene(eng, false);
        eng.scenes().load("Play");
        eng.frame();
      },
      "Counter on Score needs the scoreboard, and this engine has none");
}
