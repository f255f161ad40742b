// The drag tool: the pointer seizes a body under it and drags it at the distance it was hit; an
// enemy goes limp; letting go gives the body its own drag back; a static collider is ignored.
#include "OpponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/arm/TestingRBDRAG.h"

namespace {

using opponents_test::OpponentFixture;

class DragTool : public OpponentFixture {
 protected:
  // The camera and the tool come from member initializers, so both objects exist by now; screenOf
  // works only once the Camera component has been added here.
  DragTool() {
    quietLevel();
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 1.0f, -10.0f});
    camera.addComponent<engine::Camera>();
    tool.activeLayer = -1;
  }
  engine::Object& box(glm::vec3 at, bool body) {
    engine::Object& o = eng.world().createObject("Box");
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>();
    if (body) {
      auto& rb = o.addComponent<engine::Rigidbody>();
      rb.setUseGravity(false);
      // Neither drag value matches the 10 and 5 the tool puts on a seized body, so the test can
      // tell when the body's own are given back. Without gravity the body stays under the pointer.
      rb.setDrag(0.5f);
      rb.setAngularDrag(0.25f);
    }
    return o;
  }
  glm::vec2 screenOf(glm::vec3 p) {
    const glm::vec3 s = camera.getComponent<engine::Camera>()->worldToScreenPoint(p);
    return {s.x, s.y};
  }
  engine::Object& camera = eng.world().createObject("Main Camera");
  game::TestingRBDRAG& tool = eng.world().createObject("Drag tool").addComponent<game::TestingRBDRAG>();
};

TEST_F(DragTool, ASeizedBodyFollowsThePointerWithTheToolsDragAndGetsItsOwnBackOnRelease) {
  engine::Object& crate = box({0.0f, 1.0f, 0.0f}, true);
  auto* rb = crate.getComponent<engine::Rigidbody>();
  frames(2);
  input.injectPointerDown(screenOf({0.0f, 1.0f, 0.0f}));
  frames(1);
  ASSERT_TRUE(tool.springJoint);
  EXPECT_EQ(tool.springJoint->object().name(), "Rigidbody dragger");
  EXPECT_EQ(tool.springJoint->connectedBody(), rb);
  EXPECT_FLOAT_EQ(rb->drag(), 10.0f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 5.0f);
  input.injectPointerMove(screenOf({2.0f, 1.0f, 0.0f}));
  seconds(1.5);
  // The body starts at x 0 and the pointer goes to x 2, so it must cover more than half the way in
  // 1.5 s.
  EXPECT_GT(crate.transform().position().x, 1.0f) << "dragged toward the pointer";
  input.injectPointerUp(screenOf({2.0f, 1.0f, 0.0f}));
  frames(2);
  // The joint outlives the release and is only emptied, so an empty connected body, not a missing
  // joint, is the sign that nothing is held.
  EXPECT_EQ(tool.springJoint->connectedBody(), nullptr);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.25f);
}

TEST_F(DragTool, AStaticColliderIsIgnoredAndAnEnemyGoesLimpWhenSeized) {
  box({0.0f, 1.0f, 0.0f}, false);
  frames(2);
  input.injectPointerDown(screenOf({0.0f, 1.0f, 0.0f}));
  frames(1);
  EXPECT_FALSE(tool.springJoint) << "no body: not even a dragger";
  input.injectPointerUp(screenOf({0.0f, 1.0f, 0.0f}));
  frames(1);

  // Stands 3 m to the side of the box, which stays in the world, so that the press meets the enemy
  // and not the static collider.
  game::OpponentScript& foe = enemy({3.0f, 0.0f, 0.0f});
  frames(2);
  input.injectPointerDown(screenOf(foe.object().findChild("pelvis/spine")->transform().position()));
  frames(1);
  EXPECT_TRUE(foe.ragdolled());
  EXPECT_EQ(defeats(), 0) << "the tool counts nothing";
  ASSERT_TRUE(tool.springJoint);
  // A body destroyed while dragged is forgotten.
  engine::destroy(tool.springJoint->connectedBody()->object());
  // The pointer is still down, so the drag is in progress when the body goes; the release that
  // follows must cope with having no body to restore.
  frames(3);
  input.injectPointerUp({0.0f, 0.0f});
  frames(2);
  EXPECT_EQ(tool.springJoint->connectedBody(), nullptr);
}

}  // namespace
