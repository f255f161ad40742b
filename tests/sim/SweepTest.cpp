// Reading sweeps, the variants and jobs they make, and the sessions those jobs play.
#include <gtest/gtest.h>

#include "app/scenario/ScenarioParser.h"
#include "app/sim/Sweep.h"

namespace {

using Json = nlohmann::ordered_json;

sim::Sweep sweepOf(const char* text) {
  std::string error;
  auto sweep = sim::Sweep::parse(Json::parse(text), error);
  EXPECT_TRUE(sweep) << error;
  // A failed parse is reported above; the default Sweep lets the test go on without dereferencing
  // an empty result.
  return sweep ? *sweep : sim::Sweep();
}

int steps(const std::string& script) {
  auto parsed = app::scenario::parseScenario(script, "job");
  EXPECT_TRUE(parsed.scenario) << (parsed.errors.empty() ? "" : parsed.errors.front());
  // -1 cannot equal a real step count, so a script that does not parse also fails the caller's
  // comparison.
  return parsed.scenario ? static_cast<int>(parsed.scenario->steps.size()) : -1;
}

}  // namespace

TEST(Sweep, ListsAreSweptIntoEveryCombinationFirstAxisSlowest) {
  const sim::Sweep s = sweepOf(R"({"sessions": 3, "seed": 10, "minutes": [2, 4],
      "remote": {"interstitial_cooldown": [15, 30, 45], "interstitial_level": 1},
      "device": [{"name": "low", "memory": 1024}, {"name": "high", "memory": 8000}]})");
  // 2 minutes values, 3 cooldowns and 2 devices make 12. The single interstitial_level is no axis:
  // it is missing from keys and labels but still present in each variant's settings.
  ASSERT_EQ(s.variants().size(), 12u);
  EXPECT_EQ(s.sweptKeys(), (std::vector<std::string>{"minutes", "remote.interstitial_cooldown", "device"}));
  EXPECT_EQ(s.variants()[0].label, "minutes=2, interstitial_cooldown=15, device=low");
  EXPECT_EQ(s.variants()[1].label, "minutes=2, interstitial_cooldown=15, device=high");
  EXPECT_EQ(s.variants()[11].label, "minutes=4, interstitial_cooldown=45, device=high");
  EXPECT_EQ(s.variants()[11].settings["remote"]["interstitial_level"], 1);
  EXPECT_EQ(s.jobCount(), 36);
  // Every variant meets the same seeds.
  EXPECT_EQ(s.variantOf(7), 2);
  // With 3 sessions per variant, job 7 is variant 7 / 3 = 2 and session 7 % 3 = 1, so its seed is
  // 10 + 1. Jobs 4 and 1 share the remainder 1 and so the seed.
  EXPECT_EQ(s.seedOf(7), 11u);
  EXPECT_EQ(s.seedOf(4), s.seedOf(1));
  // Job 35 is the last session of variant 11, which plays 4 minutes.
  EXPECT_DOUBLE_EQ(s.sessionSeconds(35), 240.0);

  const sim::Sweep fixed = sweepOf(R"({"sessions": 2})");
  ASSERT_EQ(fixed.variants().size(), 1u);
  // A sweep without lists still has one variant, so its jobs need no special case.
  EXPECT_EQ(fixed.variants()[0].label, "all");
}

TEST(Sweep, BadSweepsAreRefusedWithTheSettingNamed) {
  // Each sweep is paired with text its error must contain, so a refusal for an unrelated reason
  // fails too. In the key "x\nlaunch" the escape is read by JSON as a real line break, which could
  // start a new step in the script. The last case multiplies to 1001 * 1000 jobs and is refused
  // for its size.
  const struct {
    const char* sweep;
    const char* named;
  } cases[] = {
      {R"({"minutes": 3})", "sessions"},
      {R"({"sessions": 0})", "sessions"},
      {R"({"sessions": 2, "cooldown": [1, 2]})", "\"cooldown\" is not a sweep setting"},
      {R"({"sessions": 2, "remote": {"a b": 1}})", "remote.a b"},
      {R"({"sessions": 2, "remote": {"x\nlaunch": 1}})", "letters, digits and underscores"},
      {R"({"sessions": 2, "remote": {"interstitial_cooldown": []}})", "empty list"},
      {R"({"sessions": 2, "fill": {"interstitial": 1.5}})", "fill.interstitial"},
      {R"({"sessions": 2, "fill": {"native": 0.5}})", "not an advert format"},
      {R"({"sessions": 2, "price": {"rewarded": "cheap"}})", "price.rewarded"},
      {R"({"sessions": 2, "device": {"ram": 2}})", "device.ram"},
      {R"({"sessions": 2, "device": {"memory": "lots"}})", "device.memory"},
      {R"({"sessions": 2, "minutes": 0})", "minutes"},
      {R"({"sessions": 1001, "remote": {"a": [1,2,3,4,5,6,7,8,9,10], "b": [1,2,3,4,5,6,7,8,9,10],
          "c": [1,2,3,4,5,6,7,8,9,10]}})",
       "more than"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::Sweep::parse(Json::parse(c.sweep), error)) << c.sweep;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.sweep << " gave: " << error;
  }
}

TEST(Sweep, AJobIsAScenarioOfItsSettingsAndTextsStayOneWord) {
  // The raw string leaves the escapes to JSON, so the label holds real quotes and a real line
  // break when the script is written.
  const sim::Sweep s = sweepOf(R"({"sessions": 1, "minutes": 0.5, "fps": 30,
      "remote": {"interstitial_cooldown": 20, "label": "a \"b\"\nexpect log x"},
      "device": {"name": "low", "memory": 1024, "model": "Old Phone"}})");
  const std::string script = s.sessionScript(0);
  EXPECT_NE(script.find("remote value interstitial_cooldown 20\n"), std::string::npos) << script;
  EXPECT_NE(script.find("device memory 1024\n"), std::string::npos) << script;
  EXPECT_NE(script.find("device model \"Old Phone\"\n"), std::string::npos) << script;
  // 0.5 minutes at 30 frames per second is 900 frames.
  EXPECT_NE(script.find("wait 900 frames\nquit\n"), std::string::npos) << script;
  // seed, fps, 2 remote values, 2 device fields, launch, bot, wait, quit: the text's line break
  // did not become a step of its own.
  EXPECT_EQ(steps(script), 10) << script;
}

TEST(Sweep, FillRatesAreDrawnFromTheSessionSeed) {
  // The three interstitial rates are the only axis, so jobs 0 and 1 never fill, 2 and 3 fill half
  // the time, and 4 and 5 always fill.
  const sim::Sweep s = sweepOf(R"({"sessions": 2, "minutes": 1,
      "fill": {"interstitial": [0, 0.5, 1], "appOpen": 0.5}, "price": {"interstitial": 0.01}})");
  auto outcomes = [&](int job, const std::string& block) {
    const std::string script = s.sessionScript(job);
    // The trailing space makes the block name match in full, and the JSON is taken up to the
    // line's end, so each sandbox step has to stay on one line.
    const std::string head = "sandbox " + block + " ";
    const auto at = script.find(head);
    EXPECT_NE(at, std::string::npos) << script;
    const auto end = script.find('\n', at);
    return Json::parse(script.substr(at + head.size(), end - at - head.size()));
  };
  const Json never = outcomes(0, "mediation.interstitial");
  const Json half = outcomes(2, "mediation.interstitial");
  // Read from the other SDK's block on purpose: one interstitial fill setting has to reach both
  // mediation and admob.
  const Json always = outcomes(4, "admob.interstitial");
  ASSERT_EQ(never["next"].size(), 80u);  // a minute of play and a margin
  for (const Json& o : never["next"]) EXPECT_EQ(o, "noFill");
  const Json paid = {{"result", "fill"}, {"revenue", 0.01}};
  for (const Json& o : always["next"]) EXPECT_EQ(o, paid);
  EXPECT_EQ(always["default"], paid);
  int fills = 0;
  // 80 draws at one half average 40 with a deviation of about 4.5, so the bounds of 20 and 60 are
  // wide. The fixed seed makes the count the same on each run.
  for (const Json& o : half["next"]) fills += o == paid ? 1 : 0;
  EXPECT_GT(fills, 20);
  EXPECT_LT(fills, 60);
  // The same job draws the same; the next seed draws otherwise; a price alone leaves fill alone.
  EXPECT_EQ(s.sessionScript(2), s.sessionScript(2));
  // Job 3 has the same settings as job 2 and differs only in its seed.
  EXPECT_NE(outcomes(3, "mediation.interstitial"), half);
  // Only interstitial has a price, so the appOpen block, which has just a fill rate, gets no
  // default outcome.
  EXPECT_EQ(outcomes(2, "admob.appOpen").count("default"), 0u);
}
