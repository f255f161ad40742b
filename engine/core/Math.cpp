/*
 * Builds, compares and blends vectors and rotations on top of glm, with no state of its own. euler
 * and eulerAngles are a pair that must keep the same turn order, since the second reads its angles
 * from the matrix of the first one's product. The blends limit their factor to [0, 1], and
 * lookRotation, nlerp and normalizeOrZero answer a zero length with identity or zero instead of
 * dividing by it.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine::math {

bool approxEqual(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < kVectorEqualitySq;
}

bool approxEqual(const Vec2& a, const Vec2& b) {
  const Vec2 d = a - b;
  return glm::dot(d, d) < kVectorEqualitySq;
}

bool approxEqual(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f; }

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat euler(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(glm::radians(degrees.x), Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(glm::radians(degrees.y), Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(glm::radians(degrees.z), Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -0.00001 rounds to 360 in the addition above; this keeps the result
  // below 360.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}
}  // namespace

Vec3 eulerAngles(const Quat& qIn) {
  // Inverse of qY * qX * qZ: read the rotation matrix (column-major, m[col][row]).
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // For R = Ry * Rx * Rz: R[2][1] (col 2,row 1) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // asin gives only -90 to 90, so euler(120, 0, 0) comes back as (60, 180, 180): the same rotation
  // in other numbers.
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn about the vertical into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // Here y and z turn about the same axis and only their combination can be read: euler(90, 30,
    // 10) comes back as (90, 20, 0).
    z = 0.0f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward is parallel to up: turn straight onto it from +z.
    const Vec3 z(0, 0, 1);
    const float d = glm::dot(z, f);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite directions leave the turn axis open, so it is fixed to +y.
    if (d < -0.999999f) return glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0));
    return glm::rotation(z, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

float angle(const Vec3& a, const Vec3& b) {
  const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (den < 1e-15f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Quat nlerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  // b and -b are the same turn; a negative dot means b as given lies the long way round.
  const Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  const float len = glm::length(r);
  return len > 0 ? r / len : Quat(1, 0, 0, 0);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// Each call covers the share rate * dt of what is left: rate 5 at dt 0.1 goes half way, and from
// dt 0.2 on it lands on b.
Vec3 glide(const Vec3& a, const Vec3& b, float rate, float dt) { return a + (b - a) * clamp01(rate * dt); }
Quat glide(const Quat& a, const Quat& b, float rate, float dt) { return nlerp(a, b, rate * dt); }
float glide(float a, float b, float rate, float dt) { return a + (b - a) * clamp01(rate * dt); }

Vec3 normalizeOrZero(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns applies the scale before the rotation, along the object's own axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace engine::math
