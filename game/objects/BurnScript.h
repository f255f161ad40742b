#pragma once
// A burner: a strike puts out what `toDisable` lists, lights its flames and ends the level. Only
// the first strike ends it: a burner struck again (a grabbed obstacle rubbing against it, a burst of
// projectiles) would otherwise end every level built after it in the same moment.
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

 private:
  bool levelEnded_ = false;
};

}  // namespace game
