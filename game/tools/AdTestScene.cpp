/*
 * Runs the advert test bench. Request looks a name up in the table of senders, or handles the two
 * consent requests itself, while heard listens to the trace and turns SDK, analytics, attribution
 * and alert records into lines. Both paths end in add, which stores the line, writes it to the log
 * and marks the text stale; Update then rebuilds the text on screen from the newest lines. Awake
 * registers the trace sink and OnDestroy has to remove it, because the sink holds a plain pointer
 * to the component. SceneOpener stands apart and only loads the scene named in its field.
 */
#include "game/tools/AdTestScene.h"

#include <fmt/format.h>

#include <functional>
#include <map>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "plugin/admob/AppOpenAdManager.h"
#include "plugin/admob/ThreeTierManager.h"
#include "plugin/ads/AdController.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/ConsentSdk.h"

namespace game {

ENGINE_COMPONENT(AdTestScene)
ENGINE_COMPONENT(SceneOpener)

void AdTestScene::roles(engine::Roles& needs) {
  // All four are optional, so the lookups below are tested for null before use. A run that lacks
  // one still has a working bench: the request ends in the "not sent" line.
  needs.mayUse(plugin::roles::kAdController);
  needs.mayUse(plugin::roles::kAdmobTiers);
  needs.mayUse(plugin::roles::kAnalytics);
  needs.mayUse(plugin::roles::kPlatformServices);
}

namespace {

using plugin::AdController;
using Banner = AdController::BannerAdTypes;

// The bench's optional roles (AdTestScene::roles), read through their lookups.
AdController* ads(engine::Engine& e) { return plugin::roles::kAdController.find(e); }
plugin::ThreeTierManager* tiers(engine::Engine& e) { return plugin::roles::kAdmobTiers.find(e); }

// Each request and how it is sent; false when the component it needs is not in this run.
const std::vector<std::pair<std::string, std::function<bool(engine::Engine&)>>>& table() {
  // The comma operator supplies the result: the entry gives false without calling anything when
  // the lookup is null, and true once the call has been made. True therefore means asked, not that
  // an advert loaded or showed.
  static const std::vector<std::pair<std::string, std::function<bool(engine::Engine&)>>> t{
      {"interstitial.load",
       [](engine::Engine& e) { return ads(e) && (ads(e)->LoadAd(AdController::AdType::INTERSTITIAL), true); }},
      {"interstitial.show",
       [](engine::Engine& e) { return ads(e) && (ads(e)->ShowAd(AdController::AdType::INTERSTITIAL), true); }},
      {"rewarded.show",
       [](engine::Engine& e) { return ads(e) && (ads(e)->ShowAd(AdController::AdType::REWARDED), true); }},
      {"banner.show", [](engine::Engine& e) { return ads(e) && (ads(e)->ShowBannerAd(Banner::BANNER), true); }},
      {"banner.hide", [](engine::Engine& e) { return ads(e) && (ads(e)->HideBannerAd(Banner::BANNER), true); }},
      {"banner.destroy", [](engine::Engine& e) { return ads(e) && (ads(e)->DestroyBannerAd(Banner::BANNER), true); }},
      {"admob.interstitial.load",
       [](engine::Engine& e) { return tiers(e) && (tiers(e)->LoadAdmobInterstitialAd(), true); }},
      {"admob.interstitial.show",
       [](engine::Engine& e) { return tiers(e) && (tiers(e)->showAdmobInterstitialAd(), true); }},
      {"admob.rewarded.load", [](engine::Engine& e) { return tiers(e) && (tiers(e)->LoadRewardedAd(true), true); }},
      {"admob.rewarded.show",
       [](engine::Engine& e) { return tiers(e) && (tiers(e)->showAd(plugin::ThreeTierAd::REWARDED), true); }},
      {"admob.banner.show",
       [](engine::Engine& e) { return tiers(e) && (tiers(e)->ShowBannerAd(Banner::BANNER), true); }},
      {"admob.banner.hide", [](engine::Engine& e) { return tiers(e) && (tiers(e)->HideAdmobBannerAd(), true); }},
      {"admob.banner.destroy", [](engine::Engine& e) { return tiers(e) && (tiers(e)->DestroyAdmobBannerAd(), true); }},
      {"appOpen.load",
       [](engine::Engine& e) { return plugin::VantleAdmobOpenAds::AppOpenAdManager::Instance(e).LoadAd(), true; }},
      {"appOpen.show",
       [](engine::Engine& e) {
         // The two app-open entries go through Instance rather than an optional role, so they
         // report sent whatever the manager does with the call.
         return plugin::VantleAdmobOpenAds::AppOpenAdManager::Instance(e).ShowAdIfAvailable(), true;
       }},
      {"rating.prompt", [](engine::Engine& e) { return ads(e) && (ads(e)->PromptRateMenu(true), true); }},
      {"remote.fetch",
       [](engine::Engine& e) {
         auto* m = plugin::roles::kAnalytics.find(e);
         return m && (m->FetchFireBase(), true);
       }},
  };
  return t;
}

// A record's arguments, short: the first few as name=value.
std::string shortArgs(const nlohmann::ordered_json& r) {
  if (!r.contains("args") || !r["args"].is_object()) return "";
  std::string s;
  int n = 0;
  for (const auto& [key, value] : r["args"].items()) {
    // Three arguments fit on a line; a fourth key only adds the dots and ends the loop.
    if (n++ == 3) {
      s += " ...";
      break;
    }
    std::string v = value.is_string() ? value.get<std::string>() : value.dump();
    // Keeps the first 21 bytes and adds three dots, so a value of 30 bytes becomes 24. Numbers and
    // nested values are measured in their JSON form.
    if (v.size() > 24) v = v.substr(0, 21) + "...";
    s += fmt::format(" {}={}", key, v);
  }
  return s;
}

}  // namespace

const std::vector<std::string>& AdTestScene::requests() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, send] : table()) n.push_back(name);
    // The consent requests are not in the table because Request handles them itself. They go in
    // just before the last entry, giving rating.prompt, consent.reset, consent.show, remote.fetch,
    // so a new entry at the end of the table would shift them.
    n.insert(n.end() - 1, {"consent.reset", "consent.show"});
    return n;
  }();
  return names;
}

void AdTestScene::fields(engine::Fields& f) {
  f("log", log);
  f("logLines", logLines);
}

void AdTestScene::operations(engine::Operations<AdTestScene>& ops) { ops.add("Request", &AdTestScene::Request); }

void SceneOpener::operations(engine::Operations<SceneOpener>& ops) { ops.add("Open", &SceneOpener::Open); }

void SceneOpener::Open() { engine().scenes().load(sceneName); }

void AdTestScene::Awake() {
  sink_ = engine().trace().addSink([this](const nlohmann::ordered_json& r) { heard(r); });
  AdController::Shared& events = AdController::shared(engine());
  // Subscriptions are tied to the component's life token, which is why OnDestroy removes only the
  // trace sink.
  auto listen = [this](auto& event, auto handler) { event.subscribe(lifeToken(), handler); };
  listen(events.gaveRewardMethod, [this] { add("* event gaveRewardMethod"); });
  listen(events.cancelRewardedAdMethod, [this] { add("* event cancelRewardedAdMethod"); });
  listen(events.noRewardedVideoMethod, [this] { add("* event noRewardedVideoMethod"); });
  listen(events.updateGameSoundMethod,
         [this](bool on) { add(fmt::format("* event updateGameSoundMethod sound={}", on ? "on" : "off")); });
  add("Ad test scene: every button sends one request; callbacks and events come in below");
}

void AdTestScene::OnDestroy() {
  if (sink_) engine().trace().removeSink(sink_);
  sink_ = 0;
}

// The text on screen gets the full line with its time; the log gets the shorter wording when one
// is given, otherwise the same line without the time.
void AdTestScene::add(std::string line, const std::string& logged) {
  lines_.push_back(fmt::format("{:7.2f}  {}", engine().time().realtimeSinceStartupPrecise(), line));
  dirty_ = true;
  // The game's log (and so the trace) gets each line too, without the arguments.
  engine::log::info("Ad test: " + (logged.empty() ? line : logged));
}

void AdTestScene::heard(const nlohmann::ordered_json& r) {
  // Only the kinds named here make lines. The "adtest" records from Request and the log lines
  // written by add must stay out, or a line would bring about another line.
  const std::string kind = r.value("kind", "");
  if (kind == "sdk") {
    const std::string type = r.value("type", "");
    const std::string what = fmt::format("{} {}", r.value("service", ""), r.value("name", ""));
    // Callbacks and user actions are shown, but not plain calls, since the request line already
    // tells what was asked. Tween callbacks are left out.
    if (type == "callback" && r.value("service", "") != "tween")
      add(fmt::format("< {}{}", what, shortArgs(r)), "< " + what);
    else if (type == "action")
      add(fmt::format("  {} (user){}", what, shortArgs(r)), "  " + what + " (user)");
  } else if (kind == "analytics") {
    add(fmt::format("! analytics {}", r.value("event", "")));
  } else if (kind == "attribution") {
    add(fmt::format("! attribution {}", r.value("name", "")));
  } else if (kind == "alert") {
    add(fmt::format("! alert \"{}\"", r.value("text", "")));
  }
}

void AdTestScene::showConsentForm() {
  plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices);
  if (!hub) return;
  services::ConsentSdk& consent = hub->consent();
  // The answers may come after the scene has closed, so the callbacks hold a Ref and test it
  // before going on. An error at a step ends the chain there.
  engine::Ref<AdTestScene> self(this);
  // The consent scene's order: update the consent information, load the form, show it.
  consent.update({}, [self, &consent](const std::optional<services::FormError>& error) {
    if (error || !self) return;
    consent.loadForm([self](std::shared_ptr<services::ConsentForm> form, const std::optional<services::FormError>& e) {
      if (e || !form || !self) return;
      form->show([](const std::optional<services::FormError>&) {});
    });
  });
}

void AdTestScene::Request(const std::string& name) {
  // Recorded and written before anything is sent, so callbacks that arrive during the call appear
  // below their request.
  engine().trace().record("adtest", {{"request", name}});
  add("> " + name);
  bool sent = false;
  if (name == "consent.reset") {
    if (plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices)) hub->consent().reset(), sent = true;
  } else if (name == "consent.show") {
    showConsentForm();
    // Tells only that the platform services exist; the form itself may still fail to load later.
    sent = peerIfAny(plugin::roles::kPlatformServices) != nullptr;
  } else {
    bool known = false;
    for (const auto& [request, send] : table()) {
      if (request != name) continue;
      known = true;
      sent = send(engine());
    }
    // An unknown name returns here, so it is not also reported as a missing component.
    if (!known) {
      add(fmt::format("  no request \"{}\"", name));
      engine::log::warning(fmt::format("AdTestScene: no request \"{}\"", name));
      return;
    }
  }
  if (!sent) add("  not sent: the component it needs is not in this run");
}

void AdTestScene::Update() {
  // The stale mark is cleared only after this test, so lines added while there is no text to write
  // to are shown once there is one.
  if (!dirty_ || !log) return;
  dirty_ = false;
  std::string text;
  // With 30 lines and logLines at 22, starts at index 8 and shows 8 to 29. Sizes are compared
  // before subtracting because the difference is unsigned and would wrap for a short log.
  const std::size_t from = lines_.size() > static_cast<std::size_t>(logLines) ? lines_.size() - logLines : 0;
  for (std::size_t i = from; i < lines_.size(); ++i) text += (i > from ? "\n" : "") + lines_[i];
  log->text = text;
}

}  // namespace game
