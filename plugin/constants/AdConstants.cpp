/*
 * Reads and writes the persisted ad flags through small records that pair a store key with its
 * default, and derives the yes-or-no answers from them. Removing ads or recording a rating also
 * raises bannerRemovalRequested on the per-engine object. The network and garbage-collection
 * helpers reach their services through ServiceHub and fall back to false or to doing nothing when
 * there is none.
 */
#include "plugin/constants/AdConstants.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/gc/GarbageCollector.h"
#include "services/network/Reachability.h"

namespace plugin {

namespace {

// The persisted ad flags and what a missing one reads as.
struct Flag {
  engine::StoreKey<int> key;
  int absent;
};
// The getters compare with 1, so on a fresh store the ad, rating and CP_Menu flags read as on,
// while the session count begins at 0.
constexpr Flag kAdsKey{keys::ADS_KEY, 1};
constexpr Flag kRateKey{keys::RATE_KEY, 1};
constexpr Flag kGameSession{keys::GameSession, 0};
constexpr Flag kCrossPromotionMenu{keys::CP_Menu, 1};

int read(engine::Engine& engine, const Flag& flag) { return engine::read(engine.store(), flag.key, flag.absent); }
void write(engine::Engine& engine, const Flag& flag, int value) { engine::write(engine.store(), flag.key, value); }

// Returns null after logging a warning, so callers must test the result; what is the calling
// method's name for that warning.
ServiceHub* servicesOf(engine::Engine& engine, const char* what) {
  ServiceHub* hub = ServiceHub::find(engine);
  if (!hub) engine::log::warning(std::string("AdConstants.") + what + ": no platform services in this run");
  return hub;
}

}  // namespace

AdConstants& AdConstants::of(engine::Engine& engine) { return engine::stateOf<AdConstants>(engine); }

bool AdConstants::shouldDisplayAds(engine::Engine& engine) { return read(engine, kAdsKey) == 1; }

void AdConstants::disableAds(engine::Engine& engine) {
  // Stored and flushed before the event is raised, so a listener that asks shouldDisplayAds
  // already gets false.
  write(engine, kAdsKey, 0);
  engine.store().flush(engine::Store::Wait::Briefly);
  of(engine).bannerRemovalRequested.raise();
}

void AdConstants::EnableAds(engine::Engine& engine) {
  // Raises no event, so a banner taken down by disableAds is not brought back from here.
  write(engine, kAdsKey, 1);
  engine.store().flush(engine::Store::Wait::Briefly);
}

int AdConstants::getGameSession(engine::Engine& engine) { return read(engine, kGameSession); }

void AdConstants::CountGameSession(engine::Engine& engine) {
  write(engine, kGameSession, read(engine, kGameSession) + 1);
}

bool AdConstants::CanShowFirstAppOpen(engine::Engine& engine) {
  const int session = getGameSession(engine);
  // The plugin's remainder rule: x mod 0 is x and x mod -1 is 0, so no divisor can trap.
  const int every = of(engine).firstAppOpenSession;
  // With the initial divisor 2, sessions 0, 2 and 4 pass while 1 and 3 do not. A divisor of -1
  // lets every session pass; it is handled apart because the smallest int modulo -1 overflows.
  int remainder = session;
  if (every == -1)
    remainder = 0;
  else if (every != 0)
    remainder = session % every;
  return remainder == 0;
}

bool AdConstants::shouldDisplayRateMenu(engine::Engine& engine) { return read(engine, kRateKey) == 1; }

void AdConstants::userHasRatedApp(engine::Engine& engine) {
  // Only the rating flag changes; shouldDisplayAds answers as before, although the banner event is
  // raised here too.
  write(engine, kRateKey, 0);
  engine.store().flush(engine::Store::Wait::Briefly);
  of(engine).bannerRemovalRequested.raise();
}

bool AdConstants::shouldDisplayCPMenu(engine::Engine& engine) { return read(engine, kCrossPromotionMenu) == 1; }

bool AdConstants::GetInternetStatus(engine::Engine& engine) { return isInternetReachable(engine); }

bool AdConstants::isInternetReachable(engine::Engine& engine) {
  ServiceHub* hub = servicesOf(engine, "isInternetReachable");
  if (!hub) return false;
  const services::NetworkReachability state = hub->reachability().reachability();
  return state == services::NetworkReachability::ReachableViaCarrierDataNetwork ||
         state == services::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
  // Bold is opened inside the colour and closed before it, so the tags nest properly. The text
  // goes in unchanged, so any tags it contains remain tags.
  std::string out = "<color=" + color + ">";
  if (bold) out += "<b>";
  out += text;
  if (bold) out += "</b>";
  return out + "</color>";
}

void AdConstants::DebugGreen(const std::string& message) { engine::log::info("<color=green>" + message + "</color>"); }

void AdConstants::EnableGC(engine::Engine& engine) {
  ServiceHub* hub = servicesOf(engine, "EnableGC");
  if (!hub) return;
  hub->gc().setAutomaticCollection(true);
  hub->gc().collect();
}

}  // namespace plugin
