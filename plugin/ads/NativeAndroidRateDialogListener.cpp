/*
 * Drives a star-rating dialog that stops game time when it starts. A star click stores the chosen
 * index, repaints the row and unlocks the rate button; confirming then either asks for the store
 * review through the ad controller's review component or, for a low rating, just closes. Both
 * buttons end in the same closing step, which restarts game time and destroys the dialog's object.
 */
#include "plugin/ads/NativeAndroidRateDialogListener.h"

#include <charconv>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"

namespace plugin {

ENGINE_COMPONENT(NativeAndroidRateDialogListener)

void NativeAndroidRateDialogListener::roles(engine::Roles& needs) { needs.need(roles::kAdController); }

namespace {

// Ratings from this star index up lead to the store review.
constexpr int kHighRatingIndex = 3;

}  // namespace

void NativeAndroidRateDialogListener::fields(engine::Fields& f) {
  f("passiveStar", passiveStar);
  f("activeStar", activeStar);
  f("title", title);
  f("stars", stars);
  f("finalPanel", finalPanel);
  f("rateButton", rateButton);
  f("exitButton", exitButton);
  f("index", index);
}

void NativeAndroidRateDialogListener::operations(engine::Operations<NativeAndroidRateDialogListener>& ops) {
  ops.add("starsClicked", &NativeAndroidRateDialogListener::starsClickedByName);
  ops.add("rateInStoreClicked", &NativeAndroidRateDialogListener::rateInStoreClicked);
  ops.add("laterBtnClicked", &NativeAndroidRateDialogListener::laterBtnClicked);
}

void NativeAndroidRateDialogListener::Start() {
  engine().time().setTimeScale(0.0f);
  // Locked until a star is picked, so that confirming works on an index set by a click.
  if (rateButton) rateButton->interactable = false;
  if (title) title->text = "Enjoying " + engine().settings().get<std::string>("app.name", "");
}

void NativeAndroidRateDialogListener::starsClicked(engine::Object& star) { starsClickedByName(star.name()); }

void NativeAndroidRateDialogListener::starsClickedByName(const std::string& starName) {
  int parsed = 0;
  // The whole name must be a number: "3" gives 3, while "3a" stops early and "star" does not
  // parse. A rejected name leaves index and stars as they were.
  const auto [end, error] = std::from_chars(starName.data(), starName.data() + starName.size(), parsed);
  if (error != std::errc() || end != starName.data() + starName.size()) {
    engine::log::error("NativeAndroidRateDialogListener: star \"" + starName + "\" is not named by its index");
    return;
  }
  index = parsed;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    // Indices count from 0, so index 2 lights stars 0, 1 and 2 and turns the later ones passive.
    stars[i]->sprite = static_cast<int>(i) <= index ? activeStar : passiveStar;
  }
  if (rateButton) rateButton->interactable = true;
  if (index >= kHighRatingIndex && finalPanel) finalPanel->setActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
  // Index 3, the fourth star, is the lowest that reaches the store; with index 2 the dialog closes
  // and no rating is recorded.
  if (index >= kHighRatingIndex) {
    AdConstants::of(engine()).IsAdWasShowing = true;
    if (InappReviewManager* review = peer(roles::kAdController).iapInstance.get()) review->showRateMenu();
    // Recorded even when no review component is set, as only the prompt depends on it.
    AdConstants::userHasRatedApp(engine());
  }
  laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
  // Sets 1 outright, whatever the scale was before the dialog opened.
  engine().time().setTimeScale(1.0f);
  engine::destroy(object());
}

}  // namespace plugin
