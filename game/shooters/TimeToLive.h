#pragma once
// Destroys its object a fixed time after it first runs: a projectile's lifetime. The countdown starts
// in Start, which the engine runs only once the component is enabled, so a shooter keeps it switched
// off until the projectile is released.
//
// Timing: `LifeTime` seconds of scaled game time, through the scheduled call "DestroyGO".
#include "engine/core/Component.h"

namespace game {

class TimeToLive : public engine::Component {
 public:
  float LifeTime = 1.0f;

  void fields(engine::Fields& f) override { f("LifeTime", LifeTime); }
  static void operations(engine::Operations<TimeToLive>& ops);

  void Start() override;
  void DestroyGO();
};

}  // namespace game
