// A failed check names its scenario line, what it expected and what the run showed.
#include <fmt/format.h>

#include "ScenarioFixture.h"
#include "app/scenario/StepArgs.h"

namespace {

// One failing scenario and the two texts its report must hold. The last line of `body` has to be
// the one that fails and must not end in a newline, because the test works out the failing line's
// number and text from the newlines in it.
struct FailureCase {
  const char* name;
  const char* body;      // after "launch Probe"; the last line fails
  const char* expected;  // in the report's "expected:" part
  const char* seen;      // in the report's "seen:" part
};

// Each `expected` and `seen` is a fragment, so it may leave out parts that could vary. Some cases
// turn on small differences: an event with the int 7 does not satisfy level=7.0. In the gap case,
// 10 frames at 60 a second lie between the taps, which gives the 0.1667 in the report.
const FailureCase kCases[] = {
    {"log line", "wait 2 frames\nexpect log \"Level 2 started\" within 0.1",
     "expected: the log line \"Level 2 started\" within 0.1 s", "log lines: 1; the last:"},
    {"store value", "store int levelNo 3\nexpect store int levelNo 4", "the store value \"levelNo\" to be int 4",
     "seen:     int 3"},
    {"event parameter type", "call ScenarioProbe.Event won\nexpect event won level=7.0",
     "the analytics event \"won\" with level=7.0", "\"name\":\"level\",\"type\":\"int\",\"value\":7"},
    {"operation", "call Missing.Open", "the operation Missing.Open to run", "No active Missing in the scene"},
    {"button", "click LockedButton", "a button \"LockedButton\" to click", "not interactable"},
    {"object off screen", "press object Behind", "the object \"Behind\" on the screen",
     "\"Behind\" is behind the camera"},
    {"object not seen in an element", "expect seen Behind in Frame", "\"Behind\" seen inside \"Frame\"",
     "its part \"Behind\" at"},
    {"object beside an element", "expect seen Target in PlayButton", "\"Target\" seen inside \"PlayButton\"",
     "outside \"PlayButton\" at"},
    {"line seen since a mark", "mark m\ncall ScenarioProbe.Say hello\nexpect no log \"hello\" since m",
     "no the log line \"hello\" since the mark \"m\"", "\"text\":\"hello\""},
    {"scene", "expect scene Other within 0.05", "the scene \"Other\" to be open within 0.05 s", "the scene \"Probe\""},
    {"active object", "expect active Hidden", "\"Hidden\" to be active", "inactive"},
    {"sdk call", "expect call mediation.loadInterstitial", "the SDK call mediation.loadInterstitial", "no SDK calls"},
    {"field missing", "expect field Target/MeshRenderer.nothing 1", "Target/MeshRenderer.nothing to be 1",
     "MeshRenderer has no field \"nothing\" (its fields: material"},
    {"field value of the wrong type", "set Speaker/AudioSource.playOnAwake 3",
     "Speaker/AudioSource.playOnAwake to take 3", "expected true or false"},
    {"record count", "call ScenarioProbe.Say hi\ncall ScenarioProbe.Say hi\nexpect exactly 1 log \"hi\"",
     "exactly 1 of the log line \"hi\"", "2:"},
    {"record since a mark", "call ScenarioProbe.Say hi\nmark m\nexpect log \"hi\" since m",
     "the log line \"hi\" since the mark \"m\"", "log lines"},
    {"gap between records", "tap 1 1\nwait 10 frames\ntap 1 1\nexpect gaps trace pointer event=down 1",
     "gaps of 1 s of game time", "gaps 0.1667 (2 record(s)"},
    {"object still there", "expect gone Target", "no object \"Target\"", "\"Target\" is there"},
    {"template", "make nothing", "a template \"nothing\"", "the templates: crate"},
    {"strike", "strike Nobody direction 1 0 0 force 1", "an object \"Nobody\" to strike", "no object \"Nobody\""},
    {"calls too close",
     "mark m\nrepeat 2 every 0.1 call ScenarioProbe.LoadInterstitial\nexpect spacing call mediation.loadInterstitial "
     "at least 0.5 at most 1 since m",
     "never within 0.5 s of the one before", "s apart, at"},
    {"calls stopped",
     "mark m\nrepeat 2 every 0.1 call ScenarioProbe.LoadInterstitial\nwait 2\nexpect spacing call "
     "mediation.loadInterstitial at most 1 since m",
     "the SDK call mediation.loadInterstitial at least every 1 s", "2 seen, then none for the last"},
    {"repeated call", "repeat 3 every 0.1 call Missing.Open", "the operation Missing.Open to run 3 times",
     "call 1 did not run"},
};

}  // namespace

// Wraps each case in a scenario of its own, runs it and checks three things in the report: the
// failing line with its number, the expectation before the "seen:" part, and the observation after
// it.
TEST_F(ScenarioTest, FailedCheckNamesItsLineWhatItExpectedAndWhatItSaw) {
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A further line follows the failing one, so the line the report has to name is never simply
    // the last in the file.
    const std::string text = std::string("launch Probe\n") + c.body + "\nexpect log \"not reached\"\n";
    const auto result = play("case.scenario", text);
    EXPECT_FALSE(result.passed);
    const int failingLine = 1 + static_cast<int>(std::count(c.body, c.body + std::strlen(c.body), '\n')) + 1;
    // For a body of one line rfind finds nothing and returns npos; adding 1 wraps it to 0, so the
    // whole body is taken.
    const std::string lastLine = std::string(c.body).substr(std::string(c.body).rfind('\n') + 1);
    EXPECT_NE(result.report.find(fmt::format("case.scenario:{}: {}\n", failingLine, lastLine)), std::string::npos)
        << result.report;
    // Splits the report in two. An object's name can stand in both parts, so each text is looked
    // for only on its own side. The check that follows must stop the test, as there is no split
    // without this position.
    const std::size_t seenAt = result.report.find("\n  seen:");
    ASSERT_NE(seenAt, std::string::npos) << result.report;
    EXPECT_NE(result.report.substr(0, seenAt).find(c.expected), std::string::npos) << result.report;
    EXPECT_NE(result.report.find(c.seen, seenAt), std::string::npos) << result.report;
  }
}

TEST_F(ScenarioTest, BadLinesAreAllReportedAndNothingRuns) {
  const auto result = play("bad.scenario",
                           "launch Probe\n"
                           "wait soon\n"
                           "seed 3\n"
                           "frobnicate\n"
                           "expect log \"unclosed\n"
                           "call ScenarioProbe.Say \"ran anyway\"\n");
  EXPECT_FALSE(result.passed);
  for (const char* part :
       {"bad.scenario:2: wait: the time to wait must be a number of seconds",
        "bad.scenario:3: \"seed\" sets up how the app is built, so it must come before every other step",
        "bad.scenario:4: unknown step \"frobnicate\"", "bad.scenario:5: expect log: a quoted text is not closed"})
    EXPECT_NE(result.report.find(part), std::string::npos) << part << "\n" << result.report;
  EXPECT_EQ(result.frames, 0);
}

// The scene file is valid JSON, and its fault is a component type that does not exist. The launch
// step itself must fail and pass the type's name on to the report.
TEST_F(ScenarioTest, SceneWithProblemsFailsTheLaunch) {
  std::filesystem::create_directories(dir_ / "content" / "scenes");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the scenario reads it.
  std::ofstream(dir_ / "content" / "build.json") << R"({"scenes": ["Broken"]})";
  std::ofstream(dir_ / "content" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})";
  // Stays within this test, because GoogleTest builds a new fixture object for each one.
  settings_.contentDir = (dir_ / "content").string();
  // `launch` without a name, so the scene comes from the list in build.json.
  const auto result = play("broken.scenario", "launch\n");
  EXPECT_FALSE(result.passed);
  EXPECT_NE(result.report.find("broken.scenario:1: launch"), std::string::npos) << result.report;
  EXPECT_NE(result.report.find("NoSuchThing"), std::string::npos) << result.report;
}

// First the splitting into words, then the splitting of a word into name and value, where quotes
// decide the type of the value.
TEST(StepArgs, WordsQuotesAndAssignments) {
  struct Case {
    const char* line;
    std::vector<std::string> texts;
    std::vector<bool> quoted;
  };
  // The lines are raw strings, so their backslashes reach the parser as written, while the
  // expected texts hold the finished characters: backslash and n in the line become a real
  // newline. Quotes may also begin inside a word: name="a b" is one word, marked as quoted.
  const Case cases[] = {
      {"a  b\tc", {"a", "b", "c"}, {false, false, false}},
      {R"("two words" x)", {"two words", "x"}, {true, false}},
      {R"("say \"hi\"\\ \n")", {"say \"hi\"\\ \n"}, {true}},
      {R"(name="a b" n=7)", {"name=a b", "n=7"}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    app::scenario::StepArgs args(c.line);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      auto w = args.next();
      ASSERT_TRUE(w);
      EXPECT_EQ(w->text, c.texts[i]);
      EXPECT_EQ(w->quoted, c.quoted[i]);
    }
    EXPECT_TRUE(args.atEnd());
    EXPECT_FALSE(args.failed());
  }

  using app::scenario::Word;
  // The words are taken in order, one per next(), so the five lines below must keep the order of
  // this text.
  app::scenario::StepArgs args(R"(level=7 score=7.0 label="7" "a=b" mode=easy)");
  const auto level = app::scenario::splitAssignment(*args.next());
  const auto score = app::scenario::splitAssignment(*args.next());
  const auto label = app::scenario::splitAssignment(*args.next());
  const auto notAnAssignment = app::scenario::splitAssignment(*args.next());
  const auto mode = app::scenario::splitAssignment(*args.next());
  // Ends the test if a split failed, since the values below are read without a further check.
  ASSERT_TRUE(level && score && label && mode);
  // 7 and 7.0 must stay apart as integer and float; checks on event parameters rely on it. In
  // quotes, 7 is the text "7".
  EXPECT_TRUE(level->second.value().is_number_integer());
  EXPECT_TRUE(score->second.value().is_number_float());
  EXPECT_EQ(label->second.value(), "7");
  EXPECT_EQ(mode->second.value(), "easy");
  // Quotes around the whole word make it plain text, = sign included, whereas label="7" has its
  // quotes after the = and still splits.
  EXPECT_FALSE(notAnAssignment);
}
