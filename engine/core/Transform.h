#pragma once
// Position, rotation and scale of an object, local to its parent. World values are derived through
// the parent chain on demand. Left-handed axes: +x right, +y up, +z forward.
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Object& object() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  // Product of the local scales up the chain (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(math::euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }

  void lookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));
  // Euler rotation in degrees, about the local axes (selfSpace) or the world axes.
  void rotate(const Vec3& eulerDegrees, bool selfSpace = true);
  void translate(const Vec3& delta, bool selfSpace = true);

  // Bumped on every change of this transform or of a parent; the physics layer uses it to notice moves.
  unsigned version() const;
  // Bumped on a change of this transform alone; version() is the newest of these up the chain. The
  // numbers only grow, across all transforms: right after a change this one is the newest.
  unsigned ownVersion() const { return version_; }
  // The newest number handed to any transform: while it stands still, no transform has changed.
  static unsigned newestVersion();

 private:
  friend class Object;
  friend class Templates;
  void changed();
  Object& owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  unsigned version_ = 0;
};

}  // namespace engine
