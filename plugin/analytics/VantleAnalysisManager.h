#pragma once
// The analytics and remote-configuration manager on the ad plugin's persistent object: it owns the
// remote data table, starts the analytics and crash-reporting services, fetches the remote values
// into the table, and turns advert shows and paid impressions into analytics and attribution calls.
//
//   VantleAnalysisManager* m = VantleAnalysisManager::instance(engine());   // logs when there is none
//   bool bannerOn = m->remote_Data.value(remote::Banner);   // docs/remote-config.md
//
// Timing: every service callback it handles runs on the main thread in the services' pump phase;
// the start-up routine resumes in the routine phase of the frame after its dependency check ended.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "plugin/analytics/FirebaseRemoteData.h"
#include "plugin/analytics/RemoteDataList.h"
#include "plugin/analytics/SceneEvent.h"
#include "plugin/constants/AdTypes.h"
#include "services/core/Event.h"
#include "services/remote/RemoteConfig.h"

namespace services {
struct MediationImpressionData;
struct ResponseInfo;
struct AdValue;
template <typename T>
class Async;
struct Done;
}  // namespace services

namespace plugin {

class ServiceHub;

class VantleAnalysisManager : public engine::Component {
 public:
  using FirebaseRemoteData = plugin::FirebaseRemoteData;
  using RemoteEvent = plugin::RemoteEvent;
  using DataType = FirebaseRemoteData::DataType;

  // --- remote data table ---
  RemoteDataList remote_Data;
  std::shared_ptr<FirebaseRemoteData> remote_adsSettings;    // "Device_Settings", made at start
  std::shared_ptr<FirebaseRemoteData> remote_LowEndDevices;  // "LowEndDevices", made at start
  // What the managers of one engine share, made when the engine first asks and gone with it.
  struct Shared {
    engine::Ref<VantleAnalysisManager> Instance;
    // Raised with every value of a fetch that was written into the table without error; the ad
    // controller takes them from here (`OnFirebaseCompleteFetching`).
    services::Event<const services::ConfigValues&> remoteValuesApplied;
    std::string RemoveAdsPriceString = "GET";
    std::string PremiumPriceString = "GET";
  };
  static Shared& shared(engine::Engine& engine);
  // The live manager; logs an error and returns null when there is none.
  static VantleAnalysisManager* instance(engine::Engine& engine);

  // --- remote configuration ---
  SceneEvent OnFirebaseInitialized;      // after the service start-up, whatever its outcome
  SceneEvent OnRemoteConfigInitialized;  // after a fetch that succeeded (values applied) or failed
  bool sendAnalytics = true;             // gate of every analytics event of the plugin

  // Starts a fetch; nothing in the code calls it (scene data binds it, e.g. to OnFirebaseInitialized).
  void FetchFireBase();
  void OnFetchAdsSettings(FirebaseRemoteData& entry);
  void OnFetchLowEndDevicesSettings(FirebaseRemoteData& entry);

  // --- advert analytics ---
  void AdAnalysis(AdType adType);
  void AdAnalysis(BannerAdTypes adType);
  // One mediation impression: an "ad_impression" event and an attribution report.
  void PaidAdAnalytics(const services::MediationImpressionData& impressionData);
  // One AdMob paid event, batched per format under "tROAS" + adFormat until 0.01 is reached.
  // Either pointer may be null (the SDK gave none): then nothing happens.
  void PaidAdAnalytics(const std::string& adFormat, const services::ResponseInfo* responseInfo,
                       const services::AdValue* adValue);

  // --- moments ---
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void fields(engine::Fields& f) override;
  void checkFields(std::vector<std::string>& problems) override;
  static void operations(engine::Operations<VantleAnalysisManager>& ops);
  // The platform services: analytics, crash reports, remote configuration, attribution.
  static void roles(engine::Roles& needs);

 private:
  engine::Routine firebaseAnalysis();
  void SetupPluginRemoteData();
  void FetchDataAsync();
  void FetchComplete(const services::Async<services::Done>& fetchTask);
  void OnRemoteDataFetched();
  void AdAnalysis(const std::string& adType);
  std::string getAdValue(const std::string& adFormat);
  void setAdValue(const std::string& adFormat, const std::string& value);
  // The platform services (a declared role, checked when the scene starts).
  ServiceHub& hub();
};

}  // namespace plugin
