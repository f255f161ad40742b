#pragma once
// A creature that plays its "Death" state when struck and counts as one defeated enemy each time.
#include "game/objects/Weapons.h"

namespace game {

class gojira : public Weapons {
 public:
  using Weapons::Fire;
  void Fire() override;
};

}  // namespace game
