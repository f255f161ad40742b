#pragma once
// On the root of each weapon template: the weapon's store key, offer priority, price, its arm and
// the environment colours it brings.
#include <memory>
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
struct Bitmap;
}  // namespace engine

namespace game {

class ArmController;

enum class WeaponPriority : int { Premium = 0, Good = 1, Average = 2 };
enum class PriceUnit : int { Coins = 0, Ads = 1 };
std::span<const char* const> enumNames(WeaponPriority);
std::span<const char* const> enumNames(PriceUnit);

class WeaponData : public engine::Component {
 public:
  std::string weaponID;
  WeaponPriority weaponPriority = WeaponPriority::Average;
  engine::Ref<engine::Object> previewObject;  // model template for the menu's stage
  PriceUnit priceUnit = PriceUnit::Ads;
  int price = 1;
  engine::Ref<ArmController> controller;
  bool customEnvironment = false;
  engine::Color skyColor{1.0f};
  engine::Color floorColor{1.0f};

  void fields(engine::Fields& f) override;

  // The weapon menu's pictures of the preview model, painted by the first card that shows them and
  // kept while this template lives: the menu, and its cards, are made again each time it opens.
  struct CardPictures {
    bool painted = false;
    std::shared_ptr<const engine::Bitmap> colour, locked;
  };
  CardPictures& cardPictures() const { return cardPictures_; }

 private:
  mutable CardPictures cardPictures_;
};

}  // namespace game
