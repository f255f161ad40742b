/*
 * Plays an ad mediation SDK from configured outcomes: calls are logged at once, and their answers
 * are posted to the context's queue to run later from the pump. Each format has its own state,
 * going from None through Loading to Ready and, for full-screen adverts, on to Showing and back to
 * None. Banners and interstitials load on request, while the rewarded video loads itself after
 * init and again after a failed load, a failed show or a close. Posted tasks and presentation
 * hooks hold a pointer to this object, so it has to outlive them.
 */
#include "services/mediation/SandboxMediationSdk.h"

#include <algorithm>

#include "services/ads/AdaptiveBanner.h"
#include "services/ads/FullScreenShow.h"
#include "services/deployment/DeploymentIds.h"

namespace services {

namespace {

constexpr const char* kService = "mediation";
// An outcome's own code takes the place of the no-fill, load and show codes; the other two are
// sent as they stand. kNoFill also answers a show when no advert is ready.
constexpr int kInitNotCalled = 508;
constexpr int kNoFill = 509;
constexpr int kLoadFailed = 510;
constexpr int kLoadWhileShowing = 511;
constexpr int kShowFailed = 520;

nlohmann::json toJson(const MediationAdInfo& info) {
  nlohmann::json json{{"adUnit", info.adUnit}, {"adNetwork", info.adNetwork}, {"instanceName", info.instanceName}};
  // An absent revenue is written as null rather than left out, so the key is there in each record.
  json["revenue"] = info.revenue ? nlohmann::json(*info.revenue) : nlohmann::json();
  return json;
}

nlohmann::json toJson(const MediationError& error) {
  return {{"description", error.description}, {"code", error.code}};
}

nlohmann::json toJson(const MediationPlacement& p) {
  return {{"placementName", p.placementName}, {"rewardName", p.rewardName}, {"rewardAmount", p.rewardAmount}};
}

}  // namespace

// Defaults set before configure can replace them: left alone, a rewarded advert finishes its 15 s
// countdown one second before it closes itself at 16 s.
SandboxMediationSdk::SandboxMediationSdk(SandboxContext& context) : context_(&context) {
  rewarded_.countdownSeconds = 15.0;
  rewarded_.autoCloseSeconds = 16.0;
}

void SandboxMediationSdk::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", latency_);
  section.readOutcomes<AdOutcome>("banner", banner_, parseAdOutcome);
  interstitial_.configure(section.child("interstitial"));
  rewarded_.configure(section.child("rewarded"));
  section.readLatency("rewardedReloadSeconds", rewardedReloadSeconds_);
  const ConfigReader placement = section.child("placement");
  placement.read("placementName", placement_.placementName);
  placement.read("rewardName", placement_.rewardName);
  placement.read("rewardAmount", placement_.rewardAmount);
  section.read("adNetwork", adNetwork_);
}

MediationAdInfo SandboxMediationSdk::infoFor(const std::string& adUnit, const AdOutcome& outcome) const {
  return {adUnit, adNetwork_, "Sandbox " + adUnit, outcome.revenue};
}

// Meant for failed loads only: any result other than NoFill is described as a load failure. A
// NoFill with no message or code of its own gives "No ads to show" with 509.
MediationError SandboxMediationSdk::loadErrorOf(const AdOutcome& outcome) const {
  if (outcome.result == AdResult::NoFill)
    return {outcome.message.empty() ? "No ads to show" : outcome.message, outcome.code.value_or(kNoFill)};
  return {outcome.message.empty() ? "Load failed" : outcome.message, outcome.code.value_or(kLoadFailed)};
}

// As with the other events here, the record is written before the event is raised, so calls made
// by a listener come after it in the log.
void SandboxMediationSdk::raiseImpression(const MediationAdInfo& info) {
  MediationImpressionData data{info.adNetwork, info.adUnit, info.instanceName, info.revenue};
  nlohmann::json args{{"adNetwork", data.adNetwork}, {"adUnit", data.adUnit}, {"instanceName", data.instanceName}};
  args["revenue"] = data.revenue ? nlohmann::json(*data.revenue) : nlohmann::json();
  context_->callback(kService, "impressionDataReady", args);
  events.impressionDataReady.raise(data);
}

void SandboxMediationSdk::setMetaData(const std::string& key, const std::string& value) {
  context_->call(kService, "setMetaData", {{"key", key}, {"value", value}});
}

void SandboxMediationSdk::setConsent(bool consent) { context_->call(kService, "setConsent", {{"consent", consent}}); }

// The flag is copied into an overlay when its show starts, so a later change affects the next
// advert, not the one already started.
void SandboxMediationSdk::setPauseGame(bool pause) {
  context_->call(kService, "setPauseGame", {{"pause", pause}});
  pauseGame_ = pause;
}

void SandboxMediationSdk::validateIntegration() { context_->call(kService, "validateIntegration"); }

std::string SandboxMediationSdk::engineVersion() const {
  context_->call(kService, "engineVersion", {{"result", "sandbox-1.0"}});
  return "sandbox-1.0";
}

void SandboxMediationSdk::init(const std::string& appKey) {
  context_->call(kService, "init", {{"appKey", appKey}});
  // Returning before initRequested_ is set lets a later init with a well-formed key still start
  // the SDK.
  if (!isWellFormedAppKey(appKey)) {
    // The real SDK refuses a malformed key and never reports readiness.
    context_->warning(kService,
                      "application key \"" + appKey + "\" is not 9 lower-case letters or digits; not initialised");
    return;
  }
  // A repeated init is logged but posts nothing, so completion is raised once.
  if (initRequested_) return;
  initRequested_ = true;
  context_->queue.post(latency(), [this] {
    // Set before the event, so that a listener can load adverts from inside it; a load made while
    // this is still false fails with "Init not called".
    initialized_ = true;
    context_->callback(kService, "initializationCompleted");
    events.initializationCompleted.raise();
    loadRewarded();
  });
}

void SandboxMediationSdk::loadBanner(const MediationBannerSize& size, MediationBannerPosition position) {
  context_->call(kService, "loadBanner",
                 {{"size", size.description},
                  {"adaptive", size.adaptive},
                  {"containerWidth", size.containerWidth},
                  {"containerHeight", size.containerHeight},
                  {"respectCutouts", size.respectCutouts},
                  {"position", position == MediationBannerPosition::Top ? "top" : "bottom"}});
  // Each load or destroy takes a new number, and a posted load acts only if its own is still
  // current. If load 1 is waiting when load 2 is made, task 1 finds 2 and returns without raising
  // an event, so only load 2 is answered.
  const std::uint64_t generation = ++bannerGeneration_;
  // The old strip goes at once, not when the new banner has loaded.
  if (bannerStrip_) {
    context_->presentation.removeBanner(*bannerStrip_);
    bannerStrip_.reset();
  }
  // Before initialisation no configured outcome is taken, so the first one is still there for the
  // first real load; the default outcome only supplies the delay.
  const AdOutcome outcome = initialized_ ? banner_.take() : AdOutcome{};
  bannerState_ = State::Loading;
  // Fixed at the time of the call: a load made too early still fails, even if initialisation
  // completes before its answer is due.
  const bool initialized = initialized_;
  context_->queue.post(latencyOf(outcome), [this, generation, outcome, initialized, size, position] {
    if (generation != bannerGeneration_) return;  // destroyed or replaced meanwhile
    const MediationAdInfo info = infoFor("banner", outcome);
    if (!initialized || outcome.result == AdResult::NoFill || outcome.result == AdResult::LoadError) {
      bannerState_ = State::None;
      const MediationError error =
          initialized ? loadErrorOf(outcome) : MediationError{"Init not called", kInitNotCalled};
      context_->callback(kService, "bannerLoadFailed", toJson(error));
      events.bannerLoadFailed.raise(error);
      return;
    }
    bannerState_ = State::Ready;
    BannerStrip strip;
    strip.source = kService;
    strip.label = size.adaptive ? "adaptive banner" : size.description;
    strip.edge = position == MediationBannerPosition::Top ? ScreenEdge::Top : ScreenEdge::Bottom;
    // A standard banner gives a strip of 320 by 50 points; an adaptive one with a 360 by 60
    // container fills all of it.
    strip.widthPoints = size.adaptive ? size.containerWidth : static_cast<float>(size.width);
    strip.heightPoints = size.adaptive ? size.containerHeight : static_cast<float>(size.height);
    strip.visible = true;  // the SDK shows a banner as soon as it has loaded
    // The click hook posts instead of raising, which keeps the events out of the user's click and
    // in the pump. The post does not look at the generation, so a click is still reported if the
    // banner is destroyed before the answer runs.
    bannerStrip_ = context_->presentation.addBanner(strip, [this, info] {
      context_->queue.post(latency(), [this, info] {
        context_->callback(kService, "bannerClicked", toJson(info));
        events.bannerClicked.raise(info);
        context_->callback(kService, "bannerLeftApplication", toJson(info));
        events.bannerLeftApplication.raise(info);
      });
    });
    context_->callback(kService, "bannerLoaded", toJson(info));
    events.bannerLoaded.raise(info);
    // The impression belongs to the load, because the strip is added already visible;
    // displayBanner raises none.
    raiseImpression(info);
  });
}

void SandboxMediationSdk::displayBanner() {
  context_->call(kService, "displayBanner");
  // Acts only on a strip that exists: during a load the call is just logged, and the banner
  // appears visible when it arrives.
  if (bannerStrip_) context_->presentation.setBannerVisible(*bannerStrip_, true);
}

void SandboxMediationSdk::hideBanner() {
  context_->call(kService, "hideBanner");
  if (bannerStrip_) context_->presentation.setBannerVisible(*bannerStrip_, false);
}

void SandboxMediationSdk::destroyBanner() {
  context_->call(kService, "destroyBanner");
  // Makes a load that is still waiting drop its answer, so the banner cannot appear after it was
  // destroyed.
  ++bannerGeneration_;
  bannerState_ = State::None;
  if (bannerStrip_) {
    context_->presentation.removeBanner(*bannerStrip_);
    bannerStrip_.reset();
  }
}

float SandboxMediationSdk::deviceScreenWidth() const {
  const float width = context_->presentation.screenWidthPoints();
  context_->call(kService, "deviceScreenWidth", {{"result", width}});
  return width;
}

float SandboxMediationSdk::maximalAdaptiveHeight(float width) const {
  const float height = anchoredAdaptiveHeight(width);
  context_->call(kService, "maximalAdaptiveHeight", {{"width", width}, {"result", height}});
  return height;
}

// The state decides the answer: Loading shares the running load, Showing fails, and None or Ready
// starts a new load. From Ready this gives up the advert in hand, which is no longer ready while
// the new load runs.
void SandboxMediationSdk::loadInterstitial() {
  context_->call(kService, "loadInterstitial");
  if (interstitialState_ == State::Loading) return;  // joins the load that is running: its answer answers this one too
  if (interstitialState_ == State::Showing) {
    // Like the real SDK, every load is answered: one asked for while the advert is on screen fails.
    const MediationError error{"An interstitial is on screen", kLoadWhileShowing};
    // The state is left alone here, because the advert on screen still owns it until it closes.
    context_->queue.post(latency(), [this, error] {
      context_->callback(kService, "interstitialLoadFailed", toJson(error));
      events.interstitialLoadFailed.raise(error);
    });
    return;
  }
  const AdOutcome outcome = initialized_ ? interstitial_.outcomes.take() : AdOutcome{};
  const bool initialized = initialized_;
  interstitialState_ = State::Loading;
  context_->queue.post(latencyOf(outcome), [this, outcome, initialized] {
    // A ShowFailure outcome passes this test: the advert loads and becomes ready, and
    // showFullScreenAd fails it later.
    if (!initialized || outcome.result == AdResult::NoFill || outcome.result == AdResult::LoadError) {
      interstitialState_ = State::None;
      const MediationError error =
          initialized ? loadErrorOf(outcome) : MediationError{"Init not called", kInitNotCalled};
      context_->callback(kService, "interstitialLoadFailed", toJson(error));
      events.interstitialLoadFailed.raise(error);
      return;
    }
    // State and outcome are stored before the event, so a listener that shows the advert from
    // inside interstitialReady finds it ready.
    interstitialState_ = State::Ready;
    interstitialOutcome_ = outcome;
    const MediationAdInfo info = infoFor("interstitial", outcome);
    context_->callback(kService, "interstitialReady", toJson(info));
    events.interstitialReady.raise(info);
  });
}

bool SandboxMediationSdk::isInterstitialReady() const {
  const bool ready = interstitialState_ == State::Ready;
  context_->call(kService, "isInterstitialReady", {{"result", ready}});
  return ready;
}

void SandboxMediationSdk::showInterstitial() {
  context_->call(kService, "showInterstitial");
  showFullScreenAd(false);
}

bool SandboxMediationSdk::isRewardedVideoAvailable() const {
  const bool available = rewardedState_ == State::Ready;
  context_->call(kService, "isRewardedVideoAvailable", {{"result", available}});
  return available;
}

void SandboxMediationSdk::showRewardedVideo() {
  context_->call(kService, "showRewardedVideo");
  showFullScreenAd(true);
}

void SandboxMediationSdk::onApplicationPause(bool paused) {
  context_->call(kService, "onApplicationPause", {{"paused", paused}});
}

void SandboxMediationSdk::loadRewarded() {
  // Keeps a single rewarded load or advert alive, whichever of init, the retry timer, a failed
  // show or a close asks for the next.
  if (rewardedState_ != State::None) return;
  rewardedState_ = State::Loading;
  const AdOutcome outcome = rewarded_.outcomes.take();
  context_->queue.post(latencyOf(outcome), [this, outcome] {
    if (outcome.result == AdResult::NoFill || outcome.result == AdResult::LoadError) {
      // Has to be None again, or the retry posted below would stop at the check at the top and no
      // further load would follow.
      rewardedState_ = State::None;
      // The event carries no error, so the reason for the failure appears only in the log.
      context_->callback(kService, "rewardedUnavailable", {{"error", toJson(loadErrorOf(outcome))}});
      events.rewardedUnavailable.raise();
      // The SDK keeps trying on its own.
      context_->queue.post(rewardedReloadSeconds_, [this] { loadRewarded(); });
      return;
    }
    rewardedState_ = State::Ready;
    rewardedOutcome_ = outcome;
    const MediationAdInfo info = infoFor("rewarded_video", outcome);
    context_->callback(kService, "rewardedAvailable", toJson(info));
    events.rewardedAvailable.raise(info);
  });
}

// Shared by both full-screen formats. The state is taken by reference, so changes reach the right
// member, while the outcome is copied, because a later load overwrites the stored one before this
// advert's last callbacks may have run.
void SandboxMediationSdk::showFullScreenAd(bool rewarded) {
  State& state = rewarded ? rewardedState_ : interstitialState_;
  const AdOutcome outcome = rewarded ? rewardedOutcome_ : interstitialOutcome_;
  const MediationAdInfo info = infoFor(rewarded ? "rewarded_video" : "interstitial", outcome);
  const char* prefix = rewarded ? "rewarded" : "interstitial";

  if (state != State::Ready || outcome.result == AdResult::ShowFailure) {
    // Read before the state changes: it tells an advert that was ready and failed from a show with
    // nothing to show, which gets "No ads to show" and leaves the state as it was.
    const bool wasReady = state == State::Ready;
    const MediationError error = wasReady ? MediationError{outcome.message.empty() ? "Show failed" : outcome.message,
                                                           outcome.code.value_or(kShowFailed)}
                                          : MediationError{"No ads to show", kNoFill};
    if (wasReady) state = State::None;  // a failed show uses the advert up
    context_->queue.post(latencyOf(outcome), [this, rewarded, error, info, prefix, wasReady] {
      context_->callback(kService, std::string(prefix) + "ShowFailed",
                         {{"error", toJson(error)}, {"adInfo", toJson(info)}});
      (rewarded ? events.rewardedShowFailed : events.interstitialShowFailed).raise(error, info);
      // Reload only if this show used up an advert. Otherwise a show call could start a load
      // before init or cut short the wait of rewardedReloadSeconds_.
      if (rewarded && wasReady) loadRewarded();
    });
    return;
  }

  // Set at once, before the advert opens, so a second show in the meantime fails instead of
  // opening another overlay.
  state = State::Showing;
  const FullScreenSettings& settings = rewarded ? rewarded_ : interstitial_;
  Presentation::OverlayDef def;
  def.kind = rewarded ? OverlayKind::Rewarded : OverlayKind::Interstitial;
  def.source = kService;
  def.label = rewarded ? placement_.placementName : "interstitial";
  def.countdownSeconds = settings.countdownSeconds;
  def.autoCloseSeconds = settings.autoCloseSeconds;
  def.pausesGame = pauseGame_;

  // These run after this method has returned, so they capture copies and name the state members
  // directly; the local references would no longer be valid.
  FullScreenCallbacks callbacks;
  callbacks.opened = [this, rewarded, info] {
    if (rewarded) {
      context_->callback(kService, "rewardedOpened", toJson(info));
      events.rewardedOpened.raise(info);
    } else {
      context_->callback(kService, "interstitialOpened", toJson(info));
      events.interstitialOpened.raise(info);
      // An interstitial reports opened, then show succeeded, then its impression; a rewarded video
      // has no success event and goes straight from opened to the impression.
      context_->callback(kService, "interstitialShowSucceeded", toJson(info));
      events.interstitialShowSucceeded.raise(info);
    }
    raiseImpression(info);
  };
  callbacks.clicked = [this, rewarded, info] {
    if (rewarded) {
      context_->callback(kService, "rewardedClicked", {{"placement", toJson(placement_)}, {"adInfo", toJson(info)}});
      events.rewardedClicked.raise(placement_, info);
    } else {
      context_->callback(kService, "interstitialClicked", toJson(info));
      events.interstitialClicked.raise(info);
    }
  };
  callbacks.rewarded = [this, info] {
    context_->callback(kService, "rewardedGranted", {{"placement", toJson(placement_)}, {"adInfo", toJson(info)}});
    events.rewardedGranted.raise(placement_, info);
  };
  callbacks.closed = [this, rewarded, info] {
    if (rewarded) {
      rewardedState_ = State::None;
      context_->callback(kService, "rewardedClosed", toJson(info));
      events.rewardedClosed.raise(info);
      loadRewarded();
    } else {
      // Cleared before the event, so a listener can load the next interstitial from inside
      // interstitialClosed; while Showing that load would be answered with an error.
      interstitialState_ = State::None;
      context_->callback(kService, "interstitialClosed", toJson(info));
      events.interstitialClosed.raise(info);
    }
  };
  showFullScreen(*context_, std::move(def), outcome, latencyOf(outcome), rewarded, std::move(callbacks));
}

}  // namespace services
