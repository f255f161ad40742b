/*
 * Gives scenario scripts small operations that each set off one effect in the engine or in a
 * plugin service. Operations for services fetch their backend through `hub` on each call, while
 * the log, time scale, random and scene ones go straight to the engine or its log. The component
 * keeps no state of its own between calls.
 */
#include "ScenarioProbe.h"

#include <fmt/format.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/platform/ServiceHub.h"
#include "services/analytics/Analytics.h"
#include "services/attribution/Attribution.h"
#include "services/haptics/Haptics.h"
#include "services/mediation/MediationSdk.h"

namespace scenario_test {

ENGINE_COMPONENT(ScenarioProbe)

namespace {
// The engine must already have a ServiceHub, because the pointer from `find` is dereferenced as it
// comes.
plugin::ServiceHub& hub(engine::Component& c) { return *plugin::ServiceHub::find(c.engine()); }
}  // namespace

void ScenarioProbe::Say(const std::string& line) { engine::log::info(line); }

void ScenarioProbe::Event(const std::string& name) {
  // Not in name order: the trace must keep the order given.
  hub(*this).analytics().logEvent(name, {{"score", 1.5}, {"level", std::int64_t{7}}, {"mode", std::string("easy")}});
}

void ScenarioProbe::Attribute(const std::string& name) {
  hub(*this).attribution().sendEvent(name, {{"seconds", "60"}});
}

void ScenarioProbe::Pulse() { hub(*this).haptics().pop(); }

void ScenarioProbe::SlowDown(float scale) { engine().time().setTimeScale(scale); }

void ScenarioProbe::Roll() { engine::log::info(fmt::format("rolled {}", engine().random().range(0, 1000000))); }

void ScenarioProbe::StartMediation() { hub(*this).mediation().init("probe0001"); }

void ScenarioProbe::LoadInterstitial() { hub(*this).mediation().loadInterstitial(); }

void ScenarioProbe::ShowInterstitial() { hub(*this).mediation().showInterstitial(); }

void ScenarioProbe::LoadBanner() {
  // Display is asked for straight after the load starts, without waiting for a loaded callback.
  services::MediationSdk& sdk = hub(*this).mediation();
  sdk.loadBanner(services::MediationBannerSize::standard(), services::MediationBannerPosition::Bottom);
  sdk.displayBanner();
}

void ScenarioProbe::LoadScene(const std::string& name) { engine().scenes().load(name); }

}  // namespace scenario_test
