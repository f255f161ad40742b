// Steps for the AdMob side: queue a load outcome for one AdMob format, raise a paid event on the live
// advert of a format, end the app and start it again on the same store, and set the time scale (a
// paused start).
#include <fmt/format.h>

#include <cmath>

#include "app/scenario/SandboxSettings.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "plugin/admob/AppOpenAdManager.h"
#include "plugin/admob/ThreeTierManager.h"

namespace app::scenario {

namespace {

// Each step's parser checks its words and returns an action that holds the parsed values by copy,
// so the action can run later without the arguments. Wrong words are reported through StepArgs
// while parsing; what goes wrong during the run comes back as a Failure, and nullopt means
// success. Queued outcomes travel through the sandbox settings, whereas a paid event is raised
// directly on the advert a manager holds at that moment. The steps that need an app already going
// are limited to the Running phase.
constexpr const char* kFormats[] = {"interstitial", "rewarded", "appOpen", "banner"};

// Hands back the word even after a failure, so callers carry on parsing and must look at
// a.failed() before they add an error of their own.
std::string formatWord(StepArgs& a) {
  const std::string format = a.text("the AdMob format").value_or("");
  if (a.failed()) return format;
  for (const char* f : kFormats)
    if (format == f) return format;
  a.fail(fmt::format("\"{}\" is not an AdMob format (interstitial, rewarded, appOpen, banner)", format));
  return format;
}

// The paid event of the live advert of `format`, or none with `missing` saying why.
services::Event<services::AdValue>* paidEventOf(engine::Engine& engine, const std::string& format,
                                                std::string& missing) {
  using plugin::ThreeTierManager;
  // App-open adverts have a manager of their own; the other three formats are fields of
  // ThreeTierManager. The pointer returned leads into the live advert, so it should be used at
  // once and not kept.
  if (format == "appOpen") {
    auto* manager = plugin::VantleAdmobOpenAds::AppOpenAdManager::peek(engine);
    if (manager && manager->ad) return &manager->ad->events.paid;
    missing = "the app-open manager holds no advert";
    return nullptr;
  }
  ThreeTierManager* tiers = ThreeTierManager::shared(engine).Instance.get();
  if (!tiers) {
    missing = "there is no ThreeTierManager";
    return nullptr;
  }
  if (format == "interstitial" && tiers->interstitialAdmobAd) return &tiers->interstitialAdmobAd->events.paid;
  if (format == "rewarded" && tiers->rewardedAd) return &tiers->rewardedAd->events.paid;
  if (format == "banner" && tiers->bannerView) return &tiers->bannerView->events.paid;
  missing = fmt::format("ThreeTierManager holds no {} advert", format);
  return nullptr;
}

}  // namespace

void addAdmobSteps(StepKinds& kinds) {
  kinds.add({"admob next", StepPhase::Anytime, "admob next FORMAT OUTCOME", [](StepArgs& a) -> StepAction {
               const std::string format = formatWord(a);
               const std::string text = a.rest();
               if (!a.failed() && text.empty())
                 a.fail("the outcome is missing (fill, noFill, loadError, showFailure, empty or JSON)");
               // Parsing runs without exceptions: a word such as noFill is not JSON and comes back
               // discarded, which the next line turns into a plain string.
               nlohmann::json outcome = nlohmann::json::parse(text, nullptr, false);
               if (outcome.is_discarded()) outcome = text;  // a bare outcome name
               // The queue is a list in either case: noFill becomes ["noFill"], while
               // ["noFill","fill"] is kept as two outcomes in that order.
               nlohmann::json queued = outcome.is_array() ? outcome : nlohmann::json::array({outcome});
               // Each doubled brace makes an object with one key, giving for example {"admob":
               // {"rewarded": {"next": ["noFill"]}}}.
               nlohmann::json section = {{"admob", {{format, {{"next", queued}}}}}};
               return [section](ScenarioRun& run) { return applySandbox(run, section); };
             }});

  kinds.add({"admob paid", StepPhase::Running, "admob paid FORMAT VALUE [CURRENCY]", [](StepArgs& a) -> StepAction {
               const std::string format = formatWord(a);
               const double value = a.number("the paid value in currency units").value_or(0);
               if (!a.failed() && value < 0) a.fail("a paid value is not negative");
               const std::string currency =
                   a.atEnd() ? std::string("USD") : a.text("the currency code").value_or("USD");
               services::AdValue paid;
               // Micros are millionths of a currency unit, so 0.0125 becomes 12500. Rounding keeps
               // a product that lands just below a whole number from losing one micro.
               paid.valueMicros = static_cast<std::int64_t>(std::llround(value * 1e6));
               paid.currencyCode = currency;
               paid.precision = services::AdValuePrecision::Estimated;
               return [format, paid](ScenarioRun& run) -> std::optional<Failure> {
                 std::string missing;
                 // The advert is looked up when the step runs, because none need exist while the
                 // scenario is being parsed.
                 services::Event<services::AdValue>* event = paidEventOf(run.engine(), format, missing);
                 if (!event) return Failure{fmt::format("a live AdMob {} advert to pay", format), missing};
                 event->raise(paid);
                 return std::nullopt;
               };
             }});

  kinds.add({"relaunch", StepPhase::Running, "relaunch | relaunch SCENE", [](StepArgs& a) -> StepAction {
               const std::string scene = a.atEnd() ? std::string() : a.text("the scene").value_or("");
               return [scene](ScenarioRun& run) -> std::optional<Failure> {
                 std::string error;
                 // The rebuild has to come first: launch must act on the new app, so run.app() is
                 // asked for only afterwards. An empty scene name stands for build index 0.
                 if (!run.rebuildApp(error)) return Failure{"the app to start again", error};
                 if (!run.app().launch(scene))
                   return Failure{scene.empty() ? std::string("the scene at build index 0 to load")
                                                : fmt::format("the scene \"{}\" to load", scene),
                                  "it does not exist"};
                 return std::nullopt;
               };
             }});

  kinds.add({"time scale", StepPhase::Anytime, "time scale X", [](StepArgs& a) -> StepAction {
               const double scale = a.number("the time scale").value_or(1);
               // Both ends are allowed; 0 is the pause.
               if (!a.failed() && (scale < 0 || scale > 100)) a.fail("the time scale runs from 0 to 100");
               return [scale](ScenarioRun& run) -> std::optional<Failure> {
                 run.engine().time().setTimeScale(static_cast<float>(scale));
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario
