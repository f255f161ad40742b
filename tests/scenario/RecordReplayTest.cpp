// A session recorded from an offscreen run replays headless with the same trace, record by record.
#include <fmt/format.h>

#include "ScenarioFixture.h"
#include "app/core/App.h"
#include "app/scenario/TraceCompare.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/platform/Platform.h"

namespace {

using Type = engine::PlatformEvent::Type;

// Sets only the type and the position, so events that carry an on/off state have to come from
// appEvent.
engine::PlatformEvent pointer(Type type, float x, float y) {
  engine::PlatformEvent e;
  e.type = type;
  e.position = {x, y};
  return e;
}

engine::PlatformEvent appEvent(Type type, bool on) {
  engine::PlatformEvent e;
  e.type = type;
  e.on = on;
  return e;
}

}  // namespace

// Each test first calls recordSession, which leaves the scenario file, recorded.jsonl and the
// store under dir_, and then gives the scenario to runScenarioFile with sameTraceAs pointing at
// recorded.jsonl. The recording has to come first, since the replay has nothing to be compared
// with until that trace exists.
class RecordReplayTest : public ScenarioTest {
 protected:
  // Plays the game offscreen from a store at level 2, with the platform delivering `script` (frame
  // to run before each event, then the event), and records it.
  void recordSession(const std::vector<std::pair<int, engine::PlatformEvent>>& script, int framesAfter,
                     const std::string& name = "session.scenario") {
    {
      // The inner scope destroys this Store before the app is created on the same folder, so the
      // test's handle and the game never hold the database together.
      engine::Store store((dir_ / "store" / "store.db").string());
      store.setInt("levelNo", 1);
      store.setInt("levleNo_UI", 2);
      store.flush();
    }
    app::AppOptions options;
    options.mode = app::RunMode::Offscreen;
    options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
    options.storeDir = (dir_ / "store").string();
    options.traceFile = (dir_ / "recorded.jsonl").string();
    options.recordFile = (dir_ / name).string();
    // The seed, the wall clock and the start scene turn up in the recorded scenario as "seed 5",
    // "wallclock 1767225600" and "launch Start". The first test searches for those lines, so
    // change both places together.
    options.seed = 5;
    options.wallClockStart = 1767225600;
    // These frames belong to run() below. The script's own waits are stepped by runFrames before
    // it, 367 frames in the first test.
    options.frames = framesAfter;
    options.audio = false;
    options.startScene = "Start";
    std::string error;
    engine::log::setConsoleEnabled(false);
    auto game = app::App::create(options, error);
    // A fatal assertion returns from the function it stands in, so this helper has to stay void.
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->launch());
    for (const auto& [frames, event] : script) {
      // A count of 0 injects the event with no frame after the previous one, as the first test
      // does with its move and press at (270, 520).
      game->engine().runFrames(frames);
      game->platform().inject(event);
    }
    game->run();
    engine::log::setConsoleEnabled(true);
  }
};

TEST_F(RecordReplayTest, ScriptedOffscreenSessionReplaysHeadlessWithTheSameTrace) {
  // The pause lies inside the unfocused stretch: blur, pause 5 frames later, resume after 30 more,
  // and focus 1 frame after that.
  recordSession({{200, pointer(Type::PointerMove, 270, 520)},
                 {0, pointer(Type::PointerDown, 270, 520)},
                 {20, pointer(Type::PointerMove, 300, 560)},
                 {10, pointer(Type::PointerUp, 300, 560)},
                 {60, appEvent(Type::Focus, false)},
                 {5, appEvent(Type::Pause, true)},
                 {30, appEvent(Type::Pause, false)},
                 {1, appEvent(Type::Focus, true)},
                 {40, pointer(Type::PointerDown, 100, 300)},
                 {1, pointer(Type::PointerUp, 100, 300)}},
                120);
  const std::string scenario = readFile(dir_ / "session.scenario");
  // Each line is searched for on its own, so their order is not checked here. Focus false is
  // recorded as "platform blur", Pause true as "platform pause", and coordinates carry one
  // decimal, so 270 becomes "270.0".
  for (const char* line :
       {"seed 5\n", "wallclock 1767225600\n", "store from session.store\n", "launch Start\n", "wait 200 frames\n",
        "platform down 270.0 520.0\n", "platform blur\n", "platform pause\n", "quit\n"})
    EXPECT_NE(scenario.find(line), std::string::npos) << line << "\n" << scenario;

  settings_.contentDir.clear();
  settings_.sameTraceAs = (dir_ / "recorded.jsonl").string();
  // The replay writes its trace to a file of its own, because recorded.jsonl is the reference it
  // is compared with.
  settings_.traceFile = (dir_ / "replayed.jsonl").string();
  const auto result = app::scenario::runScenarioFile((dir_ / "session.scenario").string(), settings_);
  EXPECT_TRUE(result.passed) << result.report;

  // The session did something worth comparing: the level from the store, the press, the pause.
  std::string error;
  auto recorded = app::scenario::readTrace((dir_ / "recorded.jsonl").string(), error);
  ASSERT_TRUE(recorded) << error;
  const auto game = app::scenario::gameRecords(*recorded);
  // The contains test must come before r[key]: the record is const, and indexing a const JSON
  // object with an absent key is undefined. The default for "kind" lets records without one simply
  // not match.
  auto has = [&](const std::string& kind, const std::string& key, const nlohmann::json& value) {
    return std::any_of(game.begin(), game.end(), [&](const auto& r) {
      return r.value("kind", "") == kind && r.contains(key) && r[key] == value;
    });
  };
  EXPECT_TRUE(has("app", "event", "pause"));
  EXPECT_TRUE(has("app", "event", "blur"));
  // The launch was at Start, so this record shows that the session got past its first scene.
  EXPECT_TRUE(has("scene", "name", "MainMenu"));
}

TEST_F(RecordReplayTest, ADifferentReplayIsCaughtAtItsFirstDifferentRecord) {
  recordSession({{200, pointer(Type::PointerDown, 270, 520)}, {15, pointer(Type::PointerUp, 270, 520)}}, 60);
  // The same file with the release moved on by a frame no longer replays the session.
  std::string scenario = readFile(dir_ / "session.scenario");
  // The script's counts are 200, 15 and 60, so this text can only be the wait between press and
  // release.
  const std::size_t at = scenario.find("wait 15 frames");
  ASSERT_NE(at, std::string::npos) << scenario;
  // 14 is the length of "wait 15 frames"; it has to change with the searched text.
  scenario.replace(at, 14, "wait 16 frames");
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the runner opens it.
  std::ofstream(dir_ / "changed.scenario") << scenario;

  settings_.contentDir.clear();
  settings_.sameTraceAs = (dir_ / "recorded.jsonl").string();
  const auto result = app::scenario::runScenarioFile((dir_ / "changed.scenario").string(), settings_);
  EXPECT_FALSE(result.passed);
  // A scenario that failed to parse would also not pass, so the report must show that the traces
  // were compared and differed.
  EXPECT_NE(result.report.find("differs:\n"), std::string::npos) << result.report;
  EXPECT_NE(result.report.find("recorded: "), std::string::npos) << result.report;
}

TEST_F(RecordReplayTest, AnyNameTheRecorderTakesReplays) {
  // Spaces, quotes and backslashes in the name, and line breaks that would otherwise add steps.
  for (const std::string name :
       {"my bug.scenario", "two\nlaunch Other\nlines.scenario", "say \"hi\" \\ bye.scenario", "tab\there.scenario"}) {
    SCOPED_TRACE(name);
    // Each round records to the same recorded.jsonl, so its replay has to run before the next
    // recording.
    recordSession({{30, pointer(Type::PointerDown, 270, 520)}, {5, pointer(Type::PointerUp, 270, 520)}}, 20, name);
    const std::string scenario = readFile(dir_ / name);
    // Written raw, the second name would put "launch Other" at the start of a line, where it would
    // read as a step.
    EXPECT_EQ(scenario.find("\nlaunch Other"), std::string::npos) << scenario;
    auto settings = settings_;
    settings.contentDir.clear();
    settings.sameTraceAs = (dir_ / "recorded.jsonl").string();
    const auto result = app::scenario::runScenarioFile((dir_ / name).string(), settings);
    EXPECT_TRUE(result.passed) << result.report.substr(0, 600) << "\n" << scenario.substr(0, 600);
  }
}

TEST_F(RecordReplayTest, ASessionWithTheAdInspectorReplaysItsActions) {
  // The debug menu's corners, its "Ad inspector" button, then the panel's "Next interstitial fails".
  auto tap = [](int before, float x, float y) {
    return std::vector<std::pair<int, engine::PlatformEvent>>{{before, pointer(Type::PointerDown, x, y)},
                                                              {1, pointer(Type::PointerUp, x, y)}};
  };
  std::vector<std::pair<int, engine::PlatformEvent>> script;
  // The positions follow the layout of the menu and the panel, so moving a button there means
  // changing them here. Each tap becomes two events; tap(10, 195, 172.5f) presses after 10 frames
  // and releases 1 frame later.
  for (const auto& part : {tap(200, 35, 937.5f), tap(1, 505, 937.5f), tap(10, 195, 172.5f), tap(10, 145, 339)})
    script.insert(script.end(), part.begin(), part.end());
  recordSession(script, 60);

  settings_.contentDir.clear();
  settings_.sameTraceAs = (dir_ / "recorded.jsonl").string();
  const auto result = app::scenario::runScenarioFile((dir_ / "session.scenario").string(), settings_);
  EXPECT_TRUE(result.passed) << result.report;

  std::string error;
  auto recorded = app::scenario::readTrace((dir_ / "recorded.jsonl").string(), error);
  ASSERT_TRUE(recorded) << error;
  std::vector<std::string> actions;
  for (const auto& r : app::scenario::gameRecords(*recorded))
    if (r.value("kind", "") == "inspector") actions.push_back(r.value("action", ""));
  // Comparing the whole list also proves that the two corner taps leave no inspector action and
  // that "open" comes before "nextLoad".
  EXPECT_EQ(actions, (std::vector<std::string>{"open", "nextLoad"}));
}
