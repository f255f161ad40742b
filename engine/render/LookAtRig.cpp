/*
 * Recovers the bone's unturned pose, bends it toward the target in world space and writes the
 * blend back as a local rotation. The last written value tells this class's own output from a
 * fresh pose. Without that test the turn would build on itself frame after frame.
 */
#include "engine/render/LookAtRig.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_COMPONENT(LookAtRig)

void LookAtRig::LateUpdate() {
  Object* bone = constrainedObject.get();
  if (!bone) return;
  Transform& t = bone->transform();
  // Whatever changed the bone since our last write (an animator, a script) is the new base pose.
  if (!hasBase_ || !math::approxEqual(t.localRotation(), lastWritten_)) {
    basePose_ = t.localRotation();
    hasBase_ = true;
  }
  const float w = std::clamp(weight, 0.0f, 1.0f);
  Quat result = basePose_;
  if (w > 0.0f && target) {
    const Quat parentRotation = t.parent() ? t.parent()->rotation() : Quat(1, 0, 0, 0);
    const Quat baseWorld = parentRotation * basePose_;
    const Vec3 toTarget = target->transform().position() - t.position();
    // A target sitting on the bone gives no direction, so the base pose stands.
    if (glm::dot(toTarget, toTarget) > 1e-8f) {
      Quat look = math::lookRotation(toTarget, baseWorld * Vec3(0, 1, 0));
      const float angle = math::angle(baseWorld, look);
      // A target 120 degrees off with maxAngle 80 gets 80/120 of the turn.
      if (angle > maxAngle && angle > 0.0f) look = math::slerp(baseWorld, look, maxAngle / angle);
      const Quat lookLocal = glm::inverse(parentRotation) * look;
      result = math::slerp(basePose_, lookLocal, w);
    }
  }
  t.setLocalRotation(result);
  // Read back, so the next comparison uses what the transform really holds.
  lastWritten_ = t.localRotation();
}

}  // namespace engine
