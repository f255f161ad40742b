/*
 * Lists the weapon's serialized fields and the names of its two enums.
 */
#include "game/flow/WeaponData.h"

#include <array>

#include "engine/core/Object.h"
#include "game/arm/ArmController.h"

namespace game {

ENGINE_COMPONENT(WeaponData)

std::span<const char* const> enumNames(WeaponPriority) {
  // The order must follow the enum's values, so that Good = 1 finds "Good" at index 1. The array
  // is static because the returned span only points at it.
  static constexpr std::array<const char*, 3> kNames{"Premium", "Good", "Average"};
  return kNames;
}

std::span<const char* const> enumNames(PriceUnit) {
  static constexpr std::array<const char*, 2> kNames{"Coins", "Ads"};
  return kNames;
}

void WeaponData::fields(engine::Fields& f) {
  f("weaponID", weaponID);
  f("weaponPriority", weaponPriority);
  f("previewObject", previewObject);
  f("priceUnit", priceUnit);
  f("price", price);
  f("controller", controller);
  f("customEnvironment", customEnvironment);
  f("skyColor", skyColor);
  f("floorColor", floorColor);
}

}  // namespace game
