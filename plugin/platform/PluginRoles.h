#pragma once
// The roles the plugin fills for the components that need them (engine/core/Roles.h). Each is
// defined beside what fills it, with the one lookup that finds it in an engine.
#include "engine/core/Roles.h"

namespace plugin::roles {

extern const engine::Role kPlatformServices;  // the service hub (ServiceHub::find)
extern const engine::Role kAdController;      // the live ad controller (AdController.instance)
extern const engine::Role kRemoteTable;       // the analysis manager's remote table (VantleAnalysisManager.instance)

}  // namespace plugin::roles
