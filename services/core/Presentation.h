#pragma once
// What the sandbox adverts and dialogs look like right now, for whoever draws them, plus the user's
// actions on them. The renderer reads the state once per frame; it never changes anything itself.
//
// Banners are strips at the top or bottom edge, sized in device points (the drawer scales by
// `screenWidthPoints()`). Full-screen overlays stack; the last is on top and receives the actions.
// While a full-screen advert is up the app has no focus (as when an advert covers a phone app), and,
// when the SDK's pause option was on at show time, `gameShouldPause()` is true.
// Countdowns run in real time, advanced by `advance(realNow)` from the services' pump.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/core/CallLog.h"
#include "services/core/Event.h"

namespace services {

enum class OverlayKind { Interstitial, Rewarded, AppOpen, ConsentForm, ReviewPrompt };
enum class ScreenEdge { Top, Bottom };

const char* toString(OverlayKind kind);
const char* toString(ScreenEdge edge);

using BannerId = std::uint64_t;
using OverlayId = std::uint64_t;

struct BannerStrip {
  BannerId id = 0;
  std::string source;  // "mediation" or "admob"
  std::string label;   // ad unit or size text, shown on the strip
  ScreenEdge edge = ScreenEdge::Bottom;
  float widthPoints = 320.0f;
  float heightPoints = 50.0f;
  bool visible = false;
};

struct Overlay {
  OverlayId id = 0;
  OverlayKind kind = OverlayKind::Interstitial;
  std::string source;        // "mediation", "admob", "consent", "review"
  std::string label;         // ad unit, placement or dialog title
  std::string primaryLabel;  // text of the click target: "Learn more", "Consent", "Submit"
  double shownAt = 0.0;
  double countdownSeconds = 0.0;
  double countdownRemaining = 0.0;
  bool countdownFinished = false;
};

class Presentation {
 public:
  struct OverlayDef {
    OverlayKind kind = OverlayKind::Interstitial;
    std::string source;
    std::string label;
    std::string primaryLabel = "Learn more";
    double countdownSeconds = 0.0;
    std::optional<double> autoCloseSeconds;  // closes itself this long after showing; none: waits for the user
    bool pausesGame = false;
    bool takesFocus = true;
    bool clickCloses = false;  // dialogs: the primary button closes them
  };
  struct OverlayHooks {
    std::function<void()> countdownEnded;
    std::function<void(bool countdownFinished)> closed;  // by the user, by auto-close or by the service
    std::function<void()> clicked;
  };

  explicit Presentation(CallLog& log) : log_(&log) {}

  // --- read side
  const std::vector<BannerStrip>& banners() const { return banners_; }
  const std::vector<Overlay>& overlays() const { return overlays_; }
  const Overlay* topOverlay() const { return overlays_.empty() ? nullptr : &overlays_.back(); }
  bool gameShouldPause() const;
  bool appHasFocus() const;
  float screenWidthPoints() const { return screenWidthPoints_; }
  void setScreenWidthPoints(float width) { screenWidthPoints_ = width; }
  nlohmann::json toJson() const;

  // Raised when the value flips: the app forwards them as pause and focus changes.
  Event<bool> pauseChanged;  // true: pause the game
  Event<bool> focusChanged;  // false: the app lost focus to a full-screen advert or dialog

  // --- user actions (window clicks, scenario runner, bot); false when there is nothing to act on
  bool pressClose();
  bool clickOverlay();
  bool clickBanner(BannerId id);
  // The first visible banner, or none.
  std::optional<BannerId> visibleBanner() const;

  // --- sandbox side
  BannerId addBanner(BannerStrip strip, std::function<void()> clicked);
  void setBannerVisible(BannerId id, bool visible);
  void removeBanner(BannerId id);
  OverlayId openOverlay(OverlayDef def, OverlayHooks hooks, double now);
  // A simple dialog (consent form, review prompt): its button or its close control ends it.
  OverlayId openDialog(OverlayKind kind, std::string source, std::string title, std::string button,
                       std::optional<double> autoCloseSeconds, std::function<void()> closed, double now);
  // Closes without asking the user (the advert object was destroyed); runs the closed hook.
  void closeOverlay(OverlayId id);
  void advance(double realNow);

 private:
  struct OverlayEntry {
    OverlayDef def;
    OverlayHooks hooks;
  };

  void close(std::size_t index, const char* how);
  void notifyChanges(bool pausedBefore, bool focusBefore);

  CallLog* log_;
  std::vector<BannerStrip> banners_;
  std::vector<std::function<void()>> bannerClicks_;
  std::vector<Overlay> overlays_;
  std::vector<OverlayEntry> overlayEntries_;
  std::uint64_t lastId_ = 0;
  float screenWidthPoints_ = 360.0f;
  double now_ = 0.0;
};

}  // namespace services
