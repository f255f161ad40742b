/*
 * Plays start-up and advert loads from configured outcomes. A request is recorded on the context,
 * its outcome is taken at once, and its completion is posted to the queue to run one latency
 * later. The full-screen formats share one load template and differ in the advert class it builds,
 * the settings it draws from and the name it records. The load settings sit in runtime_, which is
 * also handed to the adverts and banner views created here, so they work from the same state. An
 * outcome is fixed when the request is made: changing a queue afterwards affects later requests
 * only.
 */
#include "services/admob/SandboxMobileAds.h"

#include "services/admob/SandboxAdmobAds.h"
#include "services/ads/AdaptiveBanner.h"

namespace services {

namespace {

constexpr const char* kService = "admob";

// Anything but the two exact names, a non-string included, compares unequal and ends in the error;
// error is left alone on success.
std::optional<AdmobInitOutcome> parseInitOutcome(const nlohmann::json& json, std::string& error) {
  if (json == "ready") return AdmobInitOutcome::Ready;
  if (json == "noStatus") return AdmobInitOutcome::NoStatus;
  error = "expected \"ready\" or \"noStatus\"";
  return std::nullopt;
}

}  // namespace

// One ready adapter is present from the start, so a start-up without any settings still reports a
// non-empty status map.
SandboxMobileAds::SandboxMobileAds(SandboxContext& context) : runtime_(context) {
  adapters_["SandboxAdapter"] = AdapterStatus{AdapterState::Ready, "Ready", 12};
}

void SandboxMobileAds::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", runtime_.latencySeconds);
  section.readOutcomes<AdmobInitOutcome>("initialization", initialization_, parseInitOutcome);
  if (section.has("adapters")) {
    const nlohmann::json& adapters = section.json().at("adapters");
    InitializationStatus status;
    // The map is replaced whole or not at all: it is built aside, and one bad value stops the loop
    // and leaves adapters_ as it was. With {"A": "ready", "B": 1} neither A nor B is taken. An
    // empty object is valid and removes the default adapter.
    bool ok = adapters.is_object();
    for (auto it = adapters.begin(); ok && it != adapters.end(); ++it) {
      if (it.value() == "ready")
        status[it.key()] = AdapterStatus{AdapterState::Ready, "Ready", 12};
      else if (it.value() == "notReady")
        status[it.key()] = AdapterStatus{AdapterState::NotReady, "Timeout", 30000};
      else
        ok = false;
    }
    if (ok)
      adapters_ = std::move(status);
    else
      section.error("adapters", "expected {\"AdapterClassName\": \"ready\" or \"notReady\", ...}");
  }
  runtime_.interstitial.configure(section.child("interstitial"));
  runtime_.rewarded.configure(section.child("rewarded"));
  runtime_.appOpen.configure(section.child("appOpen"));
  // Banners have no countdown or closing time, so they need just an outcome queue rather than
  // FullScreenSettings.
  section.readOutcomes<AdOutcome>("banner", runtime_.banner, parseAdOutcome);
  const ConfigReader reward = section.child("reward");
  reward.read("type", runtime_.reward.type);
  reward.read("amount", runtime_.reward.amount);
  section.read("currencyCode", runtime_.currencyCode);
}

void SandboxMobileAds::setAppPauseOnFullScreenAds(bool pause) {
  runtime_.context->call(kService, "setAppPauseOnFullScreenAds", {{"pause", pause}});
  runtime_.pauseOnFullScreenAds = pause;
}

void SandboxMobileAds::setRaiseAdEventsOnMainThread(bool mainThread) {
  // The sandbox always delivers from the pump; the option is only recorded.
  runtime_.context->call(kService, "setRaiseAdEventsOnMainThread", {{"mainThread", mainThread}});
}

void SandboxMobileAds::setRequestConfiguration(const RequestConfiguration& configuration) {
  // Only the test device ids are recorded and nothing is stored, so a later load does not depend
  // on this call.
  runtime_.context->call(kService, "setRequestConfiguration", {{"testDeviceIds", configuration.testDeviceIds}});
}

void SandboxMobileAds::initialize(std::function<void(const std::optional<InitializationStatus>& status)> completed) {
  SandboxContext& context = *runtime_.context;
  context.call(kService, "initialize");
  const AdmobInitOutcome outcome = initialization_.take();
  // A default outcome carries no latency of its own, so start-up uses the service's latency.
  const double latency = runtime_.latencyOf(AdOutcome{});
  // The adapter map is copied into the closure, so setAdapters between the call and its delivery
  // changes later start-ups, not this one.
  context.queue.post(latency, [&context, outcome, completed = std::move(completed), adapters = adapters_] {
    std::optional<InitializationStatus> status;
    nlohmann::json args = nlohmann::json::object();
    if (outcome == AdmobInitOutcome::Ready) {
      status = adapters;
      for (const auto& [name, adapter] : adapters)
        args[name] = adapter.initializationState == AdapterState::Ready ? "Ready" : "NotReady";
    }
    // Recorded before the caller's function runs, so whatever that function calls next appears
    // after it in the record. NoStatus is recorded as null and reaches the caller as an empty
    // optional.
    context.callback(kService, "initializationCompleted",
                     {{"status", outcome == AdmobInitOutcome::Ready ? args : nlohmann::json()}});
    if (completed) completed(status);
  });
}

template <typename Ad, typename SandboxAd>
void SandboxMobileAds::load(const char* format, FullScreenSettings& settings, const std::string& adUnitId,
                            LoadCallback<Ad> completed) {
  SandboxContext& context = *runtime_.context;
  // A string copy, needed both to join the suffixes, as in "rewarded" + ".loaded", and to be kept
  // by the closure.
  const std::string name = format;
  context.call(kService, name + ".load", {{"adUnitId", adUnitId}});
  const AdOutcome outcome = AdmobRuntime::nextLoad(settings.outcomes, adUnitId);
  context.queue.post(
      runtime_.latencyOf(outcome), [this, &context, name, adUnitId, outcome, completed = std::move(completed)] {
        // ShowFailure counts as a successful load; the advert keeps the outcome so that the
        // failure can surface when it is shown.
        if (outcome.result == AdResult::Fill || outcome.result == AdResult::ShowFailure) {
          auto ad = std::make_shared<SandboxAd>(runtime_, adUnitId, outcome);
          context.callback(kService, name + ".loaded",
                           {{"adUnitId", adUnitId}, {"responseId", ad->responseInfo()->responseId}});
          if (completed) completed(ad, std::nullopt);
          return;
        }
        // The caller gets neither an advert nor an error here, so completion code has to test the
        // advert pointer as well as the error.
        if (outcome.result == AdResult::Empty) {
          context.callback(kService, name + ".loadCompletedEmpty", {{"adUnitId", adUnitId}});
          if (completed) completed(nullptr, std::nullopt);
          return;
        }
        // Only NoFill and LoadError get this far.
        const AdError error = AdmobRuntime::loadErrorOf(outcome);
        context.callback(kService, name + ".loadFailed", {{"adUnitId", adUnitId}, {"error", toJson(error)}});
        if (completed) completed(nullptr, error);
      });
}

void SandboxMobileAds::loadInterstitial(const std::string& adUnitId, const AdRequest&,
                                        LoadCallback<InterstitialAd> completed) {
  load<InterstitialAd, SandboxInterstitialAd>("interstitial", runtime_.interstitial, adUnitId, std::move(completed));
}

void SandboxMobileAds::loadRewarded(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> completed) {
  load<RewardedAd, SandboxRewardedAd>("rewarded", runtime_.rewarded, adUnitId, std::move(completed));
}

void SandboxMobileAds::loadAppOpen(const std::string& adUnitId, const AdRequest&, LoadCallback<AppOpenAd> completed) {
  load<AppOpenAd, SandboxAppOpenAd>("appOpen", runtime_.appOpen, adUnitId, std::move(completed));
}

std::shared_ptr<BannerView> SandboxMobileAds::createBannerView(const std::string& adUnitId, const AdSize& size,
                                                               AdPosition position) {
  runtime_.context->call(kService, "createBannerView",
                         {{"adUnitId", adUnitId},
                          {"width", size.width},
                          {"height", size.height},
                          {"adaptive", size.type == AdSize::Type::AnchoredAdaptive},
                          {"position", toString(position)}});
  // A malformed id only warns, and the view is still created, because the failure belongs to its
  // loads.
  if (!isWellFormedAdUnitId(adUnitId))
    runtime_.context->warning(kService, "banner ad unit id \"" + adUnitId + "\" is malformed; its loads will fail");
  // The call above records the size as requested; only the view receives the real width, cut to
  // whole points.
  AdSize resolved = size;
  if (resolved.width == AdSize::FullWidth)
    resolved.width = static_cast<int>(runtime_.context->presentation.screenWidthPoints());
  return std::make_shared<SandboxBannerView>(runtime_, adUnitId, resolved, position);
}

AdSize SandboxMobileAds::landscapeAnchoredAdaptiveBannerSize(int width) const {
  // The height comes from the width before it is cut to an integer. A width of 480 gives 480 x 75,
  // and 1000 gives 1000 x 90, the upper limit.
  const float points =
      width == AdSize::FullWidth ? runtime_.context->presentation.screenWidthPoints() : static_cast<float>(width);
  return {static_cast<int>(points), static_cast<int>(anchoredAdaptiveHeight(points)), AdSize::Type::AnchoredAdaptive};
}

}  // namespace services
