#pragma once
// Vector and rotation rules of the engine. Axes are left-handed: +x right, +y up, +z forward.
// Euler angles are degrees, applied about z, then x, then y (a rotation q = qY * qX * qZ).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace math {

inline constexpr float kEpsilon = 1e-5f;
// Two vectors are equal when the squared length of their difference is below this.
inline constexpr float kVectorEqualitySq = 9.99999944e-11f;

bool approxEqual(const Vec3& a, const Vec3& b);
bool approxEqual(const Vec2& a, const Vec2& b);
// Quaternions are equal when their dot product is (almost) +-1: the same rotation.
bool approxEqual(const Quat& a, const Quat& b);

Quat euler(const Vec3& degrees);
Vec3 eulerAngles(const Quat& q);  // each component in [0, 360)
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose +z points along forward and whose +y is as close to up as possible.
// A zero forward gives the identity; forward parallel to up keeps forward exact.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Smallest angle in degrees that turns a into b.
float angle(const Quat& a, const Quat& b);
// Angle between two directions in degrees (0 when either is zero).
float angle(const Vec3& a, const Vec3& b);
// Normalised linear interpolation, t clamped to [0, 1], taking the short way round.
Quat nlerp(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to [0, 1]
float lerp(float a, float b, float t);             // t clamped to [0, 1]
float clamp01(float v);
// Glide factor: per-frame interpolation a + (b - a) * clamp(rate * dt, 0, 1).
Vec3 glide(const Vec3& a, const Vec3& b, float rate, float dt);
Quat glide(const Quat& a, const Quat& b, float rate, float dt);
float glide(float a, float b, float rate, float dt);

Vec3 normalizeOrZero(const Vec3& v);
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace engine
