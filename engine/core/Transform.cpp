/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain, with no cached matrices. World setters convert back to local values through the
 * parent, and each change stamps the transform with a number from one shared counter.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

namespace {
unsigned newest = 0;
unsigned nextVersion() { return ++newest; }
}  // namespace

unsigned Transform::newestVersion() { return newest; }

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::changed() { version_ = nextVersion(); }

// A moved parent moves its children without stamping them, so the highest stamp on the chain
// counts: a child at 5 under a parent at 9 gives 9.
unsigned Transform::version() const {
  unsigned v = version_;
  for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->version_);
  return v;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  changed();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  changed();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  changed();
}

Mat4 Transform::localToWorldMatrix() const {
  const Mat4 local = math::trs(localPosition_, localRotation_, localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Its own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? Vec3(p->localToWorldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& pos) {
  const Transform* p = parent();
  // The parent's matrix must be invertible, so no scale above this transform may be 0.
  localPosition_ = p ? Vec3(p->worldToLocalMatrix() * Vec4(pos, 1.0f)) : pos;
  changed();
}

void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  changed();
}

// The order does not matter, as both conversions depend on the parent alone.
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  setRotation(math::lookRotation(worldPoint - position(), worldUp));
}

void Transform::rotate(const Vec3& eulerDegrees, bool selfSpace) {
  const Quat e = math::euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (selfSpace)
    setLocalRotation(localRotation_ * e);
  else
    setRotation(e * rotation());
}

void Transform::translate(const Vec3& delta, bool selfSpace) {
  setPosition(position() + (selfSpace ? transformDirection(delta) : delta));
}

}  // namespace engine
