#include "game/flow/WeaponCardTemplate.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/ModelPicture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/WeaponData.h"

namespace game {

ENGINE_COMPONENT(WeaponCardTemplate)

namespace {
// Seen a little from above and from the front right, the way the menu's stage shows the model:
// a fist or a muzzle points at the player, a barrel shows its length.
engine::ModelPictureView cardView() {
  engine::ModelPictureView view;
  view.rotation = glm::angleAxis(glm::radians(22.0f), glm::vec3(1.0f, 0.0f, 0.0f)) *
                  glm::angleAxis(glm::radians(-60.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  view.width = 228;
  view.height = 148;
  view.supersample = 2;  // shown a little smaller than painted on most phones, which smooths it again
  return view;
}
}  // namespace

void WeaponCardTemplate::fields(engine::Fields& f) {
  f("weapon", weapon);
  f("displayImage", displayImage);
  f("playerButton", playerButton);
  f("lockImage", lockImage);
  f("adText", adText);
  f("progressFill", progressFill);
}

void WeaponCardTemplate::ManageLock(bool value) {
  isLocked = value;
  for (const engine::Ref<engine::Object>& lock : lockImage)
    if (lock) lock->setActive(value);
  if (weapon) engine().store().setInt(weapon->weaponID, value ? 0 : 1);
  showPicture();
}

void WeaponCardTemplate::showProgress(int watched) {
  if (!weapon) return;
  if (adText) adText->text = std::to_string(watched) + "/" + std::to_string(weapon->price);
  if (progressFill) {
    const float done = weapon->price > 0 ? static_cast<float>(watched) / static_cast<float>(weapon->price) : 1.0f;
    progressFill->anchorMax.x = std::clamp(done, 0.0f, 1.0f);
  }
}

const engine::Bitmap* WeaponCardTemplate::picture() const {
  return displayImage ? displayImage->picture().get() : nullptr;
}

void WeaponCardTemplate::showPicture() {
  if (!displayImage || !weapon || !weapon->previewObject) return;
  WeaponData::CardPictures& pictures = weapon->cardPictures();
  if (!pictures.painted) {
    pictures.painted = true;
    auto colour =
        std::make_shared<engine::Bitmap>(engine::paintModel(engine::modelDraws(*weapon->previewObject), cardView()));
    if (colour->empty()) return;  // a model with nothing to draw keeps the card's own shape
    pictures.locked = std::make_shared<engine::Bitmap>(engine::greyedOut(*colour));
    pictures.colour = std::move(colour);
  }
  if (pictures.colour) displayImage->setPicture(isLocked ? pictures.locked : pictures.colour);
}

}  // namespace game
