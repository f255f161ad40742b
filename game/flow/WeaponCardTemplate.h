#pragma once
// One card of the weapon selection menu: the weapon it stands for, its lock overlays and the
// "watched/price" progress text. Setting the lock also rewrites the weapon's unlocked flag in the store.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Image;
class Button;
class Text;
}  // namespace engine

namespace game {

class WeaponData;

class WeaponCardTemplate : public engine::Component {
 public:
  engine::Ref<WeaponData> weapon;
  engine::Ref<engine::Image> displayImage;
  engine::Ref<engine::Button> playerButton;
  std::vector<engine::Ref<engine::Object>> lockImage;
  engine::Ref<engine::Text> adText;

  bool IsLocked() const { return isLocked; }
  void IsLocked(bool value) { ManageLock(value); }
  void ManageLock(bool value);
  // Shows "watched/price".
  void showProgress(int watched);

  void fields(engine::Fields& f) override;

 private:
  // Locked until the menu's set-up says otherwise: a press before it must not select the weapon.
  bool isLocked = true;
};

}  // namespace game
