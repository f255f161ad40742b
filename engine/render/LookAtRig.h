#pragma once
// Turns a bone (a head) toward a target object, blended over whatever pose the animation gives
// it: weight 1 is full look-at, 0 the animation alone. Evaluated late in the frame, after the
// animators; a target moved in the late calls is followed from the next frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class LookAtRig : public Component {
 public:
  float weight = 0.0f;            // 0..1
  Ref<Object> constrainedObject;  // the bone that turns
  Ref<Object> target;             // what it looks at
  float maxAngle = 80.0f;         // degrees from the bone's own pose, so a head never turns backwards

  void LateUpdate() override;

  void fields(Fields& f) override {
    f("weight", weight);
    f("constrainedObject", constrainedObject);
    f("target", target);
    f("maxAngle", maxAngle);
  }

 private:
  Quat basePose_{1, 0, 0, 0};  // the bone's local rotation without the look-at
  Quat lastWritten_{1, 0, 0, 0};
  bool hasBase_ = false;
};

}  // namespace engine
