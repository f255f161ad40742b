#pragma once
// A loose obstacle: grabbing it turns it into a kill zone (one more KillScript per grab), and the
// retracting arm throws it along its forward axis, one push of force 70 per call.
#include "engine/core/Ref.h"
#include "game/objects/Weapons.h"

namespace game {

class KillScript;

class GenralObstacle : public Weapons {
 public:
  engine::Ref<KillScript> killScript;

  void fields(engine::Fields& f) override { f("killScript", killScript); }
  using Weapons::Fire;
  void Fire(engine::Vec3 direction) override;
  void Grab() override;
};

}  // namespace game
