#pragma once
// The weapon selection menu: one card per catalogue weapon (card i is catalogue entry i), the
// selected weapon's model on a stage, and unlocking a locked card one rewarded advert per press.
// A copy of its template is made by GameManager::OpenWeaponsMenu and destroyed by CloseBtn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class WeaponCardTemplate;

class WeaponSelectionMenu : public engine::Component {
 public:
  std::vector<engine::Ref<WeaponCardTemplate>> weapons;
  engine::Ref<engine::Object> weaponPosition;
  engine::Ref<engine::Object> currentSelectUI;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<WeaponSelectionMenu>& ops);
  // The game manager (the weapon it builds) and the ad layer (the rewarded unlock).
  static void roles(engine::Roles& needs);

  void Start() override;

  void SelectWeapon(int weaponIndex);
  // One advert watched toward the card last pressed (the weapon reward).
  void _UnlockWeapon();
  void CloseBtn();

  engine::Object* currentSelectedWeapon() const { return currentSelectedWeapon_.get(); }
  int weaponIndex() const { return _weaponIndex; }

 private:
  void unlockOneAdvert();
  engine::Ref<engine::Object> currentSelectedWeapon_;
  int _weaponIndex = 0;
};

}  // namespace game
