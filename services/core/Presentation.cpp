/*
 * Keeps the banners and the stack of overlays on screen, and turns user actions and passing time
 * into log records, hook calls and pause or focus events. Opening and closing compare the pause
 * and focus state before and after, so listeners hear only of changes. Every way of closing ends
 * in close(), which removes the overlay before telling anyone. Banners and overlays each have a
 * second vector with the same indexes, and both must change together. Hooks may alter these
 * vectors, so code around a hook works on copies or looks entries up again by id.
 */
#include "services/core/Presentation.h"

#include <algorithm>

namespace services {

const char* toString(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Interstitial:
      return "interstitial";
    case OverlayKind::Rewarded:
      return "rewarded";
    case OverlayKind::AppOpen:
      return "appOpen";
    case OverlayKind::ConsentForm:
      return "consentForm";
    case OverlayKind::ReviewPrompt:
      return "reviewPrompt";
  }
  return "interstitial";
}

const char* toString(ScreenEdge edge) { return edge == ScreenEdge::Top ? "top" : "bottom"; }

// One pausing overlay anywhere in the stack is enough, even under another that does not pause.
bool Presentation::gameShouldPause() const {
  return std::any_of(overlayEntries_.begin(), overlayEntries_.end(),
                     [](const OverlayEntry& e) { return e.def.pausesGame; });
}

bool Presentation::appHasFocus() const {
  return std::none_of(overlayEntries_.begin(), overlayEntries_.end(),
                      [](const OverlayEntry& e) { return e.def.takesFocus; });
}

nlohmann::json Presentation::toJson() const {
  nlohmann::json banners = nlohmann::json::array();
  for (const BannerStrip& b : banners_) {
    banners.push_back({{"id", b.id},
                       {"source", b.source},
                       {"label", b.label},
                       {"edge", toString(b.edge)},
                       {"width", b.widthPoints},
                       {"height", b.heightPoints},
                       {"visible", b.visible}});
  }
  nlohmann::json overlays = nlohmann::json::array();
  for (const Overlay& o : overlays_) {
    overlays.push_back({{"id", o.id},
                        {"kind", toString(o.kind)},
                        {"source", o.source},
                        {"label", o.label},
                        {"countdownRemaining", o.countdownRemaining},
                        {"countdownFinished", o.countdownFinished}});
  }
  return {{"banners", banners},
          {"overlays", overlays},
          {"gameShouldPause", gameShouldPause()},
          {"appHasFocus", appHasFocus()}};
}

bool Presentation::pressClose() {
  if (overlays_.empty()) return false;
  // The last entry is the topmost overlay, the one the user can reach.
  close(overlays_.size() - 1, "user");
  return true;
}

bool Presentation::clickOverlay() {
  if (overlays_.empty()) return false;
  const std::size_t index = overlays_.size() - 1;
  // A copy, because the click hook may close the overlay and shift or free its entry; the id is
  // still needed afterwards.
  const Overlay overlay = overlays_[index];
  log_->record(CallKind::Action, overlay.source, "click",
               {{"overlay", toString(overlay.kind)}, {"label", overlay.label}});
  const OverlayEntry entry = overlayEntries_[index];
  if (entry.hooks.clicked) entry.hooks.clicked();
  if (entry.def.clickCloses) {
    // The click hook may have closed it already.
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
      if (overlays_[i].id == overlay.id) {
        close(i, "click");
        break;
      }
    }
  }
  return true;
}

bool Presentation::clickBanner(BannerId id) {
  for (std::size_t i = 0; i < banners_.size(); ++i) {
    // A hidden banner cannot be clicked, so the result is false for it just as for an unknown id.
    if (banners_[i].id != id || !banners_[i].visible) continue;
    log_->record(CallKind::Action, banners_[i].source, "clickBanner", {{"label", banners_[i].label}});
    // Copied because the handler may remove its own banner, which would destroy the stored
    // function while it runs.
    const std::function<void()> clicked = bannerClicks_[i];
    if (clicked) clicked();
    return true;
  }
  return false;
}

// With several visible banners, the one added first wins.
std::optional<BannerId> Presentation::visibleBanner() const {
  for (const BannerStrip& b : banners_) {
    if (b.visible) return b.id;
  }
  return std::nullopt;
}

BannerId Presentation::addBanner(BannerStrip strip, std::function<void()> clicked) {
  // Any id set by the caller is overwritten. Banners and overlays draw from the same counter, so
  // their ids never coincide.
  strip.id = ++lastId_;
  banners_.push_back(strip);
  bannerClicks_.push_back(std::move(clicked));
  return strip.id;
}

void Presentation::setBannerVisible(BannerId id, bool visible) {
  for (BannerStrip& b : banners_) {
    if (b.id == id) b.visible = visible;
  }
}

void Presentation::removeBanner(BannerId id) {
  for (std::size_t i = 0; i < banners_.size(); ++i) {
    if (banners_[i].id == id) {
      banners_.erase(banners_.begin() + static_cast<std::ptrdiff_t>(i));
      // Erased at the same index, or later banners would run their neighbours' click handlers.
      bannerClicks_.erase(bannerClicks_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

OverlayId Presentation::openOverlay(OverlayDef def, OverlayHooks hooks, double now) {
  // Both states must be read before the overlay is added, so that notifyChanges can tell what it
  // altered.
  const bool pausedBefore = gameShouldPause();
  const bool focusBefore = appHasFocus();
  // The clock never goes back; an older time opens the overlay at the latest time known.
  now_ = std::max(now_, now);
  Overlay overlay;
  overlay.id = ++lastId_;
  overlay.kind = def.kind;
  overlay.source = def.source;
  overlay.label = def.label;
  overlay.primaryLabel = def.primaryLabel;
  overlay.shownAt = now_;
  overlay.countdownSeconds = std::max(0.0, def.countdownSeconds);
  overlay.countdownRemaining = overlay.countdownSeconds;
  // With no countdown the overlay counts as finished from the start, so advance() never calls its
  // countdownEnded hook.
  overlay.countdownFinished = overlay.countdownSeconds <= 0.0;
  overlays_.push_back(overlay);
  overlayEntries_.push_back({std::move(def), std::move(hooks)});
  // Runs before the id is returned, so pause and focus listeners act before the caller knows the
  // id.
  notifyChanges(pausedBefore, focusBefore);
  return overlay.id;
}

// Builds a simple dialog on openOverlay: a click closes it, and the closed hook drops the
// countdown flag, which the caller's callback does not take. Without autoCloseSeconds it stays
// open until it is clicked or closed.
OverlayId Presentation::openDialog(OverlayKind kind, std::string source, std::string title, std::string button,
                                   std::optional<double> autoCloseSeconds, std::function<void()> closed, double now) {
  OverlayDef def;
  def.kind = kind;
  def.source = std::move(source);
  def.label = std::move(title);
  def.primaryLabel = std::move(button);
  def.autoCloseSeconds = autoCloseSeconds;
  def.clickCloses = true;
  OverlayHooks hooks;
  hooks.closed = [closed = std::move(closed)](bool) {
    if (closed) closed();
  };
  return openOverlay(std::move(def), std::move(hooks), now);
}

// An unknown or already closed id does nothing, so a service may close twice.
void Presentation::closeOverlay(OverlayId id) {
  for (std::size_t i = 0; i < overlays_.size(); ++i) {
    if (overlays_[i].id == id) {
      close(i, "service");
      return;
    }
  }
}

void Presentation::advance(double realNow) {
  now_ = std::max(now_, realNow);
  // Hooks may open or close overlays, so look each one up again by id.
  std::vector<OverlayId> ids;
  // An overlay opened by a hook during this pass is not in the list and waits for the next
  // advance().
  for (const Overlay& o : overlays_) ids.push_back(o.id);
  for (OverlayId id : ids) {
    auto it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
    if (it == overlays_.end()) continue;
    std::size_t index = static_cast<std::size_t>(it - overlays_.begin());
    Overlay& overlay = overlays_[index];
    // Remaining time is worked out from the opening time, not counted down in steps, so uneven
    // frames add no drift. Shown at 10 with a countdown of 5, it has 3 left at 12 and ends at 15.
    const double elapsed = now_ - overlay.shownAt;
    overlay.countdownRemaining = std::max(0.0, overlay.countdownSeconds - elapsed);
    if (!overlay.countdownFinished && overlay.countdownRemaining <= 0.0) {
      // Set before the hook runs, so the end is reported once even if the hook leads back here.
      overlay.countdownFinished = true;
      const std::function<void()> ended = overlayEntries_[index].hooks.countdownEnded;
      if (ended) ended();
    }
    // The hook may have closed this overlay or moved it, so the earlier iterator, index and
    // reference are no longer usable.
    it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
    if (it == overlays_.end()) continue;
    index = static_cast<std::size_t>(it - overlays_.begin());
    const std::optional<double> autoClose = overlayEntries_[index].def.autoCloseSeconds;
    // Checked after the countdown, so when both fall due in the same pass the close reports a
    // finished countdown.
    if (autoClose && elapsed >= *autoClose) close(index, "auto");
  }
}

// The index must be valid; callers check this first. The order is fixed: remove, log, notify pause
// and focus, then call the closed hook, which therefore already sees the overlay gone and may open
// another.
void Presentation::close(std::size_t index, const char* how) {
  const bool pausedBefore = gameShouldPause();
  const bool focusBefore = appHasFocus();
  // Copies, because the erases below destroy the originals while the log and the hook still need
  // them.
  const Overlay overlay = overlays_[index];
  const OverlayEntry entry = overlayEntries_[index];
  overlays_.erase(overlays_.begin() + static_cast<std::ptrdiff_t>(index));
  overlayEntries_.erase(overlayEntries_.begin() + static_cast<std::ptrdiff_t>(index));
  // A close asked for by the service is not a user action, so only "user", "click" and "auto"
  // closes are logged.
  if (std::string(how) != "service") {
    log_->record(CallKind::Action, overlay.source, "close",
                 {{"overlay", toString(overlay.kind)},
                  {"by", how},
                  {"countdownFinished", overlay.countdownFinished},
                  {"countdownRemaining", overlay.countdownRemaining}});
  }
  // The app gets its focus back before the service reports the close, as on a phone.
  notifyChanges(pausedBefore, focusBefore);
  // The hook learns whether the countdown had run out, not who closed the overlay.
  if (entry.hooks.closed) entry.hooks.closed(overlay.countdownFinished);
}

// Raises an event only when the combined state flips: closing one of two pausing overlays raises
// nothing, closing the second raises pauseChanged with false. Both states are read before the
// first event, so a pause listener cannot alter the focus value raised here.
void Presentation::notifyChanges(bool pausedBefore, bool focusBefore) {
  const bool paused = gameShouldPause();
  const bool focus = appHasFocus();
  if (paused != pausedBefore) pauseChanged.raise(paused);
  if (focus != focusBefore) focusChanged.raise(focus);
}

}  // namespace services
