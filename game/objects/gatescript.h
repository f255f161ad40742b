#pragma once
// A gate that opens by animation when struck; with `colliders` set its colliders go too, so that
// what stood behind it can be reached.
#include "engine/core/Ref.h"
#include "game/objects/Weapons.h"

namespace engine {
class Animator;
}

namespace game {

class gatescript : public Weapons {
 public:
  bool colliders = true;
  engine::Ref<engine::Animator> animator;

  void fields(engine::Fields& f) override {
    f("colliders", colliders);
    f("animator", animator);
  }
  using Weapons::Fire;
  void Fire() override;
};

}  // namespace game
