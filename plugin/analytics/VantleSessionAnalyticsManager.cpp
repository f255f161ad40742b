/*
 * Start launches one coroutine that counts real seconds and compares the count with a table of
 * twelve thresholds. When a switched-on threshold matches, the coroutine hands its name to
 * SendAnalytics, stores the minutes and raises the matching event in the per-engine Shared state,
 * where Awake has also registered this component. If there is no analysis manager when the count
 * begins, the coroutine ends and no threshold is tested.
 */
#include "plugin/analytics/VantleSessionAnalyticsManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/analytics/Analytics.h"
#include "services/attribution/Attribution.h"

namespace plugin {

ENGINE_COMPONENT(VantleSessionAnalyticsManager)

void VantleSessionAnalyticsManager::roles(engine::Roles& needs) {
  needs.need(roles::kPlatformServices);
  // Optional, unlike the services above: SendAnalytics reads it with peerIfAny and has to test for
  // null.
  needs.mayUse(roles::kAnalytics);
}

namespace {
// The last second that is tested. It equals the last row of thresholds(), so a later threshold
// added there is reached only if this value grows with it.
constexpr int kLastSecond = 2400;
}

const std::array<VantleSessionAnalyticsManager::Threshold, 12>& VantleSessionAnalyticsManager::thresholds() {
  using M = VantleSessionAnalyticsManager;
  using S = SessionThreshold;
  // Each row joins a threshold to its second, its switch and its event through member pointers, so
  // one loop can serve them all. The loop tests for equality, so a row matches only if its seconds
  // lie between 0 and kLastSecond.
  static const std::array<Threshold, 12> table{{
      {S::Session_1_Minutes, 60, &M::for1minutes, &Shared::on1minuteMethod},
      {S::Session_2_Minutes, 120, &M::for2minutes, &Shared::on2minuteMethod},
      {S::Session_3_Minutes, 180, &M::for3minutes, &Shared::on3minuteMethod},
      {S::Session_4_Minutes, 240, &M::for4minutes, &Shared::on4minuteMethod},
      {S::Session_5_Minutes, 300, &M::for5minutes, &Shared::on5minuteMethod},
      {S::Session_10_Minutes, 600, &M::for10minutes, &Shared::on10minuteMethod},
      {S::Session_15_Minutes, 900, &M::for15minutes, &Shared::on15minuteMethod},
      {S::Session_20_Minutes, 1200, &M::for20minutes, &Shared::on20minuteMethod},
      {S::Session_25_Minutes, 1500, &M::for25minutes, &Shared::on25minuteMethod},
      {S::Session_30_Minutes, 1800, &M::for30minutes, &Shared::on30minuteMethod},
      {S::Session_35_Minutes, 2100, &M::for35minutes, &Shared::on35minuteMethod},
      {S::Session_40_Minutes, 2400, &M::for40minutes, &Shared::on40minuteMethod},
  }};
  return table;
}

const char* VantleSessionAnalyticsManager::toString(SessionThreshold threshold) {
  // Indexed by the enum's value, so the order must follow the enum: Session_10_Minutes is 5 and
  // picks the sixth name. SendAnalytics uses these strings as event names.
  static constexpr std::array<const char*, 12> kNames{"Session_1_Minutes",  "Session_2_Minutes",  "Session_3_Minutes",
                                                      "Session_4_Minutes",  "Session_5_Minutes",  "Session_10_Minutes",
                                                      "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes",
                                                      "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes"};
  const auto index = static_cast<std::size_t>(threshold);
  // A value outside the table gives an empty string; a negative one becomes a huge index in the
  // cast and fails the same test.
  return index < kNames.size() ? kNames[index] : "";
}

void VantleSessionAnalyticsManager::fields(engine::Fields& f) {
  f("for1minutes", for1minutes);
  f("for2minutes", for2minutes);
  f("for3minutes", for3minutes);
  f("for4minutes", for4minutes);
  f("for5minutes", for5minutes);
  f("for10minutes", for10minutes);
  f("for15minutes", for15minutes);
  f("for20minutes", for20minutes);
  f("for25minutes", for25minutes);
  f("for30minutes", for30minutes);
  f("for35minutes", for35minutes);
  f("for40minutes", for40minutes);
}

VantleSessionAnalyticsManager::Shared& VantleSessionAnalyticsManager::shared(engine::Engine& engine) {
  return engine::stateOf<Shared>(engine);
}

void VantleSessionAnalyticsManager::Awake() { shared(engine()).Instance = this; }

void VantleSessionAnalyticsManager::Start() { startRoutine(countSeconds()); }

engine::Routine VantleSessionAnalyticsManager::countSeconds() {
  co_await engine::WaitRealSeconds{0.5f};
  currentMinutes = 0;
  // Asked for by the system's name: its accessor logs the null-instance error when there is none.
  if (!VantleAnalysisManager::instance(engine())) co_return;
  // Each second is waited for up to its due time from the start, so frame rounding never adds up.
  double due = engine().time().realtimeSinceStartupPrecise();
  // The count starts at 0 and is tested after the wait, so second 60 is tested 61 s after due was
  // first read.
  for (int i = 0;;) {
    due += 1.0;
    // Waits only for what is left until due: a resume 0.02 s late makes the next wait about 0.98
    // s. After a long stall i still rises by one per pass, so no threshold is skipped.
    co_await engine::WaitRealSeconds{static_cast<float>(due - engine().time().realtimeSinceStartupPrecise())};
    for (const Threshold& t : thresholds()) {
      // The switch is read when its second comes up; turning it on later has no effect for this
      // run of the count.
      if (i != t.seconds || !(this->*t.enabled)) continue;
      SendAnalytics(toString(t.member));
      currentMinutes = t.seconds / 60;
      (shared(engine()).*t.event).raise();
    }
    ++i;
    if (i > kLastSecond) co_return;
  }
}

void VantleSessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
  VantleAnalysisManager* analysis = peerIfAny(roles::kAnalytics);
  // Tested at each send, since the manager or its gate can change while the count runs. The caller
  // raises the threshold's event even when nothing is sent here.
  if (!analysis || !analysis->sendAnalytics) return;
  ServiceHub& hub = peer(roles::kPlatformServices);
  // A standard exception from either service is logged and stops here, so the count goes on. If
  // the attribution call throws, the analytics call after it is skipped.
  try {
    hub.attribution().sendEvent("SESSION", {{"SESSION", eventName}});
    hub.analytics().logEvent(eventName);
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

}  // namespace plugin
