// One scenario that uses every step kind the runner knows, and the determinism of its trace.
#include <fmt/format.h>

#include <set>

#include "ScenarioFixture.h"
#include "app/scenario/ScenarioParser.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Store.h"

namespace {

// The PlayButton's centre on a 540x960 screen: the canvas (1080x1920) scales by 0.5 and the button
// sits 600 units below the middle.
constexpr const char* kEveryStep = R"(# every step kind
seed 11
fps 50
mode headless
screen 540 960
safe area 0 0 0 0
store from {store}
content {content}
settings {settings}
wallclock 1700000000
store int levelNo 3
store float volume 0.25
store string name "Ada \"the first\""
store delete stale
remote value interstitial_level 4
remote fetch next {{"result": "failure", "reason": "throttled", "throttleSeconds": 60}}
remote fetch success
device model "Tiny Phone"
network wifi
sandbox mediation.interstitial {{"default": "fill", "countdownSeconds": 1}}
expect store int seeded 42
expect store missing stale
launch Probe
expect scene Probe
expect active Target
expect inactive Hidden
mark start
call ScenarioProbe.Say "hello there"
expect log "hello there"
call ScenarioProbe.Event level_complete
expect event level_complete level=7 mode=easy score=1.5
expect no event level_complete level="7"
call ScenarioProbe.Attribute SESSION
expect attribution sendEvent event=SESSION values.seconds="60"
call ScenarioProbe.Pulse
expect trace haptic name=pop
call ScenarioProbe.SlowDown 0.5
expect timescale 0.5
expect trace timeScale from=1 to=0.5
call ScenarioProbe.Roll
press object Target
move normalized 0.25 0.5
release
tap 270 180
expect trace sound clip="hit thud" within 0.2
expect clear PlayButton of Target
expect seen Target in Frame
click PlayButton
expect trace sound clip="hit thud" object=Speaker
call ScenarioProbe.StartMediation
expect callback mediation.initializationCompleted within 2
mark inits
repeat 3 every 0.1 call ScenarioProbe.StartMediation
expect spacing call mediation.init at least 0.05 at most 0.2 since inits
call ScenarioProbe.LoadInterstitial
expect callback mediation.interstitialReady within 2
call ScenarioProbe.ShowInterstitial
expect callback mediation.interstitialOpened within 1
mark overlay
tap 270 180
expect no trace sound since overlay for 0.1
ad click
expect callback mediation.interstitialClicked within 1
wait 1.2
ad close
expect callback mediation.interstitialClosed within 1
call ScenarioProbe.LoadBanner
expect callback mediation.bannerLoaded within 2
banner click
expect callback mediation.bannerClicked within 1
expect call network.set state=localArea
expect no call mediation.showRewardedVideo
expect no log "never said" since start for 0.1
wait 5 frames
sleep 3600
wait 1 frame
pause
resume
blur
focus
set Target/Transform.position [0, 1, 5]
expect field Target/Transform.position [0, 1, 5]
set AdConstants.adDelay 30
probe Target Transform.localScale
make crate under Behind as Crate
expect exists Behind/Crate
expect objects Crate 1
strike Crate direction 1 0 0 force 2
expect trace contact object=Crate by=Striker within 1
expect exactly 1 trace strike since start
expect at least 2 trace pointer event=down since start
expect gaps trace pointer event=down since start 0..60
platform move 10 10
platform down 10 10 touch
frames at 3700 3700.5
platform up 10 10
load scene Probe
expect gone Crate
expect no trace scene name=Other since start
call ScenarioProbe.LoadScene Other
expect scene Other within 0.1
expect store float volume 0.25
expect store string name "Ada \"the first\""
admob next interstitial fill
expect callback admob.interstitial.loaded within 2
admob paid interstitial 0.004
expect log "admob interstitial ad paid 4000 USD."
time scale 1
expect timescale 1
relaunch
expect scene Probe
screenshot probe.png
expect trace note
quit
expect trace store op=flush
bot on
)";

}  // namespace

// Adds to the scenario fixture a text that is filled in anew for each test, since the store, the
// content and the settings file lie at paths known only at run time.
class EveryStepTest : public ScenarioTest {
 protected:
  // Builds the store and the settings file the scenario refers to, then puts their paths into
  // kEveryStep. The template goes through fmt::format, so a brace that belongs to the scenario, as
  // in its JSON values, must be doubled there; a single one would be read as a placeholder.
  std::string scenarioText() {
    const std::filesystem::path seeded = dir_ / "seeded-store";
    {
      // The inner block closes this store before any scenario uses the folder. The scenario names
      // the folder, while the store itself is the file store.db in it.
      engine::Store store((seeded / "store.db").string());
      // The scenario expects to find this 42 at its start, which shows that the store was really
      // taken over.
      store.setInt("seeded", 42);
      // Here only to be removed: the scenario deletes the key and then expects it to be missing.
      // Without this line the check would hold even if the delete step did nothing.
      store.setInt("stale", 1);
      store.flush();
    }
    const std::string overrides = write("settings.json", R"({"render": {"antialiasing": "off"}})");
    return fmt::format(kEveryStep, fmt::arg("store", seeded.string()), fmt::arg("content", settings_.contentDir),
                       fmt::arg("settings", overrides));
  }
};

// Checks first that the text covers the whole list of step kinds, then that it runs. The `bot on`
// step has to stay the last line, because the branch for a build without the bot takes the last
// step as the one that fails.
TEST_F(EveryStepTest, UsesEveryStepKindAndPassesUpToTheBot) {
  const std::string path = write("every.scenario", scenarioText());
  auto parsed = app::scenario::parseScenarioFile(path);
  // The first parse error is printed on failure. The list is tested for emptiness first because
  // front() on an empty vector is undefined.
  ASSERT_TRUE(parsed.scenario) << (parsed.errors.empty() ? "" : parsed.errors.front());
  std::set<std::string> used;
  for (const auto& step : parsed.scenario->steps) used.insert(step.kind->keyword);
  // Walks the runner's own list rather than one kept here, so a newly added step kind fails this
  // test until kEveryStep has a line that uses it.
  for (const auto& kind : app::scenario::StepKinds::standard().all())
    EXPECT_TRUE(used.count(kind.keyword)) << "no step of the kind \"" << kind.keyword << "\" in the scenario";

  const auto result = app::scenario::runScenario(*parsed.scenario, settings_);
  // Whether the bot is there depends on what is registered in this build, so both outcomes are
  // checked. Without it the run must fail at exactly that line and say why.
  if (engine::ComponentRegistry::instance().find("AutoplayBot")) {
    EXPECT_TRUE(result.passed) << result.report;
  } else {
    // Everything before the last line held; the bot step says there is none.
    EXPECT_FALSE(result.passed);
    // A failure is reported as path, line number and step text. Finding the last step here means
    // that no earlier step stopped the run.
    EXPECT_NE(result.report.find(fmt::format("{}:{}: bot on", path, parsed.scenario->steps.back().line)),
              std::string::npos)
        << result.report;
    EXPECT_NE(result.report.find("no bot in this build"), std::string::npos) << result.report;
  }
  // Headless: the picture is skipped with a note, not failed.
  EXPECT_NE(result.report.find("note: screenshot probe.png skipped"), std::string::npos) << result.report;
}

// Runs one scenario twice under the same seed and compares the whole traces, then once more under
// another seed, which must change the trace.
TEST_F(EveryStepTest, SameSeedGivesTheSameTraceByteForByte) {
  const std::string path = write("every.scenario", scenarioText());
  // Each run writes to its own file and works on a copy of the settings, so neither the seed nor
  // the path carries over to the next run. With no seed given, the scenario's own `seed 11`
  // stands.
  auto traceOf = [&](const char* file, std::optional<std::uint64_t> seed) {
    app::scenario::RunSettings s = settings_;
    s.traceFile = (dir_ / file).string();
    s.seed = seed;
    app::scenario::runScenarioFile(path, s);
    return readFile(s.traceFile);
  };
  const std::string first = traceOf("a.jsonl", std::nullopt);
  const std::string second = traceOf("b.jsonl", std::nullopt);
  // Two empty traces would also be equal, so the comparison below means something only after this
  // check.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("\"kind\":\"analytics\""), std::string::npos);
  // The order is score, level, mode, while the `expect event` line in the scenario names level,
  // mode, score. That step passes whatever the order, so the order is pinned down here, along with
  // the types: 7 stays an int and 1.5 a double.
  EXPECT_NE(first.find(
                R"("parameters":[{"name":"score","type":"double","value":1.5},{"name":"level","type":"int","value":7},)"
                R"({"name":"mode","type":"string","value":"easy"}])"),
            std::string::npos)
      << "analytics parameters in the order the caller gave them";
  // This kind and the next must occur in the trace; otherwise the byte comparison would say
  // nothing about them.
  EXPECT_NE(first.find("\"kind\":\"attribution\""), std::string::npos);
  EXPECT_NE(first.find("\"kind\":\"sdk\""), std::string::npos);
  // The seed reaches the random source: another one rolls another number.
  EXPECT_NE(first, traceOf("c.jsonl", 12345));
}
