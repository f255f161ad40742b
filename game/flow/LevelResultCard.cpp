/*
 * Fills the card's texts and bar from a result, then scales the card up over a few frames. Show
 * sets the content and restarts the clock that Update advances; the static helpers derive texts
 * and share from the result alone.
 */
#include "game/flow/LevelResultCard.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_COMPONENT(LevelResultCard)

void LevelResultCard::fields(engine::Fields& f) {
  f("title", title);
  f("defeats", defeats);
  f("progressLabel", progressLabel);
  f("progressFill", progressFill);
  f("progressBar", progressBar);
  f("popSeconds", popSeconds);
}

std::string LevelResultCard::titleText(const Result& r) { return "Level " + std::to_string(r.level) + " cleared!"; }

std::string LevelResultCard::defeatsText(const Result& r) {
  return r.defeats == 1 ? "1 enemy defeated" : std::to_string(r.defeats) + " enemies defeated";
}

std::string LevelResultCard::progressText(const Result& r) {
  // Checked first, so owning every weapon takes precedence over offers being switched off.
  if (!r.weaponsLeft) return "Every weapon is yours";
  if (r.offerEvery <= 0) return {};
  if (r.towardOffer >= r.offerEvery) return "New weapon!";
  // With an offer every 5 levels and 4 counted, 1 is left and the singular is used.
  const int left = r.offerEvery - r.towardOffer;
  return "Next weapon in " + std::to_string(left) + (left == 1 ? " level" : " levels");
}

float LevelResultCard::progressShare(const Result& r) {
  if (!r.weaponsLeft || r.offerEvery <= 0) return 1.0f;
  return std::clamp(static_cast<float>(r.towardOffer) / static_cast<float>(r.offerEvery), 0.0f, 1.0f);
}

void LevelResultCard::Show(const Result& result) {
  if (title) title->text = titleText(result);
  if (defeats) defeats->text = defeatsText(result);
  if (progressLabel) progressLabel->text = progressText(result);
  if (progressBar) progressBar->setActive(result.weaponsLeft && result.offerEvery > 0);
  if (progressFill) progressFill->anchorMax.x = progressShare(result);
  shownFor_ = 0.0f;
  transform().setLocalScale(engine::Vec3(0.85f));
}

void LevelResultCard::Update() {
  // The frame that reaches popSeconds still runs with t held at 1, so the scale ends at exactly 1.
  if (shownFor_ >= popSeconds) return;
  shownFor_ += engine().time().unscaledDeltaTime();
  const float t = popSeconds > 0.0f ? std::min(1.0f, shownFor_ / popSeconds) : 1.0f;
  // An ease-out with a slight overshoot: the card lands rather than slides.
  const float s = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - 2.2f * t);
  // At t = 0 s is 0 and the scale 0.85; at t = 0.5 s is 1.025 and the scale about 1.004; at t = 1
  // both are 1.
  transform().setLocalScale(engine::Vec3(0.85f + 0.15f * s));
}

}  // namespace game
