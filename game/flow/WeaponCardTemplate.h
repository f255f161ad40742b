#pragma once
// One card of the weapon selection menu: the weapon it stands for, drawn on the card from its
// preview model (in colour once unlocked, grey while locked), its lock overlays and the
// "watched/price" progress as text and as a bar. Setting the lock also rewrites the weapon's
// unlocked flag in the store.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Image;
class Button;
class Text;
class RectTransform;
struct Bitmap;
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
  // The bar's filled part: it spans watched/price of its parent's width. Optional.
  engine::Ref<engine::RectTransform> progressFill;

  bool IsLocked() const { return isLocked; }
  void IsLocked(bool value) { ManageLock(value); }
  void ManageLock(bool value);
  // Shows "watched/price".
  void showProgress(int watched);
  // The weapon as the card shows it now (grey while locked); null before the card is set up or
  // for a weapon without a preview model.
  const engine::Bitmap* picture() const;

  void fields(engine::Fields& f) override;

 private:
  // Locked until the menu's set-up says otherwise: a press before it must not select the weapon.
  bool isLocked = true;
  void showPicture();
};

}  // namespace game
