#pragma once
// A bomb: a strike switches its explosion object on (the effect, and whatever the explosion does
// to what is near it).
#include "engine/core/Ref.h"
#include "game/objects/Weapons.h"

namespace engine {
class Object;
}

namespace game {

class Bomb : public Weapons {
 public:
  engine::Ref<engine::Object> explosionObj;

  void fields(engine::Fields& f) override { f("explosionObj", explosionObj); }
  using Weapons::Fire;
  void Fire() override;
};

}  // namespace game
