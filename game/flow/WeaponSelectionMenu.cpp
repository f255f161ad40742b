/*
 * Drives the weapon menu from the engine's store, where each weapon has a lock value under its own
 * ID and a count of watched adverts under a prefixed key. Start restores the cards and then goes
 * through SelectWeapon, the same path a press takes. An unlocked card gets its model on the stage
 * and its index saved; a locked advert card hands this menu to the shared callback manager and
 * asks for an advert. Each reward adds one to the count until the price is met.
 */
#include "game/flow/WeaponSelectionMenu.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/AdLayer.h"
#include "game/flow/FlowServices.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/flow/PluginCallbackManager.h"
#include "game/flow/WeaponCardTemplate.h"
#include "game/flow/WeaponData.h"
#include "plugin/constants/StoreKeys.h"

namespace game {

ENGINE_COMPONENT(WeaponSelectionMenu)

void WeaponSelectionMenu::roles(engine::Roles& needs) {
  needs.need(roles::kGameManager);
  needs.need(roles::kAdLayer);
}

namespace {
// Progress is keyed by weapon ID, so it follows a weapon when the cards are reordered; the saved
// selection is a card index and does not.
std::string watchedKey(const WeaponData& weapon) { return plugin::keys::kWatchedAdPrefix + weapon.weaponID; }
}  // namespace

void WeaponSelectionMenu::fields(engine::Fields& f) {
  f("weapons", weapons);
  f("weaponPosition", weaponPosition);
  f("currentSelectUI", currentSelectUI);
}

void WeaponSelectionMenu::operations(engine::Operations<WeaponSelectionMenu>& ops) {
  ops.add("SelectWeapon", &WeaponSelectionMenu::SelectWeapon);
  ops.add("_UnlockWeapon", &WeaponSelectionMenu::_UnlockWeapon);
  ops.add("CloseBtn", &WeaponSelectionMenu::CloseBtn);
}

void WeaponSelectionMenu::Start() {
  engine::Store& store = engine().store();
  for (const engine::Ref<WeaponCardTemplate>& card : weapons) {
    if (!card || !card->weapon) continue;
    card->ManageLock(store.getInt(card->weapon->weaponID, 0) == 0);
    card->showProgress(store.getInt(watchedKey(*card->weapon), 0));
  }
  // Has to come before SelectWeapon: with nothing saved the index is 0, and a locked first card
  // would be treated as a request to unlock it.
  if (!weapons.empty() && weapons[0]) weapons[0]->ManageLock(false);
  SelectWeapon(engine::read(store, plugin::keys::currentWeaponIndex, 0));
}

void WeaponSelectionMenu::SelectWeapon(int weaponIndex) {
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size()) || !weapons[weaponIndex] ||
      !weapons[weaponIndex]->weapon) {
    engine::log::warning("SelectWeapon: no card " + std::to_string(weaponIndex));
    return;
  }
  // Set before the lock is looked at, because the unlock methods know the card only by this index.
  // A press on a locked card therefore moves it while the saved index and the model stay.
  _weaponIndex = weaponIndex;
  WeaponCardTemplate& card = *weapons[weaponIndex];
  WeaponData& weapon = *card.weapon;
  engine::Store& store = engine().store();

  if (!card.IsLocked()) {
    if (currentSelectedWeapon_) engine::destroy(*currentSelectedWeapon_);
    currentSelectedWeapon_ = nullptr;
    if (weapon.previewObject) {
      engine::Object& model = engine().templates().instantiate(*weapon.previewObject, weaponPosition.get());
      model.transform().setLocalPosition(engine::Vec3(0.0f));
      currentSelectedWeapon_ = &model;
    }
    if (currentSelectUI) {
      // The engine appends a new child last, so the frame is drawn over the card: it is a marker
      // that does not hide the card's picture.
      currentSelectUI->setParent(&card.object(), false);
      currentSelectUI->transform().setLocalPosition(engine::Vec3(0.0f));
    }
    engine::write(store, plugin::keys::currentWeaponIndex, weaponIndex);
    return;
  }
  // A locked card priced in another unit falls through here with nothing changed but
  // `_weaponIndex`.
  if (weapon.priceUnit == PriceUnit::Ads && store.getInt(watchedKey(weapon), 0) < weapon.price) {
    PluginCallbackManager::shared(engine()).reward = &PluginCallbackManager::UnlockWeapon;
    PluginCallbackManager::shared(engine()).extraScripts = this;
    engine::log::info("WatchAd");
    if (peer(roles::kGameManager).isDebug)
      _UnlockWeapon();
    else
      peer(roles::kAdLayer).ShowRewarded();
  }
}

void WeaponSelectionMenu::_UnlockWeapon() {
  // A card that is not there is reported as the non-fatal failure it is; nothing is counted.
  if (_weaponIndex < 0 || _weaponIndex >= static_cast<int>(weapons.size()) || !weapons[_weaponIndex] ||
      !weapons[_weaponIndex]->weapon) {
    flow::recordException(engine(),
                          std::out_of_range("weapon card " + std::to_string(_weaponIndex) + " does not exist"));
    return;
  }
  unlockOneAdvert();
}

// Relies on _UnlockWeapon having checked the index and the card's weapon.
void WeaponSelectionMenu::unlockOneAdvert() {
  WeaponCardTemplate& card = *weapons[_weaponIndex];
  const WeaponData& weapon = *card.weapon;
  engine::Store& store = engine().store();
  const std::string key = watchedKey(weapon);
  // With a price of 3 and 1 stored, this gives 2 and the card stays locked; the next advert gives
  // 3 and unlocks it.
  const int watched = store.getInt(key, 0) + 1;
  store.setInt(key, watched);
  card.showProgress(watched);
  if (watched >= weapon.price) {
    // Unlock first: SelectWeapon on a card still locked, with its count already at the price,
    // would select nothing.
    card.ManageLock(false);
    SelectWeapon(_weaponIndex);
    flow::logEvent(engine(), "Weapon", {{"Unlocked", weapon.weaponID}});
  }
}

void WeaponSelectionMenu::CloseBtn() {
  GameManager& manager = peer(roles::kGameManager);
  manager.ChangePunch(false, 0);
  if (manager.mainMenu) manager.mainMenu->setActive(true);
  engine().time().setTimeScale(1.0f);
  // Last, since the manager and the engine are reached through this component.
  engine::destroy(object());
}

}  // namespace game
