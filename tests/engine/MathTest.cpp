#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {
void expectVec(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
  // 90 about z takes +x to +y; then 90 about x takes +y to +z; then 90 about y takes +z to +x.
  expectVec(math::euler({90, 90, 90}) * Vec3(1, 0, 0), Vec3(1, 0, 0));
  // About z only: +x to +y.
  expectVec(math::euler({0, 0, 90}) * Vec3(1, 0, 0), Vec3(0, 1, 0));
  // About x: +y to +z (left-handed, +z forward).
  expectVec(math::euler({90, 0, 0}) * Vec3(0, 1, 0), Vec3(0, 0, 1));
  // About y: +z to +x.
  expectVec(math::euler({0, 90, 0}) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  // Round trip.
  const Vec3 e(10, 20, 30);
  expectVec(math::eulerAngles(math::euler(e)), e);
}

TEST(Math, LookRotationMapsForwardAndKeepsUp) {
  const Vec3 dir = glm::normalize(Vec3(1, 1, 1));
  const Quat q = math::lookRotation(dir, Vec3(0, 1, 0));
  expectVec(q * Vec3(0, 0, 1), dir);
  EXPECT_NEAR(glm::dot(q * Vec3(1, 0, 0), Vec3(0, 1, 0)), 0.0f, 1e-5f) << "right stays horizontal";
  EXPECT_GT((q * Vec3(0, 1, 0)).y, 0.0f);
  expectVec(math::lookRotation(Vec3(0), Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(0, 0, 1));  // zero: identity
  expectVec(math::lookRotation(Vec3(0, 2, 0), Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(0, 1, 0));
}

TEST(Math, AngleBetweenRotationsAndEquality) {
  EXPECT_NEAR(math::angle(Quat(1, 0, 0, 0), math::euler({0, 90, 0})), 90.0f, 1e-3f);
  EXPECT_NEAR(math::angle(math::euler({0, 10, 0}), math::euler({0, -10, 0})), 20.0f, 1e-3f);
  EXPECT_EQ(math::angle(math::euler({0, 0.01f, 0}), math::euler({0, 0.01f, 0})), 0.0f);
  // q and -q are the same rotation.
  const Quat q = math::euler({30, 40, 50});
  EXPECT_EQ(math::angle(q, -q), 0.0f);
  EXPECT_TRUE(math::approxEqual(Vec3(1, 2, 3), Vec3(1, 2, 3 + 9e-6f)));
  EXPECT_FALSE(math::approxEqual(Vec3(1, 2, 3), Vec3(1, 2, 3 + 1.1e-5f)));
}

TEST(Math, NlerpAndGlide) {
  const Quat a(1, 0, 0, 0), b = math::euler({0, 90, 0});
  EXPECT_NEAR(math::angle(math::nlerp(a, b, 0.5f), math::euler({0, 45, 0})), 0.0f, 1e-2f);
  EXPECT_TRUE(math::approxEqual(math::nlerp(a, b, 2.0f), b)) << "t is clamped";
  expectVec(math::glide(Vec3(0), Vec3(10, 0, 0), 5.0f, 0.1f), Vec3(5, 0, 0));
  expectVec(math::glide(Vec3(0), Vec3(10, 0, 0), 50.0f, 0.1f), Vec3(10, 0, 0));
}

TEST(Math, TransformHierarchy) {
  engine::log::setConsoleEnabled(false);
  Engine eng;
  Object& p = eng.world().createObject("p");
  Object& c = eng.world().createObject("c", &p);
  p.transform().setPosition({1, 0, 0});
  p.transform().setRotation(math::euler({0, 90, 0}));
  p.transform().setLocalScale({2, 2, 2});
  c.transform().setLocalPosition({0, 0, 1});
  expectVec(c.transform().position(), Vec3(3, 0, 0));  // local +z becomes world +x, scaled by 2
  c.transform().setPosition({1, 0, 4});
  expectVec(c.transform().localPosition(), Vec3(-2, 0, 0));
  c.setParent(nullptr);
  expectVec(c.transform().position(), Vec3(1, 0, 4));
  expectVec(c.transform().lossyScale(), Vec3(2, 2, 2));
}
