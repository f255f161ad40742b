/*
 * Keeps a card's lock flag, its overlays and the stored unlock flag in step, all through
 * ManageLock.
 */
#include "game/flow/WeaponCardTemplate.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/WeaponData.h"

namespace game {

ENGINE_COMPONENT(WeaponCardTemplate)

void WeaponCardTemplate::fields(engine::Fields& f) {
  f("weapon", weapon);
  f("displayImage", displayImage);
  f("playerButton", playerButton);
  f("lockImage", lockImage);
  f("adText", adText);
}

void WeaponCardTemplate::ManageLock(bool value) {
  isLocked = value;
  for (const engine::Ref<engine::Object>& lock : lockImage)
    if (lock) lock->setActive(value);
  // The stored value is the reverse of the argument: locking writes 0 and unlocking writes 1. A
  // card without a weapon has no key, so only its flag and overlays change.
  if (weapon) engine().store().setInt(weapon->weaponID, value ? 0 : 1);
}

void WeaponCardTemplate::showProgress(int watched) {
  if (adText && weapon) adText->text = std::to_string(watched) + "/" + std::to_string(weapon->price);
}

}  // namespace game
