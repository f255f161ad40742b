#pragma once
// Base of the level objects that react when the fist or a kill zone strikes them, when the arm
// grabs them and while it throws them. These three calls are the only way the arm and the kill
// zones talk to them. By default a strike logs "Firing", a throw does nothing and a grab reacts
// exactly like a strike.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Weapons : public engine::Component {
 public:
  // Struck by the fist or a kill zone.
  virtual void Fire();
  // Thrown by the retracting arm along `direction` (a unit vector, world space); may come every frame.
  virtual void Fire(engine::Vec3 direction);
  // Seized by a grab arm.
  virtual void Grab();
};

}  // namespace game
