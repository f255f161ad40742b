// The consent scene: SDK start, consent update, form load and show once per installation, consent
// handed on, and always the next scene in build order.
#include "AdmobFixture.h"
#include "engine/core/Scenes.h"
#include "plugin/consent/AppTrackingTransparencyExample.h"
#include "plugin/consent/GoogleAppTracking.h"
#include "plugin/consent/GoogleAppTrackingConstants.h"
#include "services/admob/SandboxConsent.h"

namespace adstest {
namespace {

using plugin::GpAppTrackingg::GoogleAppTracking;
using plugin::GpAppTrackingg::GoogleAppTrackingConstants;
using services::ConsentFormOutcome;
using services::ConsentStatus;
using services::ConsentUpdateOutcome;

// Anything a test presets in the store or in the sandboxes has to be in place before launch(),
// because the component wakes inside that call and starts its flow there.
class ConsentScene : public AdmobTest {
 protected:
  ConsentScene() { consent.setAutoCloseSeconds(0.5); }

  // Builds the consent scene (build index 0) with `configure` applied before the component wakes.
  void launch(const std::function<void(GoogleAppTracking&)>& configure = {}) {
    // The builder keeps its own copy of `configure`, so the scene registry can run it later
    // without depending on the caller's argument, which is often a temporary.
    eng.scenes().registerScene("Consent", [configure](engine::Engine& e) {
      engine::Object& o = e.world().createObject("Consent");
      // The object stays inactive while the component is added, so `configure` can change fields
      // first. On an active object the component would wake with its default values.
      o.setActive(false);
      auto& tracking = o.addComponent<GoogleAppTracking>();
      if (configure) configure(tracking);
      o.setActive(true);
    });
    // An empty scene is enough here, since the tests ask just for the name of the active scene.
    eng.scenes().registerScene("Start", [](engine::Engine&) {});
    eng.scenes().setBuildOrder({"Consent", "Start"});
    // Index 0 is "Consent" in the build order above. Applying the pending load here makes the
    // switch happen before launch() returns, so a test can check the first log lines without
    // running the clock.
    eng.scenes().load(0);
    eng.scenes().applyPendingLoad();
  }
  std::vector<std::string> consentCalls() const { return hub.context().log.names("consent", services::CallKind::Call); }
  // Scans the whole mediation log for two separate calls, in either order: setConsent with true,
  // and setMetaData with do_not_sell as the text "false". One match of each is enough, and later
  // calls do not reset the result.
  bool mediationConsentHandedOn() const {
    bool consent = false, doNotSell = false;
    for (const services::CallRecord& r : hub.context().log.find("mediation", services::CallKind::Call)) {
      consent = consent || (r.name == "setConsent" && r.args.value("consent", false));
      doNotSell = doNotSell || (r.name == "setMetaData" && r.args.value("key", "") == "do_not_sell" &&
                                r.args.value("value", "") == "false");
    }
    return consent && doNotSell;
  }
  bool onStartScene() { return eng.scenes().activeScene() == "Start"; }

  services::SandboxConsent& consent = hub.sandboxConsent();
};

// One path through the flow: what to preset, whether the player is asked, and the calls, error
// line and stored key expected afterwards.
struct FlowCase {
  const char* name;
  std::function<void(engine::Engine&, services::SandboxConsent&, services::SandboxMobileAds&)> setUp;
  bool asks;  // shouldShowAppTracking
  std::vector<std::string> consentCalls;
  const char* errorLine;  // none: no error
  // -1 means the key was not written, as that is the fallback passed to getInt when the test reads
  // it back.
  int consentKey;
};

class ConsentFlow : public ConsentScene, public testing::WithParamInterface<FlowCase> {};

TEST_P(ConsentFlow, EveryPathEndsInTheNextSceneWithTheMediationConsentSet) {
  const FlowCase& c = GetParam();
  // The default case has no setUp, and calling an empty std::function would throw.
  if (c.setUp) c.setUp(eng, consent, admob);
  launch([&c](GoogleAppTracking& t) { t.shouldShowAppTracking = c.asks; });
  // Checked before any time runs: the SDK start is logged during launch itself, also when the
  // player is not to be asked.
  EXPECT_GE(lineIndex("Google Mobile Ads Initializing."), 0);
  // Long enough for the half-second SDK start, the consent steps and the form, which closes itself
  // after 0.5 s.
  run(4.0);
  EXPECT_TRUE(onStartScene());
  EXPECT_TRUE(mediationConsentHandedOn());
  // Compares the complete list, so an extra, absent or reordered consent call fails the case.
  EXPECT_EQ(consentCalls(), c.consentCalls);
  if (c.errorLine) {
    EXPECT_GE(lineIndex(c.errorLine), 0) << c.errorLine;
  }
  // In a case that expects an error line this check passes for every line; in the others any line
  // at error level fails and its text is printed.
  for (const auto& line : logs.lines()) EXPECT_TRUE(c.errorLine || line.level != engine::LogLevel::Error) << line.text;
  EXPECT_EQ(eng.store().getInt("GoogleAppTracking", -1), c.consentKey);
}

const std::vector<std::string> kWholeFlow{"update", "consentStatus", "loadForm", "showForm"};
const std::vector<std::string> kUpToForm{"update", "consentStatus", "loadForm"};

// Key 1 is expected in two cases: the first launch, where the flow writes it, and the completed
// form, where setUp did. Every failing path leaves it unwritten, yet still has to reach the next
// scene with the mediation consent set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFlow,
    testing::Values(
        FlowCase{"FirstLaunchShowsTheForm", {}, true, kWholeFlow, nullptr, 1},
        FlowCase{"FormCompletedBefore",
                 [](engine::Engine& e, auto&, auto&) { e.store().setInt("GoogleAppTracking", 1); },
                 true,
                 {},
                 nullptr,
                 1},
        FlowCase{"NotAsking", {}, false, {}, nullptr, -1},
        FlowCase{"NotRequiredStillTriesTheForm",
                 [](engine::Engine&, services::SandboxConsent& s, auto&) {
                   // The update itself succeeds here, so the flow goes on to loadForm despite
                   // NotRequired. Loading is what fails, which is why showForm is absent from the
                   // expected calls.
                   s.updateOutcomes().push(ConsentUpdateOutcome{ConsentStatus::NotRequired, std::nullopt});
                 },
                 true, kUpToForm, "Failed to load consent form with error: No form is available.", -1},
        FlowCase{"UpdateFails",
                 [](engine::Engine&, services::SandboxConsent& s, auto&) {
                   s.updateOutcomes().push(ConsentUpdateOutcome{ConsentStatus::Unknown, std::string("offline")});
                 },
                 true,
                 {"update"},
                 "Failed to update consent information with error: offline",
                 -1},
        FlowCase{"ShowFails",
                 [](engine::Engine&, services::SandboxConsent& s, auto&) {
                   // The failure comes after showForm was called, so the call list equals that of
                   // a success. The unwritten key is what tells the two apart.
                   s.formShowOutcomes().push(ConsentFormOutcome{ConsentFormOutcome::Kind::Error, std::string("busy")});
                 },
                 true, kWholeFlow, "Failed to show consent form with error: busy", -1},
        FlowCase{"SdkStartWithoutStatus",
                 [](engine::Engine&, auto&, services::SandboxMobileAds& a) {
                   a.initializationOutcomes().push(services::AdmobInitOutcome::NoStatus);
                 },
                 true,
                 {},
                 "Google Mobile Ads initialization failed.",
                 -1}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentScene, ACompletedFormGrantsEveryConsentTypeInOrderAndIsRemembered) {
  launch();
  run(4.0);
  const std::vector<services::CallRecord> granted = hub.context().log.find("analytics", services::CallKind::Call);
  // Must stop the test on a mismatch, because front() below needs an element. All four consent
  // types are expected in this single call.
  ASSERT_EQ(granted.size(), 1u);
  std::vector<std::string> types;
  for (const auto& entry : granted.front().args.at("consent")) {
    EXPECT_EQ(entry.at("status"), "granted");
    types.push_back(entry.at("type"));
  }
  EXPECT_EQ(types, (std::vector<std::string>{"adUserData", "analyticsStorage", "adPersonalization", "adStorage"}));
  EXPECT_TRUE(GoogleAppTrackingConstants::hasShownGpAppTrackiing(eng));
  EXPECT_GE(lineIndex("Adapter SandboxAdapter is Ready"), 0);
  EXPECT_GE(lineIndex("Consent information updated to Required. You may load the consent form."), 0);
}

TEST_F(ConsentScene, ASecondLaunchAfterACompletedFormMovesOnRightAfterTheSdkStarts) {
  eng.store().setInt("GoogleAppTracking", 1);
  launch();
  // 0.4 s and then 0.6 s in total lie on either side of the 0.5 s start, which shows that the
  // scene waits for the SDK and for nothing after it.
  run(0.4);
  EXPECT_FALSE(onStartScene());
  run(0.2);  // the SDK's start completes half a second in
  EXPECT_TRUE(onStartScene());
  EXPECT_TRUE(consentCalls().empty());
}

TEST_F(ConsentScene, AnAlreadyStartedComponentMovesOnAtOnce) {
  // Set before the component wakes, so it skips the SDK start. The scene therefore changes within
  // 0.05 s instead of after half a second.
  launch([](GoogleAppTracking& t) { t.isInitialized = true; });
  run(0.05);
  EXPECT_TRUE(onStartScene());
  EXPECT_EQ(admobCallCount("initialize"), 0);
}

TEST_F(ConsentScene, TheTrackingExampleReportsTheAnswerUnderTheAppVersion) {
  engine::Object& o = eng.world().createObject("Example");
  auto& example = o.addComponent<plugin::AppTrackingTransparencyExample>();
  example.appTracking("Authorized");
  const std::vector<services::CallRecord> calls = hub.context().log.find("engineAnalytics", services::CallKind::Call);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().args.value("event", ""), "AppTracking");
  // The app version, "1.0" here, is the key of the event data and the answer is its value.
  EXPECT_EQ(calls.front().args.at("data").at("1.0"), "Authorized");
}

}  // namespace
}  // namespace adstest
