#pragma once
// An enemy look-alike that a strike knocks away along the world's forward axis; it never counts as
// a defeated enemy.
#include "engine/core/Ref.h"
#include "game/objects/Weapons.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AltEnemy : public Weapons {
 public:
  engine::Ref<engine::Rigidbody> rb;  // its own body, taken at set-up
  bool isDead = false;

  void fields(engine::Fields& f) override {
    f("rb", rb);
    f("isDead", isDead);
  }
  void Awake() override;
  using Weapons::Fire;
  void Fire() override;
};

}  // namespace game
