/*
 * Plays out the life of sandbox adverts by posting delayed work to the context's queue and drawing
 * through its presentation. A full-screen advert carries the outcome fixed at load and spends it
 * on its first show, whereas a banner takes a new outcome for each load. Posted work holds only a
 * weak reference to the object's State and looks at it again when it runs, so a destroyed or freed
 * advert stays silent. Methods that use the runtime first check that the SDK still exists.
 */
#include "services/admob/SandboxAdmobAds.h"

#include "services/ads/FullScreenShow.h"

namespace services {

namespace {
constexpr const char* kService = "admob";
constexpr int kInternalError = 0;
constexpr int kAlreadyShown = 3;
}  // namespace

// The response initialiser calls name(), which reads format_, so format_ must stay declared ahead
// of response_ in the class.
FullScreenAdCore::FullScreenAdCore(AdmobRuntime& runtime, FullScreenAdEvents& events, AdmobFormat format,
                                   std::string adUnitId, AdOutcome outcome)
    : runtime_(&runtime),
      sdkLifetime_(runtime.lifetime),
      format_(format),
      adUnitId_(std::move(adUnitId)),
      outcome_(std::move(outcome)),
      response_(runtime.newResponse(name())),
      state_(std::make_shared<State>()) {
  state_->events = &events;
}

// Detaches the events first, so anything still reaching the State finds no target, then takes down
// an overlay left on screen. With the SDK gone the runtime pointer must not be followed, so the
// overlay is left alone.
FullScreenAdCore::~FullScreenAdCore() {
  state_->events = nullptr;
  if (state_->overlay && !sdkGone()) runtime_->context->presentation.closeOverlay(*state_->overlay);
}

const char* FullScreenAdCore::name() const {
  switch (format_) {
    case AdmobFormat::Interstitial:
      return "interstitial";
    case AdmobFormat::Rewarded:
      return "rewarded";
    case AdmobFormat::AppOpen:
      return "appOpen";
  }
  return "interstitial";
}

// Each check is reported to the context with its answer. True means neither shown nor destroyed;
// it does not foretell success, as an advert with a ShowFailure outcome also answers true.
bool FullScreenAdCore::canShow() const {
  if (sdkGone()) return false;
  const bool can = !shown_ && !state_->destroyed;
  runtime_->context->call(kService, std::string(name()) + ".canShowAd", {{"adUnitId", adUnitId_}, {"result", can}});
  return can;
}

// Works from the advert's own copy, so it still answers after destroy or once the SDK is gone.
std::optional<ResponseInfo> FullScreenAdCore::responseInfo() const { return response_; }

void FullScreenAdCore::destroy() {
  if (sdkGone()) return;
  runtime_->context->call(kService, std::string(name()) + ".destroy", {{"adUnitId", adUnitId_}});
  state_->destroyed = true;
  if (state_->overlay) {
    // The id is copied and the State cleared before closing, so the State no longer names an
    // overlay while closeOverlay runs.
    const OverlayId overlay = *state_->overlay;
    state_->overlay.reset();
    runtime_->context->presentation.closeOverlay(overlay);
  }
}

// Ends in one of two ways, both after the outcome's latency: a posted failure event, or an overlay
// run by showFullScreen with the callbacks built below. A destroyed advert reports the call and
// does nothing more.
void FullScreenAdCore::show(std::function<void(const Reward&)> earned) {
  if (sdkGone()) return;
  SandboxContext& context = *runtime_->context;
  const std::string prefix = name();
  context.call(kService, prefix + ".show", {{"adUnitId", adUnitId_}});
  if (state_->destroyed) return;
  const double latency = runtime_->latencyOf(outcome_);
  std::weak_ptr<State> weak = state_;
  // Looks the events up at the moment of use, because the advert may be destroyed or freed while
  // work waits in the queue. Null means nobody may be told.
  auto events = [weak]() -> FullScreenAdEvents* {
    const std::shared_ptr<State> s = weak.lock();
    return s && !s->destroyed ? s->events : nullptr;
  };

  // A repeated show takes precedence over the scripted failure. With a ShowFailure outcome of code
  // 7, the first show reports 7 and the second reports 3.
  if (shown_ || outcome_.result == AdResult::ShowFailure) {
    AdError error{shown_ ? kAlreadyShown : outcome_.code.value_or(kInternalError), "sandbox",
                  shown_ ? "The ad has already been shown."
                         : (outcome_.message.empty() ? "Failed to show the ad." : outcome_.message)};
    // A failed show also spends the advert, so it cannot be tried again.
    shown_ = true;
    context.queue.post(latency, [&context, prefix, error, events] {
      if (FullScreenAdEvents* e = events()) {
        context.callback(kService, prefix + ".fullScreenContentFailed", toJson(error));
        e->fullScreenContentFailed.raise(error);
      }
    });
    return;
  }
  shown_ = true;

  const FullScreenSettings& settings = format_ == AdmobFormat::Rewarded  ? runtime_->rewarded
                                       : format_ == AdmobFormat::AppOpen ? runtime_->appOpen
                                                                         : runtime_->interstitial;
  Presentation::OverlayDef def;
  def.kind = format_ == AdmobFormat::Rewarded  ? OverlayKind::Rewarded
             : format_ == AdmobFormat::AppOpen ? OverlayKind::AppOpen
                                               : OverlayKind::Interstitial;
  def.source = kService;
  def.label = adUnitId_;
  def.primaryLabel = format_ == AdmobFormat::AppOpen ? "Continue to app" : "Learn more";
  def.countdownSeconds = settings.countdownSeconds;
  def.autoCloseSeconds = settings.autoCloseSeconds;
  // Read at show time, so the pause option may be set after the advert was loaded.
  def.pausesGame = runtime_->pauseOnFullScreenAds;

  const AdValue value = runtime_->valueOf(outcome_);
  // Presence decides, not the amount: a revenue of 0 still raises paid with 0 micros, while no
  // revenue raises no paid event.
  const bool paid = outcome_.revenue.has_value();
  FullScreenCallbacks callbacks;
  // The opened, clicked and closed callbacks dereference events() directly, so they need this to
  // hold when they run.
  callbacks.alive = [events] { return events() != nullptr; };
  // Remembers the overlay so that destroy and the destructor can close it.
  callbacks.overlayShown = [weak](OverlayId id) {
    if (const std::shared_ptr<State> s = weak.lock()) s->overlay = id;
  };
  callbacks.opened = [&context, prefix, events, value, paid] {
    FullScreenAdEvents* e = events();
    context.callback(kService, prefix + ".fullScreenContentOpened");
    e->fullScreenContentOpened.raise();
    context.callback(kService, prefix + ".impressionRecorded");
    e->impressionRecorded.raise();
    if (paid) {
      context.callback(kService, prefix + ".paid", toJson(value));
      e->paid.raise(value);
    }
  };
  callbacks.clicked = [&context, prefix, events] {
    context.callback(kService, prefix + ".clicked");
    events()->clicked.raise();
  };
  // The reward is copied when show is called, so later changes to the setting do not alter a
  // running advert. `earned` is empty for the formats without a reward.
  callbacks.rewarded = [&context, prefix, earned, reward = runtime_->reward] {
    context.callback(kService, prefix + ".userEarnedReward", {{"type", reward.type}, {"amount", reward.amount}});
    if (earned) earned(reward);
  };
  callbacks.closed = [&context, prefix, events, weak] {
    // Forgotten before the event is raised, so a handler that destroys the advert does not close
    // the overlay a second time.
    if (const std::shared_ptr<State> s = weak.lock()) s->overlay.reset();
    context.callback(kService, prefix + ".fullScreenContentClosed");
    events()->fullScreenContentClosed.raise();
  };
  showFullScreen(context, std::move(def), outcome_, latency, format_ == AdmobFormat::Rewarded, std::move(callbacks));
}

SandboxBannerView::SandboxBannerView(AdmobRuntime& runtime, std::string adUnitId, AdSize size, AdPosition position)
    : runtime_(&runtime),
      sdkLifetime_(runtime.lifetime),
      adUnitId_(std::move(adUnitId)),
      size_(size),
      position_(position),
      state_(std::make_shared<State>()) {
  state_->events = &events;
}

// Cuts off the events before removing the strip; the strip is left alone once the SDK is gone.
SandboxBannerView::~SandboxBannerView() {
  state_->events = nullptr;
  if (strip_ && !sdkGone()) runtime_->context->presentation.removeBanner(*strip_);
}

// The outcome is taken at the call, so overlapping loads consume outcomes in call order, but its
// effects wait for the latency.
void SandboxBannerView::load(const AdRequest& /*request*/) {
  if (sdkGone()) return;
  SandboxContext& context = *runtime_->context;
  context.call(kService, "banner.load", {{"adUnitId", adUnitId_}});
  if (state_->destroyed) return;
  const AdOutcome outcome = AdmobRuntime::nextLoad(runtime_->banner, adUnitId_);
  // Only the newest load may finish. Two quick loads get generations 1 and 2; when the first
  // completes, 1 no longer equals 2 and it is dropped without an event.
  const std::uint64_t generation = ++state_->generation;
  std::weak_ptr<State> weak = state_;
  context.queue.post(runtime_->latencyOf(outcome), [this, &context, outcome, generation, weak] {
    const std::shared_ptr<State> s = weak.lock();
    // Must come before any use of `this`: the lambda's raw pointer is good only if the State is
    // still there with its events attached.
    if (!s || s->destroyed || !s->events || s->generation != generation) return;
    // ShowFailure counts as a successful load here, since a banner has no separate show step that
    // reports failure.
    if (outcome.result != AdResult::Fill && outcome.result != AdResult::ShowFailure) {
      const AdError error = AdmobRuntime::loadErrorOf(outcome);
      context.callback(kService, "banner.loadFailed", toJson(error));
      s->events->loadFailed.raise(error);
      return;
    }
    response_ = runtime_->newResponse("banner");
    // The strip is made by the first successful load and kept by later ones, which refresh only
    // the response and raise the events again. Its click delay therefore stays that of the first
    // load.
    if (!strip_) {
      BannerStrip strip;
      strip.source = kService;
      strip.label = adUnitId_;
      // A strip knows only two edges, so Center joins the bottom positions.
      strip.edge =
          (position_ == AdPosition::Top || position_ == AdPosition::TopLeft || position_ == AdPosition::TopRight)
              ? ScreenEdge::Top
              : ScreenEdge::Bottom;
      strip.widthPoints = static_cast<float>(size_.width);
      strip.heightPoints = static_cast<float>(size_.height);
      // Honours a hide called before the load finished.
      strip.visible = !hidden_;
      strip_ = context.presentation.addBanner(strip, [&context, weak, latency = runtime_->latencyOf(outcome)] {
        context.queue.post(latency, [&context, weak] {
          // The view may have gone between the click and this delayed step, so the State is
          // checked again.
          const std::shared_ptr<State> state = weak.lock();
          if (!state || state->destroyed || !state->events) return;
          context.callback(kService, "banner.clicked");
          state->events->clicked.raise();
          context.callback(kService, "banner.fullScreenContentOpened");
          state->events->fullScreenContentOpened.raise();
        });
      });
    }
    context.callback(kService, "banner.loaded", {{"adUnitId", adUnitId_}});
    s->events->loaded.raise();
    context.callback(kService, "banner.impressionRecorded");
    s->events->impressionRecorded.raise();
    if (outcome.revenue) {
      const AdValue value = runtime_->valueOf(outcome);
      context.callback(kService, "banner.paid", toJson(value));
      s->events->paid.raise(value);
    }
  });
}

void SandboxBannerView::show() {
  if (sdkGone()) return;
  runtime_->context->call(kService, "banner.show", {{"adUnitId", adUnitId_}});
  // Kept even when no strip exists yet; the load then creates the strip with this visibility.
  hidden_ = false;
  if (strip_) runtime_->context->presentation.setBannerVisible(*strip_, true);
}

void SandboxBannerView::hide() {
  if (sdkGone()) return;
  runtime_->context->call(kService, "banner.hide", {{"adUnitId", adUnitId_}});
  hidden_ = true;
  if (strip_) runtime_->context->presentation.setBannerVisible(*strip_, false);
}

void SandboxBannerView::destroy() {
  if (sdkGone()) return;
  runtime_->context->call(kService, "banner.destroy", {{"adUnitId", adUnitId_}});
  // Set first, so loads and clicks already queued find it and stop. Clearing strip_ below keeps
  // the destructor from removing the strip twice.
  state_->destroyed = true;
  if (strip_) {
    runtime_->context->presentation.removeBanner(*strip_);
    strip_.reset();
  }
}

}  // namespace services
