#pragma once
// The roles the plugin fills for the components that need them (engine/core/Roles.h). Each is
// defined beside what fills it, with the one lookup that finds it in an engine; a component names
// the ones it needs in its `roles` and reads them with `peer(roles::kAdController)`.
#include "engine/core/Roles.h"

namespace plugin {

class ServiceHub;
class AdController;
class VantleAnalysisManager;
class RemoteDataList;
class ThreeTierManager;

namespace roles {

extern const engine::Role<ServiceHub> kPlatformServices;  // the service hub (ServiceHub::find)
extern const engine::Role<AdController> kAdController;    // the live ad controller (AdController.instance)
extern const engine::Role<VantleAnalysisManager>
    kAnalytics;                                           // the live analysis manager (VantleAnalysisManager.Instance)
extern const engine::Role<RemoteDataList> kRemoteTable;   // that manager's remote table
extern const engine::Role<ThreeTierManager> kAdmobTiers;  // the live AdMob tier manager (ThreeTierManager.Instance)

}  // namespace roles

}  // namespace plugin
