// Where the renderer reads the light's depth map: the screen rectangles must hold every point a
// caster can shadow (a pixel left out would lose its shadow), and the boxes every vertex drawn.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShadowRegions.h"

using engine::WorldBox;

namespace {

// 16:9, the same shape as the projection below, so pixels computed from clip space are not
// stretched.
constexpr glm::ivec2 kViewport{1280, 720};

// The game's camera: left-handed, looking down at the play area.
glm::mat4 gameViewProjection() {
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0, 4.2f, -9.5f), glm::vec3(0, 0.5f, 4.0f), glm::vec3(0, 1, 0));
  return glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.3f, 500.0f) * view;
}

// A rectangle holds x, y, width and height. Both edges count as inside, so a point exactly on a
// border does not fail through rounding.
bool inside(const std::vector<glm::ivec4>& rects, glm::vec2 pixel) {
  for (const glm::ivec4& r : rects) {
    if (pixel.x >= r.x && pixel.x <= r.x + r.z && pixel.y >= r.y && pixel.y <= r.y + r.w) return true;
  }
  return false;
}

long long areaOf(const std::vector<glm::ivec4>& rects) {
  long long sum = 0;
  for (const glm::ivec4& r : rects) sum += static_cast<long long>(r.z) * r.w;
  return sum;
}

glm::vec2 pixelOf(const glm::mat4& viewProjection, glm::vec3 p) {
  const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
  return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(kViewport);
}

bool onScreen(glm::vec2 pixel) {
  return pixel.x >= 0 && pixel.y >= 0 && pixel.x <= kViewport.x && pixel.y <= kViewport.y;
}

// A dozen upright boxes (stickmen, props) scattered over the play area in front of the camera.
std::vector<WorldBox> scatteredCasters(std::mt19937& random) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<WorldBox> casters;
  for (int i = 0; i < 12; ++i) {
    const glm::vec3 at(-5 + 10 * unit(random), 0.0f, 1 + 8 * unit(random));
    const glm::vec3 size(0.2f + unit(random), 0.3f + 1.7f * unit(random), 0.2f + unit(random));
    casters.push_back({at - glm::vec3(size.x, 0, size.z) * 0.5f, at + glm::vec3(size.x * 0.5f, size.y, size.z * 0.5f)});
  }
  return casters;
}

// The answer used when no tighter bound exists: exactly one rectangle, starting at the origin and
// as large as the viewport.
bool isWholeViewport(const std::vector<glm::ivec4>& rects) {
  return rects.size() == 1 && rects[0] == glm::ivec4(0, 0, kViewport.x, kViewport.y);
}

}  // namespace

TEST(ShadowRegions, EveryShadowedPointAboveTheFloorIsInARectangle) {
  const glm::mat4 viewProjection = gameViewProjection();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const glm::vec3 lights[] = {{-0.4f, -0.8f, 0.6f}, {0.0f, -1.0f, 0.0f}, {0.7f, -0.3f, 0.2f}, {-0.1f, -0.5f, -0.9f}};
  const float margin = 0.2f;
  for (const glm::vec3& light : lights) {
    const std::vector<WorldBox> casters = scatteredCasters(random);
    const auto rects = engine::shadowRectangles(casters, light, 0.0f, viewProjection, kViewport, margin, 4);
    ASSERT_FALSE(rects.empty());
    EXPECT_LE(rects.size(), 4u);
    EXPECT_FALSE(isWholeViewport(rects)) << "every caster is in front of the camera";
    // Points of each caster (and up to the margin around it) swept along the light to the floor.
    const glm::vec3 d = glm::normalize(light);
    for (const WorldBox& box : casters) {
      for (int sample = 0; sample < 200; ++sample) {
        const glm::vec3 lo = box.lo - glm::vec3(margin), hi = box.hi + glm::vec3(margin);
        const glm::vec3 p = lo + (hi - lo) * glm::vec3(unit(random), unit(random), unit(random));
        const float toFloor = std::max(0.0f, p.y / -d.y);
        const glm::vec3 q = p + d * toFloor * unit(random);
        const glm::vec2 pixel = pixelOf(viewProjection, q);
        if (!onScreen(pixel)) continue;
        EXPECT_TRUE(inside(rects, pixel)) << "shadowed point " << q.x << " " << q.y << " " << q.z;
      }
    }
  }
}

// The ground reads the map only where a caster's shadow lands on the floor itself: every such point
// is kept (read a few centimetres up, as the mesh shader reads it), in far less of the screen than
// the swept boxes, which also hold the casters and whatever stands above the floor.
TEST(ShadowRegions, OnTheFloorEveryShadowedPointIsKeptInLessOfTheScreen) {
  const glm::mat4 viewProjection = gameViewProjection();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const glm::vec3 lights[] = {{-0.4f, -0.8f, 0.6f}, {0.0f, -1.0f, 0.0f}, {0.7f, -0.3f, 0.2f}, {-0.1f, -0.5f, -0.9f}};
  const float margin = 0.2f, lift = 0.07f;
  for (const glm::vec3& light : lights) {
    std::vector<WorldBox> casters = scatteredCasters(random);
    casters.push_back({{-0.2f, 0.7f, -9.3f}, {0.4f, 1.1f, -8.9f}});  // the player's fist, under the camera
    const auto floor = engine::shadowRectangles(casters, light, 0.0f, viewProjection, kViewport, margin, 16, true);
    const auto swept = engine::shadowRectangles(casters, light, 0.0f, viewProjection, kViewport, margin, 16);
    ASSERT_FALSE(floor.empty());
    EXPECT_LE(floor.size(), 16u);
    EXPECT_LT(areaOf(floor), areaOf(swept));
    const glm::vec3 d = glm::normalize(light);
    for (const WorldBox& box : casters) {
      for (int sample = 0; sample < 200; ++sample) {
        const glm::vec3 p = box.lo + (box.hi - box.lo) * glm::vec3(unit(random), unit(random), unit(random));
        // The floor point whose lifted read point lies on the light's ray through p.
        const glm::vec3 read = p + d * ((p.y - lift) / -d.y);
        const glm::vec2 pixel = pixelOf(viewProjection, read - glm::vec3(0, lift, 0));
        if (!onScreen(pixel)) continue;
        EXPECT_TRUE(inside(floor, pixel)) << "shadowed floor point under " << p.x << " " << p.y << " " << p.z;
      }
    }
  }
}

TEST(ShadowRegions, TheWholeViewportWhenAShadowCannotBeBounded) {
  const glm::mat4 viewProjection = gameViewProjection();
  const WorldBox inFront{{-0.5f, 0, 3}, {0.5f, 2, 4}};
  // The camera stands at z = -9.5 and looks towards larger z, so this box lies wholly behind it.
  const WorldBox behindTheCamera{{-0.5f, 0, -14}, {0.5f, 2, -13}};
  struct Case {
    const char* what;
    WorldBox caster;
    glm::vec3 light;
  };
  // In the first two cases the light never comes down to the floor, so the shadow has no end; in
  // the third the caster has no usable place on the screen.
  const Case cases[] = {
      {"a light travelling upwards", inFront, {0.2f, 0.5f, 0.3f}},
      {"a light along the floor", inFront, {1.0f, 0.0f, 0.0f}},
      {"a caster behind the camera", behindTheCamera, {-0.4f, -0.8f, 0.6f}},
  };
  for (const Case& c : cases) {
    const WorldBox casters[] = {c.caster};
    EXPECT_TRUE(isWholeViewport(engine::shadowRectangles(casters, c.light, 0.0f, viewProjection, kViewport, 0.2f, 8)))
        << c.what;
  }
  // No casters means nothing to shadow, which gives an empty list and not the whole viewport.
  EXPECT_TRUE(engine::shadowRectangles({}, {0, -1, 0}, 0.0f, viewProjection, kViewport, 0.2f, 8).empty());
}

TEST(ShadowRegions, BoxesHoldEveryVertexOfARigidAndASkinnedMesh) {
  // Two limbs on two bones, posed apart; and a scaled, turned primitive.
  engine::Mesh body;
  engine::MeshBuilder builder(body);
  builder.capsule({0, 0, 0}, {0, 0.5f, 0}, 0.1f, 0, 0.75f, 6);
  builder.sphere({0.3f, 0.2f, 0}, 0.15f, 1, 0.5f, 8);
  const engine::MeshReach bodyReach = engine::reachOf(body);
  const std::vector<glm::mat4> bones = {
      glm::translate(glm::mat4(1.0f), {1, 2, 3}) *
          glm::mat4_cast(glm::angleAxis(1.1f, glm::normalize(glm::vec3(1, 2, 0)))),
      glm::translate(glm::mat4(1.0f), {-2, 0.5f, 1}) * glm::mat4_cast(glm::angleAxis(-2.0f, glm::vec3(0, 0, 1)))};
  engine::MeshDraw skinned;
  skinned.firstBone = 0;
  skinned.boneCount = 2;
  // At 100 every vertex moves along its normal by its full thin value, so a box made from the
  // resting positions alone could be too small.
  skinned.thinWeight = 100.0f;
  const WorldBox skinnedBox = engine::worldBoxOf(bodyReach, skinned, bones);

  const engine::Mesh& capsule = *engine::Mesh::primitive(engine::PrimitiveType::Capsule);
  engine::MeshDraw rigid;
  rigid.model = glm::translate(glm::mat4(1.0f), {4, 1, -2}) *
                glm::mat4_cast(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0, 1, 1)))) *
                glm::scale(glm::mat4(1.0f), {0.5f, 2.0f, 1.5f});
  const WorldBox rigidBox = engine::worldBoxOf(engine::reachOf(capsule), rigid, bones);

  auto expectInside = [](const WorldBox& box, glm::vec3 p) {
    // The small slack absorbs float rounding, as the box and the vertex are computed along
    // different paths.
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, box.lo - 1e-4f)) && glm::all(glm::lessThanEqual(p, box.hi + 1e-4f)))
        << p.x << " " << p.y << " " << p.z;
  };
  for (const engine::MeshVertex& v : body.vertices) {
    // Repeats by hand what the box must allow for: first the shift along the normal in the mesh's
    // own space, then the matrix of the single bone the vertex follows.
    const glm::vec3 thinned = v.position + v.normal * v.thin * (skinned.thinWeight / 100.0f);
    expectInside(skinnedBox, glm::vec3(bones[static_cast<std::size_t>(v.bone)] * glm::vec4(thinned, 1.0f)));
  }
  for (const engine::MeshVertex& v : capsule.vertices)
    expectInside(rigidBox, glm::vec3(rigid.model * glm::vec4(v.position, 1.0f)));
}
