/*
 * Reads advertising identifiers from the engine settings afresh on each call. The accessors share
 * one helper, which parses the whole "ads" section, logs what the parser reports and returns the
 * parsed set by value; the accessor then keeps a single field of it. Nothing is cached here, so a
 * setting the parser objects to is warned about again on every accessor call.
 */
#include "plugin/ads/AdsIds.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/deployment/DeploymentIds.h"

namespace plugin {

namespace {

services::DeploymentIds deploymentIds(engine::Engine& engine) {
  // Stands in for an absent section, so the parser still runs on an empty object instead of a null
  // pointer being dereferenced.
  static const nlohmann::json kNoSection = nlohmann::json::object();
  const nlohmann::json* section = engine.settings().find("ads");
  services::ConfigErrors errors;
  services::DeploymentIds ids = services::DeploymentIds::fromSettings(section ? *section : kNoSection, errors);
  for (const std::string& error : errors) engine::log::warning("Settings: " + error);
  return ids;
}

}  // namespace

std::string AdsIds::SDKKey(engine::Engine& engine) { return deploymentIds(engine).appKey; }
// Tier names count from 1 and the array from 0: tier 1 reads index 0, tier 3 index 2.
std::string AdsIds::AppOpenAdTier1(engine::Engine& engine) { return deploymentIds(engine).appOpenTierIds[0]; }
std::string AdsIds::AppOpenAdTier2(engine::Engine& engine) { return deploymentIds(engine).appOpenTierIds[1]; }
std::string AdsIds::AppOpenAdTier3(engine::Engine& engine) { return deploymentIds(engine).appOpenTierIds[2]; }
std::string AdsIds::AdmobInterstitialId(engine::Engine& engine) { return deploymentIds(engine).admobInterstitialId; }
std::string AdsIds::AdmobRewardedTier1(engine::Engine& engine) { return deploymentIds(engine).admobRewardedTierIds[0]; }
std::string AdsIds::AdmobRewardedTier2(engine::Engine& engine) { return deploymentIds(engine).admobRewardedTierIds[1]; }
std::string AdsIds::AdmobRewardedTier3(engine::Engine& engine) { return deploymentIds(engine).admobRewardedTierIds[2]; }
std::string AdsIds::AdmobBannerId(engine::Engine& engine) { return deploymentIds(engine).admobBannerId; }
std::vector<std::string> AdsIds::TestDeviceIds(engine::Engine& engine) { return deploymentIds(engine).testDeviceIds; }

}  // namespace plugin
