/*
 * Shows the state of the adverts, remote values and device grade on a debug panel, and lets a
 * tester steer them. From Awake on, a trace sink feeds every record into traffic_, and refresh
 * turns that history, together with the live plugin objects, into the panel's texts. Button
 * presses queue outcomes in the sandbox advert services, start a fetch or override a remote value.
 * Update keeps this going: it rebuilds a panel lost with its scene, refreshes it at intervals and
 * puts overrides back after a fetch, even while the panel is closed.
 */
#include "game/tools/AdInspector.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "plugin/admob/AppOpenAdManager.h"
#include "plugin/admob/ThreeTierManager.h"
#include "plugin/ads/AdController.h"
#include "plugin/analytics/DeviceSettingsManager.h"
#include "plugin/analytics/RemoteValues.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/RemoteEntries.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/ConsentSdk.h"
#include "services/admob/SandboxMobileAds.h"
#include "services/mediation/SandboxMediationSdk.h"

namespace game {

ENGINE_COMPONENT(AdInspector)
ENGINE_COMPONENT(AdInspectorOpener)

void AdInspector::roles(engine::Roles& needs) {
  // All of these are optional: each lookup goes through peerIfAny and has its own answer for a
  // missing peer, so the inspector also works in a run without adverts or analytics.
  needs.mayUse(roles::kGameManager);
  needs.mayUse(plugin::roles::kAnalytics);
  needs.mayUse(plugin::roles::kAdController);
  needs.mayUse(plugin::roles::kAdmobTiers);
  needs.mayUse(plugin::roles::kPlatformServices);
}

namespace {

// An app-open advert counts as available for under this long after it loaded.
constexpr double kAppOpenFreshSeconds = 4 * 3600.0;

// The names nextLoad accepts. Its last branch takes whatever is left as a banner, so a name added
// here needs a branch of its own there.
const char* const kFormats[] = {"interstitial", "rewarded", "appOpen", "banner"};

bool knownFormat(const std::string& f) {
  for (const char* k : kFormats)
    if (f == k) return true;
  return false;
}

// Rounds to whole seconds first and then picks the unit: 3725 gives "1 h 02 min", 125 gives "2 min
// 05 s", and 59.6 becomes "1 min 00 s". Negative times show as "0 s".
std::string clock(double seconds) {
  const long long s = std::llround(std::max(0.0, seconds));
  if (s >= 3600) return fmt::format("{} h {:02d} min", s / 3600, (s / 60) % 60);
  if (s >= 60) return fmt::format("{} min {:02d} s", s / 60, s % 60);
  return fmt::format("{} s", s);
}

std::string entryValue(const plugin::FirebaseRemoteData& e) {
  using T = plugin::FirebaseRemoteData::DataType;
  switch (e.type) {
    case T::NUMBER:
      return std::to_string(e.DefaultValue_Number);
    case T::BOOLEAN:
      return e.DefaultValue_Boolean ? "true" : "false";
    case T::STRING:
      return "\"" + e.DefaultValue_String + "\"";
    case T::JSON:
      // Long JSON is cut to 37 characters plus the dots, so an entry takes at most 40 on its line.
      return e.DefaultValue_Json.size() > 40 ? e.DefaultValue_Json.substr(0, 37) + "..." : e.DefaultValue_Json;
  }
  return "";
}

// The panel's buttons by object name, and what each does.
struct PanelButton {
  const char* name;
  void (*press)(AdInspector&);
};
// Each name must match a child of "Buttons" in the panel template; buildPanel passes over those it
// does not find. The lambdas capture nothing, which is what lets them be stored as plain function
// pointers.
const PanelButton kButtons[] = {
    {"FailInterstitial", [](AdInspector& i) { i.FailNextLoad("interstitial"); }},
    {"FillInterstitial", [](AdInspector& i) { i.FillNextLoad("interstitial"); }},
    {"FailRewarded", [](AdInspector& i) { i.FailNextLoad("rewarded"); }},
    {"FillRewarded", [](AdInspector& i) { i.FillNextLoad("rewarded"); }},
    {"FailAppOpen", [](AdInspector& i) { i.FailNextLoad("appOpen"); }},
    {"FetchNow", [](AdInspector& i) { i.FetchNow(); }},
    {"ShortCooldown", [](AdInspector& i) { i.OverrideRemote("interstitial_cooldown=10"); }},
    {"Close", [](AdInspector& i) { i.Close(); }},
};

}  // namespace

void AdInspector::fields(engine::Fields& f) {
  f("panelTemplate", panelTemplate);
  f("refreshSeconds", refreshSeconds);
}

void AdInspector::operations(engine::Operations<AdInspector>& ops) {
  ops.add("Open", &AdInspector::Open);
  ops.add("Close", &AdInspector::Close);
  ops.add("Toggle", &AdInspector::Toggle);
  ops.add("FailNextLoad", &AdInspector::FailNextLoad);
  ops.add("FillNextLoad", &AdInspector::FillNextLoad);
  ops.add("FetchNow", &AdInspector::FetchNow);
  ops.add("OverrideRemote", &AdInspector::OverrideRemote);
}

// The state is kept per engine, not in a global, so two engines in one process each have their own
// inspector.
AdInspector::Shared& AdInspector::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

const engine::Role<AdInspector> roles::kAdInspector{
    "the ad inspector", [](engine::Engine& e) { return AdInspector::shared(e).instance.get(); }};

void AdInspectorOpener::operations(engine::Operations<AdInspectorOpener>& ops) {
  ops.add("Open", &AdInspectorOpener::Open);
}

void AdInspectorOpener::roles(engine::Roles& needs) { needs.mayUse(roles::kAdInspector); }

void AdInspectorOpener::Open() {
  if (AdInspector* inspector = peerIfAny(roles::kAdInspector))
    inspector->Open();
  else
    engine::log::info("Ad inspector: none in this run");
}

void AdInspector::Awake() {
  // The first inspector to wake is the one the role finds; a later one still gathers its own
  // traffic but does not replace it.
  if (!shared(engine()).instance) shared(engine()).instance = this;
  traffic_ = std::make_unique<AdTraffic>();
  // The sink holds a bare pointer to the object traffic_ owns, so it must be removed before
  // traffic_ is freed or replaced; OnDestroy does that.
  AdTraffic* traffic = traffic_.get();
  sink_ = engine().trace().addSink([traffic](const nlohmann::ordered_json& r) { traffic->add(r); });
}

void AdInspector::OnDestroy() {
  if (sink_) engine().trace().removeSink(sink_);
  sink_ = 0;
  // The panel hangs under a scene's canvas and not under this object, so it would stay behind if
  // it were not destroyed here.
  if (panel_) engine::destroy(*panel_.get());
}

bool AdInspector::allowed() {
#ifdef LONGARM_DEBUG_BUILD
  return true;
#else
  // Outside a debug build the panel opens only when a game manager exists and its isDebug is set;
  // without a manager the answer is no.
  const GameManager* manager = peerIfAny(roles::kGameManager);
  return manager && manager->isDebug;
#endif
}

// Times taken from traffic_ are subtracted from this value, so both have to be on the same clock.
double AdInspector::now() { return engine().time().realtimeSinceStartupPrecise(); }

void AdInspector::record(const std::string& action, nlohmann::json fields) {
  // A null value turns into an object at this assignment, so an action without further fields
  // needs no special case; an array would throw.
  fields["action"] = action;
  engine().trace().record("inspector", std::move(fields));
}

void AdInspector::Open() {
  if (!allowed()) {
    engine::log::info("Ad inspector: turn the debug menu on first");
    return;
  }
  if (open_) return;
  // Set before the panel is built: if no canvas is there yet, the inspector counts as open and
  // Update tries again on later frames.
  open_ = true;
  record("open");
  buildPanel();
}

void AdInspector::Close() {
  if (!open_) return;
  open_ = false;
  record("close");
  // The panel may already have gone with its scene, so the reference is tested first.
  if (panel_) engine::destroy(*panel_.get());
  panel_.reset();
}

void AdInspector::Toggle() {
  if (open_)
    Close();
  else
    Open();
}

// Puts the outcome at the front of the queue of each network that serves the format. The networks
// have separate queues, so one press on an interstitial button sets one outcome for mediation and
// one for AdMob. An unknown format is logged, a missing service hub ends the call silently, and in
// both cases nothing is recorded.
void AdInspector::nextLoad(const std::string& format, bool fill) {
  const std::string outcome = fill ? "fill" : "noFill";
  if (!knownFormat(format)) {
    engine::log::warning(
        fmt::format("Ad inspector: no advert format \"{}\" (interstitial, rewarded, appOpen, banner)", format));
    return;
  }
  plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices);
  if (!hub) return;
  const services::AdOutcome o = services::AdOutcome::of(fill ? services::AdResult::Fill : services::AdResult::NoFill);
  auto& mediation = hub->sandboxMediation();
  auto& admob = hub->sandboxAdmob();
  if (format == "interstitial") {
    mediation.interstitialSettings().outcomes.pushFront(o);
    admob.interstitialSettings().outcomes.pushFront(o);
  } else if (format == "rewarded") {
    mediation.rewardedSettings().outcomes.pushFront(o);
    admob.rewardedSettings().outcomes.pushFront(o);
  } else if (format == "appOpen") {
    // App-open adverts are queued for AdMob alone.
    admob.appOpenSettings().outcomes.pushFront(o);
  } else {
    mediation.bannerOutcomes().pushFront(o);
    admob.bannerOutcomes().pushFront(o);
  }
  record("nextLoad", {{"format", format}, {"outcome", outcome}});
}

void AdInspector::FailNextLoad(const std::string& format) { nextLoad(format, false); }
void AdInspector::FillNextLoad(const std::string& format) { nextLoad(format, true); }

void AdInspector::FetchNow() {
  plugin::VantleAnalysisManager* manager = peerIfAny(plugin::roles::kAnalytics);
  // Recorded before the fetch starts, so this entry comes ahead of whatever the fetch itself
  // writes to the trace; "started" is false when there is no manager to ask.
  record("fetch", {{"started", manager != nullptr}});
  if (manager) manager->FetchFireBase();
}

// Applies one value to the live remote table and reports whether it worked; `error` is written
// only on failure. OverrideRemote uses it for a new override and Update for repeating the stored
// ones.
bool AdInspector::applyOverride(const std::string& name, const std::string& value, std::string& error) {
  plugin::VantleAnalysisManager* manager = peerIfAny(plugin::roles::kAnalytics);
  if (!manager) {
    error = "no remote table in this run";
    return false;
  }
  bool found = false;
  // The whole name has to match, so a key that is only part of an entry's name is refused here.
  for (std::size_t i = 0; i < manager->remote_Data.size(); ++i) found |= manager->remote_Data[i].name == name;
  if (!found) {
    error = fmt::format("no remote value named \"{}\"", name);
    return false;
  }
  // The fetch's own path: the value's forms, the entry's bound calls and listeners.
  services::ConfigValues values{{name, services::ConfigValue(value, services::ConfigValueSource::Remote)}};
  const plugin::RemoteApplyResult result = plugin::applyRemoteValues(manager->remote_Data, values, &manager->object());
  if (!result.ok) error = result.error;
  return result.ok;
}

void AdInspector::OverrideRemote(const std::string& assignment) {
  // Splits at the first equals sign: "interstitial_cooldown=10" gives the value "10", and "a=b=c"
  // gives "b=c". An empty value is allowed, an empty name is not.
  const auto eq = assignment.find('=');
  const std::string name = assignment.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : assignment.substr(eq + 1);
  std::string error;
  if (eq == std::string::npos || name.empty()) error = "write it as name=value";
  // The short circuit keeps a malformed assignment from reaching the table.
  const bool ok = error.empty() && applyOverride(name, value, error);
  if (ok) {
    // Only overrides that took effect are remembered, and a second one for the same name replaces
    // the first. The time stored next tells Update which application of the table this override
    // already follows, so that only a later one triggers a repeat.
    overrides_[name] = value;
    overriddenAfter_ = traffic_->lastAppliedAt();
  }
  record("override", {{"key", name}, {"value", value}, {"applied", ok}});
  if (!ok) engine::log::warning(fmt::format("Ad inspector: {} not overridden: {}", assignment, error));
}

void AdInspector::buildPanel() {
  if (!panelTemplate) {
    engine::log::warning("Ad inspector: no panel template");
    return;
  }
  // Over the open scene's own canvas (the one on top when there are several).
  engine::Canvas* top = nullptr;
  for (engine::Canvas* c : engine().world().findComponents<engine::Canvas>())
    if (!top || c->sortingOrder >= top->sortingOrder) top = c;
  // Leaves panel_ empty, so an open inspector comes back here from Update until a canvas exists.
  if (!top) return;
  engine::Object& panel = engine().templates().instantiate(*panelTemplate.get(), &top->object());
  panel_ = &panel;
  for (const PanelButton& b : kButtons) {
    engine::Object* object = panel.findChild(std::string("Buttons/") + b.name);
    engine::Button* button = object ? object->getComponent<engine::Button>() : nullptr;
    if (!button) continue;
    auto press = b.press;
    // The listener keeps a pointer to this inspector, so the panel must not outlive it. The
    // function pointer is copied into the listener, which then does not depend on the loop
    // variable.
    button->addListener([this, press] { press(*this); });
  }
  // A negative time means no timed refresh has happened yet, so the next check in Update passes
  // whatever refreshSeconds is.
  lastRefresh_ = -1.0;
  refresh();
}

// Builds one channel's line: network, format and tier, then the state with the time spent in it,
// then the totals and the last error if there is one. An idle channel shows no time.
std::string AdInspector::formatLine(const AdTraffic::Channel& c) {
  std::string state = toString(c.state);
  if (c.state != AdTraffic::State::Idle) state += fmt::format(" {}", clock(now() - c.stateSince));
  // Where the SDK keeps its back-off, show how long it is.
  const plugin::AdController* ads = peerIfAny(plugin::roles::kAdController);
  if (c.state == AdTraffic::State::Failed && ads && c.network == "mediation") {
    // Only interstitials and banners have a retry counter here; -1 stands for the other formats
    // and, like 0, hides the delay.
    const int attempt = c.format == "interstitial" ? ads->interstitialRetryAttempt
                        : c.format == "banner"     ? ads->bannerRetryAttempt
                                                   : -1;
    // The delay doubles with each attempt and stops at 64 s: attempt 3 shows 8 s, attempts 6 and 9
    // both show 64 s.
    if (attempt > 0) state += fmt::format(", retry after {} s", 1 << std::min(6, attempt));
  }
  std::string where;
  // The tier is added only for AdMob's rewarded and app-open channels, and only while the object
  // holding the index exists; otherwise the text stays empty.
  if (c.network == "admob") {
    if (c.format == "rewarded")
      if (auto* tiers = peerIfAny(plugin::roles::kAdmobTiers))
        where = fmt::format(" tier {}", tiers->rewardedTierIndex);
    if (c.format == "appOpen")
      if (auto* aoa = plugin::VantleAdmobOpenAds::AppOpenAdManager::peek(engine()))
        where = fmt::format(" tier {}", aoa->tierIndex);
  }
  std::string line = fmt::format("{} {}{}: {} | loads {}, failed {}, shown {}, ${:.4f}", c.network, c.format, where,
                                 state, c.loads, c.failures, c.shows, c.revenue);
  if (!c.lastError.empty()) line += " | last error: " + c.lastError;
  return line;
}

std::string AdInspector::timersText() {
  std::string s;
  const plugin::VantleAnalysisManager* manager = peerIfAny(plugin::roles::kAnalytics);
  // The table is read by position, so its order must follow RemoteEntry. A table too short to hold
  // the entry counts as a cooldown of 0.
  const int cooldown =
      manager && manager->remote_Data.size() > static_cast<std::size_t>(plugin::RemoteEntry::InterstitialCooldown)
          ? manager->remote_Data[plugin::RemoteEntry::InterstitialCooldown].DefaultValue_Number
          : 0;
  if (auto from = traffic_->cooldownFrom()) {
    // With a cooldown of 30 s counted from 100, at time 112 there are 18 s left; at 130 and later
    // it reads as over.
    const double left = *from + cooldown - now();
    s += left > 0 ? fmt::format("Interstitial cooldown: {} left of {} s", clock(left), cooldown)
                  : fmt::format("Interstitial cooldown: over ({} s)", cooldown);
  } else {
    s += fmt::format("Interstitial cooldown: {} s, from the SDK's start", cooldown);
  }
  s += "\n";
  if (auto loaded = traffic_->appOpenLoadedAt()) {
    // Loaded at 600, an advert is fresh until 15000; at exactly that moment it already counts as
    // stale.
    const double left = *loaded + kAppOpenFreshSeconds - now();
    s += left > 0 ? "App-open advert: fresh for " + clock(left) : std::string("App-open advert: stale");
  } else {
    s += "App-open advert: none loaded";
  }
  return s;
}

std::string AdInspector::remoteText() {
  const plugin::VantleAnalysisManager* manager = peerIfAny(plugin::roles::kAnalytics);
  if (!manager) return "Remote values: no remote table";
  std::string s = "Remote values";
  if (auto at = traffic_->lastFetchAt()) s += fmt::format(" (last fetch at {:.1f} s)", *at);
  s += ":";
  for (std::size_t i = 0; i < manager->remote_Data.size(); ++i) {
    const plugin::FirebaseRemoteData& e = manager->remote_Data[i];
    // A fetched key reaches every entry whose name holds it (the fetch's own rule).
    std::string source = "default";
    // An empty key is passed over because find would report it in every name and mark the whole
    // table as fetched.
    for (const auto& [key, value] : traffic_->fetchedValues().items())
      if (!key.empty() && e.name.find(key) != std::string::npos) source = "fetched";
    // Tested last, so an override hides the "fetched" mark on the same entry.
    if (overrides_.count(e.name)) source = "override";
    s += fmt::format("\n  {} = {} ({})", e.name, entryValue(e), source);
  }
  return s;
}

std::string AdInspector::deviceText() {
  std::string s = "Device grade: ";
  const plugin::AdController* ads = peerIfAny(plugin::roles::kAdController);
  // The grading component is looked up on the ad controller's own object, so without a controller
  // the device shows as not graded.
  const plugin::DeviceSettingsManager* device =
      ads ? ads->object().getComponent<plugin::DeviceSettingsManager>() : nullptr;
  if (!device) {
    s += "not graded";
  } else {
    // The first flag set decides the label: a device with both lowEndDeviceSettings and
    // LowMemoryAdsSettings shows as "low-end".
    s += device->lowEndDeviceSettings     ? "low-end"
         : device->LimitAdsDeviceSettings ? "limited ads"
         : device->LowMemoryAdsSettings   ? "low memory"
                                          : "standard";
    std::string off;
    const std::pair<bool, const char*> formats[] = {{device->ShowBanner, "banner"},
                                                    {device->ShowNativeBanner, "native banner"},
                                                    {device->ShowInterstitial, "interstitial"},
                                                    {device->ShowRewarded, "rewarded"},
                                                    {device->ShowRewardedInterstitial, "rewarded interstitial"},
                                                    {device->showAppOpenAd, "app-open"}};
    // Collects the formats that are switched off; an empty list means all six in the table above
    // are on.
    for (const auto& [on, name] : formats)
      if (!on) off += (off.empty() ? "" : ", ") + std::string(name);
    s += off.empty() ? "; every format on" : "; off: " + off;
  }
  s += "\nConsent: ";
  if (plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices))
    s += services::toString(hub->consent().consentStatus());
  else
    s += "no consent service";
  return s;
}

void AdInspector::refresh() {
  engine::Object* panel = panel_.get();
  if (!panel) return;
  // Texts are found by path, and a missing object or Text component is skipped, so a template may
  // leave lines out.
  auto setText = [&](const std::string& path, const std::string& text) {
    if (engine::Object* o = panel->findChild(path))
      if (auto* t = o->getComponent<engine::Text>()) t->text = text;
  };
  // The path comes from the channel itself, for example "Formats/admob-rewarded", so the
  // template's object names must follow that pattern. A line whose channel does not exist keeps
  // its template text.
  for (const AdTraffic::Channel& c : traffic_->channels())
    setText("Formats/" + c.network + "-" + c.format, formatLine(c));
  setText("Timers", timersText());
  setText("Remote", remoteText());
  setText("Device", deviceText());
}

void AdInspector::Update() {
  if (engine::Input::of(engine()).getKeyDown(engine::Key::F12)) Toggle();
  // A fetch writes the table afresh: the run's overrides go back over it.
  if (!overrides_.empty() && traffic_->lastAppliedAt() != overriddenAfter_) {
    // Taken over before the loop, so each application of the table is answered once, even if an
    // override can no longer be applied.
    overriddenAfter_ = traffic_->lastAppliedAt();
    for (const auto& [name, value] : overrides_) {
      std::string error;
      // A failure is passed over here: the override stays in the list and is tried again after the
      // next fetch.
      applyOverride(name, value, error);
    }
    record("override", {{"again", true}, {"keys", overrides_.size()}});
  }
  // Everything above runs with the panel closed too; what follows serves only an open one.
  if (!open_) return;
  if (!panel_) buildPanel();  // the scene it was over has gone
  // The interval is measured with now() and not in frames. Building the texts walks the whole
  // remote table, which this keeps from happening on every frame when refreshSeconds is above the
  // frame time.
  if (lastRefresh_ >= 0 && now() - lastRefresh_ < refreshSeconds) return;
  lastRefresh_ = now();
  refresh();
}

}  // namespace game
