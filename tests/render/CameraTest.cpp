/*
 * Checks the camera's conversions between pixels, rays and world points against values worked out
 * by hand. Screen points start at the bottom left with y upward, and their third component is the
 * depth along the view direction. The tests place a camera in a headless engine, convert points
 * one way or both ways, and compare within small tolerances. The last test resizes the screen to
 * see when the field of view changes.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using engine::Camera;
using rendertest::HeadlessEngine;

namespace {

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

class CameraProjection : public HeadlessEngine {
 protected:
  Camera& makeCamera(glm::vec3 position, glm::vec3 euler) {
    engine::Object& o = eng.world().createObject("Main Camera");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
  }
};

// 1280 x 720, vertical field of view 60: tan 30 = 0.57735, horizontal half-extent 0.57735 * 16/9 = 1.02640.
TEST_F(CameraProjection, ScreenPointsBecomeUnitRaysFromTheCamera) {
  Camera& cam = makeCamera({0, 1, -10}, {0, 0, 0});
  struct Case {
    glm::vec2 pixel;
    glm::vec3 direction;
  };
  // The top right corner of the view one unit ahead of the camera, scaled to length 1.
  const glm::vec3 corner = glm::normalize(glm::vec3(1.02640f, 0.57735f, 1.0f));
  // Pixel (0, 0) must point left and down and (640, 720) straight up from the centre, which fixes
  // the direction of both axes.
  const Case cases[] = {
      {{640, 360}, {0, 0, 1}},
      {{1280, 720}, corner},
      {{0, 0}, {-corner.x, -corner.y, corner.z}},
      {{640, 720}, glm::normalize(glm::vec3(0, 0.57735f, 1))},
  };
  for (const Case& c : cases) {
    const engine::Ray ray = cam.screenPointToRay(c.pixel);
    expectNear(ray.origin, {0, 1, -10});
    expectNear(ray.direction, c.direction);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  }
}

TEST_F(CameraProjection, WorldPointsLandOnHandComputedPixels) {
  Camera& cam = makeCamera({0, 1, -10}, {0, 0, 0});
  expectNear(cam.worldToScreenPoint({0, 1, 0}), {640, 360, 10});
  // (1, 2, -5) is (1, 1, 5) from the camera: x = (1 + 1 / (5 * 1.02640)) * 640, y = (1 + 1 / (5 * 0.57735)) * 360.
  expectNear(cam.worldToScreenPoint({1, 2, -5}), {764.709f, 484.708f, 5}, 0.01f);

  Camera& turned = makeCamera({0, 0, 0}, {0, 90, 0});  // looks along +x
  // Camera::main picks by depth, so this one has to lie above the first camera, which keeps its
  // default.
  turned.depth = 1;
  expectNear(turned.screenPointToRay({640, 360}).direction, {1, 0, 0});
  expectNear(turned.worldToScreenPoint({4, 0, 0}), {640, 360, 4});
  EXPECT_EQ(Camera::main(eng), &turned) << "the deepest camera is the main one";
}

TEST_F(CameraProjection, ScreenToRayToWorldRoundTrips) {
  Camera& cam = makeCamera({2, 3, -8}, {20, -35, 0});
  for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(1.5f, -2, 4), glm::vec3(-3, 1, -2)}) {
    const glm::vec3 screen = cam.worldToScreenPoint(world);
    const engine::Ray ray = cam.screenPointToRay(glm::vec2(screen));
    // The distance along the ray to the point on it nearest to world. If the ray passes through
    // world, getPoint(along) gives world back.
    const float along = glm::dot(world - ray.origin, ray.direction);
    expectNear(ray.getPoint(along), world, 2e-3f);
    // This conversion needs the depth in screen.z, which the ray above does without.
    expectNear(cam.screenToWorldPoint(screen), world, 2e-3f);
  }
}

// The 60 degree vertical view holds down to an aspect of 720 / 1280 = 0.5625. Below that it widens
// so that the horizontal view stays the same.
TEST_F(CameraProjection, NarrowPortraitScreensWidenTheVerticalView) {
  Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
  screen.setSize({720, 1280});  // exactly the reference aspect: unchanged
  EXPECT_NEAR(cam.effectiveFieldOfView(), 60.0f, 1e-3f);
  screen.setSize({600, 1280});  // tan = tan 30 * 0.5625 / 0.46875 = 0.69282 -> 69.43 degrees
  EXPECT_NEAR(cam.effectiveFieldOfView(), 69.43f, 0.01f);
  // A wide screen after a narrow one returns to 60, so the widening is not kept from the earlier
  // size.
  screen.setSize({1920, 1080});
  EXPECT_NEAR(cam.effectiveFieldOfView(), 60.0f, 1e-3f);
}
