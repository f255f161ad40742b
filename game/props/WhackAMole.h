#pragma once
// Pop-up targets: after a random pause of [`minInterval`, `maxInterval`] seconds it plays the
// animator state "whackamole" on one target picked at random (the same one may come twice), waits
// for that state's length, then resets the animator (off and on again) and pauses anew, for as long
// as it lives. It does not react to hits; the targets' own components do.
//
// Timing: a routine in scaled game time, started in Start.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class WhackAMole : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> gameObjects;
  float minInterval = 1.0f;
  float maxInterval = 1.0f;
  std::vector<engine::Ref<engine::Animator>> animators;  // one per target, built in Start

  void fields(engine::Fields& f) override {
    f("gameObjects", gameObjects);
    f("minInterval", minInterval);
    f("maxInterval", maxInterval);
  }
  void Start() override;

  int pops() const { return pops_; }

 private:
  engine::Routine popRoutine();
  int pops_ = 0;
};

}  // namespace game
