// The roles a component declares are checked when a scene starts: a missing one is one error line
// naming the component and the role, and an assert in debug builds, never a quiet default. The
// component reads its peer through the same role.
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
  int points = 0;
};

const engine::Role<Scoreboard> kScoreboard{"the scoreboard", [](engine::Engine& e) -> Scoreboard* {
                                             Scoreboard& board = engine::stateOf<Scoreboard>(e);
                                             return board.open ? &board : nullptr;
                                           }};
const engine::Role<Scoreboard> kReplayBoard{"the replay board", [](engine::Engine&) -> Scoreboard* { return nullptr; }};

// Opens the scoreboard when it wakes, as a live manager registers itself.
class ScoreboardOwner : public engine::Component {
 public:
  void Awake() override { engine::stateOf<Scoreboard>(engine()).open = true; }
};

// Needs the scoreboard and may use the replay board; counts on whichever it reads.
class Counter : public engine::Component {
 public:
  static void roles(engine::Roles& needs) {
    needs.need(kScoreboard);
    needs.mayUse(kReplayBoard);
  }
  void count() { ++peer(kScoreboard).points; }
  bool replaying() const { return peerIfAny(kReplayBoard) != nullptr; }
  // A role its type never declared: the scene-start check would not have seen it.
  void countUndeclared() { ++peer(kUndeclared).points; }
  static const engine::Role<Scoreboard> kUndeclared;
};
const engine::Role<Scoreboard> Counter::kUndeclared{"an undeclared board",
                                                    [](engine::Engine& e) { return &engine::stateOf<Scoreboard>(e); }};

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

// The counter on the started scene.
rolestest::Counter& counter(engine::Engine& eng) {
  return *eng.world().find("Score")->getComponent<rolestest::Counter>();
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
  EXPECT_TRUE(eng.scenes().missingRoles().empty());
  EXPECT_FALSE(log.containsSubstring("needs"));
  counter(eng).count();
  EXPECT_EQ(engine::stateOf<rolestest::Scoreboard>(eng).points, 1) << "the peer is the role's own lookup";
  EXPECT_FALSE(counter(eng).replaying()) << "an optional role the engine lacks reads as none, unreported";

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

TEST(Roles, AProgramThatStopsItselfReadsTheMissingRolesOfTheSceneThatStarted) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  registerScene(eng, false);
  eng.scenes().setAssertRoles(false);
  engine::LogCapture log;
  ASSERT_TRUE(eng.scenes().load("Play"));
  eng.frame();
  EXPECT_THAT(eng.scenes().missingRoles(),
              testing::ElementsAre("Counter on Score needs the scoreboard, and this engine has none"));
  EXPECT_TRUE(log.contains("Counter on Score needs the scoreboard, and this engine has none"));
}

TEST(RolesDeathTest, APeerGoneAfterTheStartIsAnErrorLineAndAStopNeverADefault) {
  EXPECT_DEATH(
      {
        engine::log::setConsoleEnabled(true);
        engine::Engine eng;
        registerScene(eng, true);
        eng.scenes().load("Play");
        eng.frame();
        engine::stateOf<rolestest::Scoreboard>(eng).open = false;
        counter(eng).count();
      },
      "Counter on Score needs the scoreboard, and this engine has none");
}

TEST(RolesDeathTest, ReadingARoleTheTypeDidNotDeclareStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are off in this build";
#endif
  EXPECT_DEATH(
      {
        engine::Engine eng;
        registerScene(eng, true);
        eng.scenes().load("Play");
        eng.frame();
        counter(eng).countUndeclared();
      },
      "did not declare");
}
