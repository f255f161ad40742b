/*
 * Runs the start-up of the analytics services and owns the remote data table. Awake claims the
 * engine's single instance slot; Start then launches the initialisation routine and appends the
 * two device documents to the table. The routine ends by raising OnFirebaseInitialized, to which
 * scene data can bind FetchFireBase. Fetched documents come back through the listeners attached to
 * their entries. Other code reaches the manager and its table through the roles at the end, which
 * read the same slot.
 */
#include "plugin/analytics/VantleAnalysisManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "plugin/analytics/AdsSettings.h"
#include "plugin/analytics/DeviceSettingsDocument.h"
#include "plugin/analytics/DeviceSettingsManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AppServices.h"
#include "services/analytics/CrashReporting.h"
#include "services/mediation/MediationSdk.h"

namespace plugin {

ENGINE_COMPONENT(VantleAnalysisManager)

VantleAnalysisManager::Shared& VantleAnalysisManager::shared(engine::Engine& engine) {
  return engine::stateOf<Shared>(engine);
}

// Logs an error and returns null when no manager is registered, so callers have to test the
// result. The roles below read the slot without logging.
VantleAnalysisManager* VantleAnalysisManager::instance(engine::Engine& engine) {
  if (!shared(engine).Instance) {
    engine::log::error(
        "VantleAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
    return nullptr;
  }
  return shared(engine).Instance.get();
}

void VantleAnalysisManager::fields(engine::Fields& f) {
  engine::ListField table = remote_Data.listField();
  // The table is not a plain field: it is visited through a ListField whose callbacks resize and
  // visit remote_Data itself, so loading changes the real entries.
  f.visitor().list("remote_Data", table);
  f("OnFirebaseInitialized", OnFirebaseInitialized);
  f("OnRemoteConfigInitialized", OnRemoteConfigInitialized);
  f("sendAnalytics", sendAnalytics);
}

void VantleAnalysisManager::checkFields(std::vector<std::string>& problems) {
  for (std::string& p : remote_Data.declarationProblems("remote_Data")) problems.push_back(std::move(p));
}

void VantleAnalysisManager::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

void VantleAnalysisManager::operations(engine::Operations<VantleAnalysisManager>& ops) {
  ops.add("FetchFireBase", &VantleAnalysisManager::FetchFireBase);
}

ServiceHub& VantleAnalysisManager::hub() { return peer(roles::kPlatformServices); }

void VantleAnalysisManager::Awake() {
  // The first manager keeps the slot. A later one destroys its whole object, including the other
  // components on it, and returns before registering.
  if (shared(engine()).Instance && shared(engine()).Instance.get() != this) {
    engine::destroy(object());
    return;
  }
  shared(engine()).Instance = this;
}

void VantleAnalysisManager::OnDestroy() {
  // A rejected duplicate is destroyed as well, and without this test it would clear the slot of
  // the manager still in use.
  if (shared(engine()).Instance.get() == this) shared(engine()).Instance = nullptr;
}

void VantleAnalysisManager::Start() {
  startRoutine(firebaseAnalysis());
  SetupPluginRemoteData();
}

engine::Routine VantleAnalysisManager::firebaseAnalysis() {
  // The local name hides the namespace only in plain expressions. Before "::" the language looks
  // up only namespaces, types and templates, so services::AsyncPtr still works beside
  // services.analytics().
  ServiceHub& services = hub();
  // The services' calls may throw their ServiceError (as the real ones do when they are not ready).
  try {
    using Type = services::AnalyticsConsentType;
    using Status = services::AnalyticsConsentStatus;
    services.analytics().setConsent({{Type::AdStorage, Status::Granted},
                                     {Type::AnalyticsStorage, Status::Granted},
                                     {Type::AdUserData, Status::Granted},
                                     {Type::AdPersonalization, Status::Granted}});
    engine::log::info("Checking Dependencies");
    // The check is polled once per frame, so the routine waits without blocking the main thread.
    const services::AsyncPtr<services::DependencyStatus> check = services.appServices().checkAndFixDependencies();
    while (!check->isDone()) co_await engine::NextFrame{};
    // The hub lives as long as the engine, which outlives this routine.
    services.crashReporting().setCrashCollectionEnabled(true);
    // A check that did not complete has no result to read, so its state is tested before result()
    // is called.
    if (!check->isCompleted()) {
      engine::log::error("Dependency check " + std::string(services::toString(check->state())) +
                         (check->error().empty() ? "" : ": " + check->error()));
    } else if (check->result() != services::DependencyStatus::Available) {
      engine::log::info("=================> Firebase Initialization Failed =================>");
    } else {
      services.appServices().defaultInstance();
      // Set only when the dependencies are available; the other paths leave the configured value
      // as it is.
      sendAnalytics = true;
      AdConstants::DebugGreen("=================> Firebase Initialized Successfully =================>");
    }
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
  // Placed after the try block so that it is raised on success, on failure and after an exception
  // alike. A fetch bound to it therefore starts in each case, and subscribers that care about the
  // outcome have to look at sendAnalytics.
  OnFirebaseInitialized.Invoke(&object(), "OnFirebaseInitialized");
}

// Adds the two documents behind the configured entries: with eight configured and both texts
// present, they take positions 8 and 9. Without a DeviceSettingsManager on the same object, or
// without its ads settings, neither is created.
void VantleAnalysisManager::SetupPluginRemoteData() {
  auto* deviceSettings = object().getComponent<DeviceSettingsManager>();
  if (!deviceSettings || !deviceSettings->_adsSettings) return;
  AdsSettings& adsSettings = *deviceSettings->_adsSettings;

  remote_adsSettings = std::make_shared<FirebaseRemoteData>();
  remote_adsSettings->type = DataType::JSON;
  remote_adsSettings->name = remote::DeviceSettings.name;
  // The current settings, written as text, serve as the default, so readers find a usable document
  // before any fetch.
  remote_adsSettings->DefaultValue_Json = recordText(adsSettings.deviceSettings);
  remote_adsSettings->onFetched.emplace();
  remote_adsSettings->onFetched->RemoveAllListeners();
  // The lambda holds a bare this, while the entry is shared and may outlive the component. The
  // life token ends the listener with its owner.
  remote_adsSettings->onFetched->AddListener(lifeToken(),
                                             [this](FirebaseRemoteData& entry) { OnFetchAdsSettings(entry); });
  // Empty text counts as failed formatting. The entry then stays out of the table, so
  // applyRemoteValues does not reach it.
  if (remote_adsSettings->DefaultValue_Json.empty()) {
    engine::log::error("Json Devices Formatting Failed");
  } else {
    remote_Data.Add(remote_adsSettings);
    engine::log::info("Defaul Device Json Settings " + remote_adsSettings->DefaultValue_Json);
  }

  remote_LowEndDevices = std::make_shared<FirebaseRemoteData>();
  remote_LowEndDevices->type = DataType::JSON;
  remote_LowEndDevices->name = remote::LowEndDevices.name;
  remote_LowEndDevices->DefaultValue_Json = recordText(adsSettings.lowEndDevices);
  remote_LowEndDevices->onFetched.emplace();
  remote_LowEndDevices->onFetched->AddListener(
      lifeToken(), [this](FirebaseRemoteData& entry) { OnFetchLowEndDevicesSettings(entry); });
  if (remote_LowEndDevices->DefaultValue_Json.empty()) {
    engine::log::error("Json Low End Formatting Failed");
  } else {
    remote_Data.Add(remote_LowEndDevices);
    engine::log::info("Defaul Low End Json Settings " + remote_LowEndDevices->DefaultValue_Json);
  }
}

void VantleAnalysisManager::OnFetchAdsSettings(FirebaseRemoteData& entry) {
  engine::log::info(AdConstants::Colorize("Android Ads Settings Fetched Sucessfully Data: " + entry.DefaultValue_Json,
                                          "Green", true));
  // Looked up again at each fetch, as the component may be gone by then. Only the text is handed
  // over here; nothing is parsed.
  if (auto* deviceSettings = object().getComponent<DeviceSettingsManager>())
    deviceSettings->deviceSettingsJson = entry.DefaultValue_Json;
}

// Only logs: the fetched text is already in the entry, which remote_LowEndDevices shares with the
// table.
void VantleAnalysisManager::OnFetchLowEndDevicesSettings(FirebaseRemoteData& entry) {
  engine::log::info(AdConstants::Colorize(
      "Low End Devices Ads Settings Fetched Sucessfully Data: " + entry.DefaultValue_Json, "Green", true));
}

// Passes the pause state on to the mediation service unchanged, for pausing and resuming alike.
void VantleAnalysisManager::OnApplicationPause(bool paused) { hub().mediation().onApplicationPause(paused); }

namespace roles {
const engine::Role<VantleAnalysisManager> kAnalytics{
    "the analytics manager", [](engine::Engine& e) { return VantleAnalysisManager::shared(e).Instance.get(); }};
// Yields null while no manager is registered. The table is a member of the manager, so the pointer
// must not be kept beyond the manager's life.
const engine::Role<RemoteDataList> kRemoteTable{"the remote table", [](engine::Engine& e) -> RemoteDataList* {
                                                  VantleAnalysisManager* manager =
                                                      VantleAnalysisManager::shared(e).Instance.get();
                                                  return manager ? &manager->remote_Data : nullptr;
                                                }};
}  // namespace roles

}  // namespace plugin
