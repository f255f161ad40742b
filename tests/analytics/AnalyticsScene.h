#pragma once
// A headless run at 60 frames per second with the platform-service sandboxes and the ad plugin's
// persistent object built in code: ad controller, device settings, analysis manager with an
// eight-entry remote table, session manager. Statics are reset around every test; the console is off
// and every log line is captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "plugin/ads/AdController.h"
#include "plugin/analytics/AdsSettings.h"
#include "plugin/analytics/DeviceSettingsManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/analytics/VantleSessionAnalyticsManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/CallLog.h"
#include "services/core/SandboxContext.h"
#include "services/device/SandboxDeviceInfo.h"
#include "services/remote/SandboxRemoteConfig.h"

namespace analytics_test {

using Type = plugin::FirebaseRemoteData::DataType;

// Records what bound calls of remote entries deliver (operations by name taking the value).
class RemoteSwitchRecorder : public engine::Component {
 public:
  std::vector<std::string> received;
  void number(int n) { received.push_back("number " + std::to_string(n)); }
  void truth(bool b) { received.push_back(std::string("truth ") + (b ? "true" : "false")); }
  void text(const std::string& t) { received.push_back("text " + t); }
  void fetchStarted() { received.push_back("initialized"); }
  void configDone() { received.push_back("config"); }
  static void operations(engine::Operations<RemoteSwitchRecorder>& ops) {
    ops.add("number", &RemoteSwitchRecorder::number);
    ops.add("truth", &RemoteSwitchRecorder::truth);
    ops.add("text", &RemoteSwitchRecorder::text);
    ops.add("fetchStarted", &RemoteSwitchRecorder::fetchStarted);
    ops.add("configDone", &RemoteSwitchRecorder::configDone);
  }
};

struct PluginSetup {
  bool adController = true;
  bool deviceSettings = true;
  bool analysis = true;
  bool session = false;
  // OnFirebaseInitialized starts the fetch, as the shipped scene does.
  bool fetchOnInitialized = true;
};

// Values as the remote server would hand them over, in order.
inline services::ConfigValues serverValues(std::vector<std::pair<std::string, std::string>> pairs) {
  services::ConfigValues values;
  for (auto& [k, v] : pairs) values.emplace_back(k, services::ConfigValue(v, services::ConfigValueSource::Remote));
  return values;
}

inline plugin::FirebaseRemoteData entry(const std::string& name, Type type, int number = 0, bool truth = false) {
  plugin::FirebaseRemoteData e;
  e.name = name;
  e.type = type;
  e.DefaultValue_Number = number;
  e.DefaultValue_Boolean = truth;
  e.onFetched.emplace();
  return e;
}

class AnalyticsScene : public testing::Test {
 protected:
  AnalyticsScene() {
    engine::log::setConsoleEnabled(false);
    context().wallEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    adsSettingsTemplate(defaultDeviceSettings());
  }

  // A prepared-settings template as the content template would give it.
  void adsSettingsTemplate(const plugin::DeviceSettings& settings) {
    auto root = std::make_unique<engine::Object>(eng, "AdsSettings");
    root->addComponent<plugin::AdsSettings>().deviceSettings = settings;
    eng.templates().add("analytics/ads_settings", std::move(root));
  }

  static plugin::DeviceSettings defaultDeviceSettings() {
    plugin::DeviceSettings s;
    plugin::AndroidDevice ten;
    ten.os = plugin::AndroidOS::Android_10;
    s.androidSettings = {ten};
    s.allDevicesSettings.AdDelay = 30;
    s.allDevicesSettings.banner = s.allDevicesSettings.interstitialAd = s.allDevicesSettings.RewardedAd = true;
    return s;
  }

  // The eight configured entries of the shipped table (content/scenes/Start.json), with a recorder bound to 1, 5 and 7.
  void configureTable(plugin::VantleAnalysisManager& m) {
    m.remote_Data.Add(entry("interstitial_after_level", Type::BOOLEAN, 0, true));
    m.remote_Data.Add(entry("banner_enabled", Type::BOOLEAN, 0, true)).onFetched->calls = {bound("truth")};
    m.remote_Data.Add(entry("app_open", Type::BOOLEAN, 0, true));
    m.remote_Data.Add(entry("interstitial_level", Type::NUMBER, 3));
    m.remote_Data.Add(entry("loop_no", Type::NUMBER, 1));
    m.remote_Data.Add(entry("banner_loop", Type::NUMBER, 4)).onFetched->calls = {bound("number")};
    m.remote_Data.Add(entry("rewarded_skip", Type::BOOLEAN, 0, true));
    m.remote_Data.Add(entry("interstitial_cooldown", Type::NUMBER, 30)).onFetched->calls = {bound("number")};
  }

  plugin::BoundCall bound(const std::string& operation) {
    return plugin::BoundCall{engine::Ref<engine::Object>(recorderObject), "RemoteSwitchRecorder", operation};
  }

  // Builds the plugin object inactive, configures it, then activates it: creation runs then.
  void build(PluginSetup setup = {}) {
    recorderObject = &eng.world().createObject("Recorder");
    recorder = &recorderObject->addComponent<RemoteSwitchRecorder>();
    pluginObject = &eng.world().createObject("Plugin");
    pluginObject->setActive(false);
    if (setup.deviceSettings) {
      auto& d = pluginObject->addComponent<plugin::DeviceSettingsManager>();
      d._adsSettingsPrefab = eng.templates().find("analytics/ads_settings")->getComponent<plugin::AdsSettings>();
      deviceSettings = &d;
    }
    if (setup.adController) pluginObject->addComponent<plugin::AdController>();
    if (setup.analysis) {
      auto& m = pluginObject->addComponent<plugin::VantleAnalysisManager>();
      configureTable(m);
      if (setup.fetchOnInitialized) m.OnFirebaseInitialized.calls = {{{}, "VantleAnalysisManager", "FetchFireBase"}};
      m.OnRemoteConfigInitialized.calls = {bound("configDone")};
      analysis = &m;
    }
    if (setup.session) session = &pluginObject->addComponent<plugin::VantleSessionAnalyticsManager>();
    pluginObject->setActive(true);
  }

  void seconds(double s) { eng.runSeconds(s); }
  services::SandboxContext& context() { return hub.context(); }
  std::vector<services::CallRecord> calls(const std::string& service) const {
    return hub.context().log.find(service, services::CallKind::Call);
  }
  std::vector<services::CallRecord> calls(const std::string& service, const std::string& name) const {
    std::vector<services::CallRecord> out;
    for (const auto& r : calls(service))
      if (r.name == name) out.push_back(r);
    return out;
  }
  // Analytics events logged, by name.
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    for (const auto& r : calls("analytics", "logEvent")) names.push_back(r.args.at("event").get<std::string>());
    return names;
  }
  // Index of the first log line that is `text`, or -1.
  int lineIndex(const std::string& text) const {
    for (std::size_t i = 0; i < logs.lines().size(); ++i)
      if (logs.lines()[i].text == text) return static_cast<int>(i);
    return -1;
  }

  engine::Engine eng{options()};
  static engine::EngineOptions options() {
    engine::EngineOptions o;
    o.frameRate = 60.0;
    return o;
  }
  plugin::ServiceHub& hub = eng.addSystem<::plugin::ServiceHub>(eng);
  engine::LogCapture logs;
  engine::Object* pluginObject = nullptr;
  engine::Object* recorderObject = nullptr;
  RemoteSwitchRecorder* recorder = nullptr;
  plugin::DeviceSettingsManager* deviceSettings = nullptr;
  plugin::VantleAnalysisManager* analysis = nullptr;
  plugin::VantleSessionAnalyticsManager* session = nullptr;
};

}  // namespace analytics_test
