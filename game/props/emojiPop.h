#pragma once
// A 2D emoji on a planar body: `Initialize()` lets it rest (body kinematic, collider off);
// `PopAndFlyAway()` makes the body dynamic, switches the collider on and gives it an upward impulse
// of `upwardForce`. Both are called from outside (a scene control, a defeat signal).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
class Collider;
}  // namespace engine

namespace game {

class emojiPop : public engine::Component {
 public:
  float upwardForce = 5.0f;
  float duration = 2.0f;  // not read
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::Collider> collider2d;

  void fields(engine::Fields& f) override {
    f("upwardForce", upwardForce);
    f("duration", duration);
  }
  static void operations(engine::Operations<emojiPop>& ops);

  void Initialize();
  void PopAndFlyAway();
};

}  // namespace game
