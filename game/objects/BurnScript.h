#pragma once
// A burner: a strike puts out what `toDisable` lists, lights its flames and ends the level.
#include <vector>

#include "engine/core/Ref.h"
#include "game/objects/Weapons.h"

namespace engine {
class Object;
}

namespace game {

class BurnScript : public Weapons {
 public:
  std::vector<engine::Ref<engine::Object>> flames;
  std::vector<engine::Ref<engine::Object>> toDisable;

  void fields(engine::Fields& f) override {
    f("flames", flames);
    f("toDisable", toDisable);
  }
  using Weapons::Fire;
  void Fire() override;
};

}  // namespace game
