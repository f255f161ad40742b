#pragma once
// A headless engine (virtual clock, in-memory store, the shipped settings) with the platform-service
// sandboxes, and the ad plugin's object built on demand: the analysis manager holding a remote data
// table of eight entries (the interstitial cooldown at position 7) and the ad controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "plugin/ads/AdController.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"
#include "services/mediation/SandboxMediationSdk.h"

namespace adstest {

// What the game would hear from the controller's events, in order.
struct EventRecorder {
  std::vector<std::string> seen;
  explicit EventRecorder(engine::Engine& eng) {
    using plugin::AdController;
    AdController::shared(eng).gaveRewardMethod.subscribe([this] { seen.push_back("gaveReward"); });
    AdController::shared(eng).cancelRewardedAdMethod.subscribe([this] { seen.push_back("cancelReward"); });
    AdController::shared(eng).noRewardedVideoMethod.subscribe([this] { seen.push_back("noRewardedVideo"); });
    AdController::shared(eng).updateGameSoundMethod.subscribe(
        [this](bool on) { seen.push_back(on ? "sound:on" : "sound:off"); });
  }
  int count(const std::string& name) const { return static_cast<int>(std::count(seen.begin(), seen.end(), name)); }
};

inline engine::EngineOptions headlessOptions(std::string storeFile = {}) {
  engine::EngineOptions options;
  options.virtualClock = true;
  options.frameRate = 60.0;
  options.storeFile = std::move(storeFile);
  options.settingsDefaults = std::string(LONGARM_SOURCE_DIR) + "/content/settings";
  return options;
}

class AdsTest : public testing::Test {
 protected:
  AdsTest() {
    engine::log::setConsoleEnabled(false);
    // Short adverts: the interstitial closes itself 1 s after it appears, the rewarded video pays
    // (by default) at 1 s and closes itself at 2 s.
    sdk.interstitialSettings().countdownSeconds = 0.5;
    sdk.interstitialSettings().autoCloseSeconds = 1.0;
    sdk.rewardedSettings().countdownSeconds = 1.0;
    sdk.rewardedSettings().autoCloseSeconds = 2.0;
  }

  // Builds the plugin object; `configure` sets scene settings before the controller's creation.
  plugin::AdController& startController(int cooldownSeconds = 0,
                                        const std::function<void(plugin::AdController&)>& configure = {}) {
    engine::Object& holder = eng.world().createObject("AdPlugin");
    holder.setActive(false);
    analytics = &holder.addComponent<plugin::VantleAnalysisManager>();
    for (int i = 0; i < 8; ++i) analytics->remote_Data.Add(plugin::FirebaseRemoteData{});
    analytics->remote_Data[7].DefaultValue_Number = cooldownSeconds;
    auto& controller = holder.addComponent<plugin::AdController>();
    if (configure) configure(controller);
    holder.setActive(true);
    return controller;
  }
  // Time for the SDK to start and load its first interstitial and rewarded video.
  void untilReady() { run(1.5); }
  void run(double seconds) { eng.runSeconds(seconds); }

  std::vector<std::string> sdkCalls() const { return hub.context().log.names("mediation", services::CallKind::Call); }
  int sdkCallCount(const std::string& name) const {
    const auto calls = sdkCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  // Real times at which the controller made a call or the SDK raised a callback of that name.
  std::vector<double> times(const std::string& name, services::CallKind kind) const {
    std::vector<double> out;
    for (const services::CallRecord& r : hub.context().log.find("mediation", kind))
      if (r.name == name) out.push_back(r.time);
    return out;
  }
  // Seconds from each failure callback to the load call that follows it; the expected back-off of
  // consecutive failures is 2, 4, 8, 16, 32, 64, 64 s.
  void expectBackOff(const std::string& loadCall, const std::string& failureCallback) const {
    const std::vector<double> loads = times(loadCall, services::CallKind::Call);
    const std::vector<double> failures = times(failureCallback, services::CallKind::Callback);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(failures.size(), 7u);
    ASSERT_GE(loads.size(), 8u);
    for (std::size_t i = 0; i < 7; ++i)
      EXPECT_NEAR(loads[i + 1] - failures[i], expected[i], 0.05) << loadCall << " after failure " << i + 1;
  }
  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> out;
    for (const services::CallRecord& r : hub.context().log.find("analytics", services::CallKind::Call))
      if (r.name == "logEvent") out.push_back(r.args.value("event", ""));
    return out;
  }
  // Index of the first log line with exactly this text after `from`, or -1.
  int lineIndex(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(logs.lines().size()); ++i)
      if (logs.lines()[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
  }
  double realNow() { return eng.time().realtimeSinceStartupPrecise(); }

  engine::LogCapture logs;
  engine::Engine eng{headlessOptions()};
  plugin::ServiceHub& hub = eng.addSystem<plugin::ServiceHub>(eng);
  services::SandboxMediationSdk& sdk = hub.sandboxMediation();
  EventRecorder events{eng};
  plugin::VantleAnalysisManager* analytics = nullptr;
};

}  // namespace adstest
