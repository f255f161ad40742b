// Who moves what between scene objects and bodies.

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RagdollObjects.h"
#include "engine/physics/Rigidbody2D.h"

using namespace physics_test;

TEST_F(SceneTest, DynamicBodyDrivesItsTransformAndComesToRest) {
  floor();
  engine::Object& crate = box("crate", {0, 3, 0});
  seconds(4);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(crate.getComponent<engine::Rigidbody>()->isSleeping());
}

TEST_F(SceneTest, MovingOrReparentingADynamicObjectPlacesItsBody) {
  engine::Object& crate = box("crate", {0, 0, 0}, false, /*gravity=*/false);
  crate.getComponent<engine::Rigidbody>()->setVelocity({1, 0, 0});
  seconds(0.5);
  crate.transform().setPosition({10, 5, 0});
  seconds(0.5);
  EXPECT_NEAR(crate.transform().position().x, 10.5f, 0.05f);  // teleported, velocity kept
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-4f);

  engine::Object& holder = object("holder", {0, 0, 0});
  crate.setParent(&holder);
  holder.transform().setPosition({0, 20, 0});  // moving the parent moves the body too
  seconds(0.1);
  EXPECT_NEAR(crate.transform().position().y, 25.0f, 1e-3f);
}

TEST_F(SceneTest, KinematicBodyFollowsItsTransformAndPushesWhatItMeets) {
  engine::Object& arm = box("arm", {-3, 0.5f, 0}, /*kinematic=*/true);
  engine::Object& crate = box("crate", {0, 0.5f, 0}, false, /*gravity=*/false);
  for (int frame = 0; frame < 90; ++frame) {
    arm.transform().setPosition({-3.0f + 0.04f * static_cast<float>(frame), 0.5f, 0});
    eng.frame();
  }
  EXPECT_GT(crate.transform().position().x, 0.2f);
  EXPECT_NEAR(arm.getComponent<engine::Rigidbody>()->position().x, -3.0f + 0.04f * 89, 1e-4f);
}

// Nothing but the step moves here, so the take-in finds no change of its own: what the write-back
// moves and leaves for it (a kinematic part carried by a falling body) must still be taken in, and
// a layer or a transform changed between two ray casts must be seen by the second.
TEST_F(SceneTest, WhatOnlyTheStepMovedIsStillTakenInAndARayCastSeesLaterChanges) {
  engine::Object& falling = box("falling", {0, 10, 0});
  engine::Object& carried = object("carried", {2, 10, 0}, &falling);
  auto& carriedBody = carried.addComponent<engine::Rigidbody>();
  carriedBody.setKinematic(true);
  carried.addComponent<engine::BoxCollider>();
  for (int step = 0; step < 25; ++step) {
    // The part is placed where its transform was carried to by the step before.
    const float before = carried.transform().position().y;
    for (const std::uint64_t first = physics->world().stepCount(); physics->world().stepCount() == first;) eng.frame();
    EXPECT_NEAR(carriedBody.position().y, before, 1e-4f) << "step " << step;
  }
  EXPECT_LT(carried.transform().position().y, 9.0f);

  engine::Object& target = box("target", {0, 0, 5}, /*kinematic=*/true);
  engine::RaycastHit hit;
  EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit));
  target.setLayer(4);
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1u << 4)));
  target.transform().setPosition({0, 3, 5});
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(physics->raycast({0, 3, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object, &target);
}

TEST_F(SceneTest, SwitchingToKinematicStopsABodyAndAForceStepChangesVelocity) {
  engine::Object& crate = box("crate", {0, 10, 0});
  auto& body = *crate.getComponent<engine::Rigidbody>();
  seconds(0.5);
  body.setKinematic(true);
  float held = crate.transform().position().y;
  seconds(0.5);
  EXPECT_EQ(crate.transform().position().y, held);

  body.setKinematic(false);
  body.setUseGravity(false);
  body.setMass(4.0f);
  body.addForce({0, 0, 200});  // one step's worth: dv = 200 / 4 * 0.02
  seconds(0.1);
  EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
}

TEST_F(SceneTest, PlanarPropRestsUntilPoppedThenFliesUpInItsPlane) {
  engine::Object& emoji = object("emoji", {0, 1, 2});
  auto& body = emoji.addComponent<engine::Rigidbody2D>();
  auto& disc = emoji.addComponent<engine::CircleCollider2D>();
  body.setKinematic(true);
  disc.setEnabled(false);
  seconds(0.5);
  EXPECT_EQ(emoji.transform().position(), glm::vec3(0, 1, 2));

  body.setKinematic(false);
  disc.setEnabled(true);
  body.addForce({0.5f, 5, 3}, engine::ForceMode::Impulse);
  seconds(0.2);
  EXPECT_GT(emoji.transform().position().y, 1.5f);
  EXPECT_GT(emoji.transform().position().x, 0.0f);
  EXPECT_EQ(emoji.transform().position().z, 2.0f);  // never leaves its plane
}

// An animated rig of kinematic parts (every part moves every step) and a pair of dynamic parts
// whose order only a reparenting changes: the kinematic bodies stay on their objects' world poses,
// and the dynamic child, listed before its new parent, is still written after it.
TEST_F(SceneTest, AnimatedKinematicPartsFollowTheirPosesAndAReparentedChildIsWrittenAfterItsParent) {
  engine::Object& rig = object("rig", {0, 1, 0});
  engine::Object* under = &rig;
  std::vector<engine::Object*> parts;
  for (int i = 0; i < 3; ++i) {
    engine::Object& part = object("part" + std::to_string(i), {0, 0, 0}, under);
    part.transform().setLocalPosition({0, 0.6f, 0});
    part.transform().setLocalScale({1, 1.0f + 0.1f * static_cast<float>(i), 1});
    part.addComponent<engine::Rigidbody>().setKinematic(true);
    part.addComponent<engine::BoxCollider>();
    parts.push_back(&part);
    under = &part;
  }
  engine::Object& child = box("child", {7, 3, 0}, false, /*gravity=*/false);  // listed first
  engine::Object& holder = box("holder", {5, 0, 0}, false, /*gravity=*/false);
  engine::Object& middle = object("middle", {5, 0, 0}, &holder);  // no body of its own
  holder.getComponent<engine::Rigidbody>()->setVelocity({0, 2, 0});
  child.getComponent<engine::Rigidbody>()->setAngularVelocity({0, 0, 1});

  auto expectOnPose = [](engine::Object& o) {
    const auto& body = *o.getComponent<engine::Rigidbody>();
    const glm::vec3 at = o.transform().position();
    EXPECT_NEAR(glm::distance(body.position(), at), 0.0f, 1e-4f) << o.name();
    EXPECT_NEAR(std::abs(glm::dot(body.rotation(), o.transform().rotation())), 1.0f, 1e-5f) << o.name();
  };
  for (int frame = 0; frame < 120; ++frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    rig.transform().setPosition({std::sin(t), 1, 0});
    rig.transform().setLocalEulerAngles({0, 40.0f * t, 0});
    for (std::size_t i = 0; i < parts.size(); ++i)
      parts[i]->transform().setLocalEulerAngles({0, 0, 15.0f * std::sin(3.0f * t + static_cast<float>(i))});
    if (frame == 30) child.setParent(&middle);  // now below the holder: its transform depends on the holder's
    const std::uint64_t steps = physics->world().stepCount();
    eng.frame();
    if (physics->world().stepCount() == steps) continue;
    // After a step the parts' bodies are where their objects were put, and the dynamic bodies'
    // objects where the bodies are.
    for (engine::Object* part : parts) expectOnPose(*part);
    expectOnPose(holder);
    expectOnPose(child);
  }
  EXPECT_GT(holder.transform().position().y, 3.0f);
  EXPECT_EQ(child.transform().parent(), &middle.transform());
}

// Parts take in their object's pose through the part above them: a move of an ancestor alone (no
// part's own transform changes) must still reach every part, kinematic or dynamic, at every depth;
// and a falling ragdoll's parts, written parents first, must keep their objects on their bodies.
TEST_F(SceneTest, AMoveOfAnAncestorAloneReachesEveryPartBelowIt) {
  floor();
  engine::Object& walker = object("walker", {0, 1, 0});
  engine::Object& hips = object("hips", {0, 0, 0}, &walker);  // no body of its own
  engine::Object* under = &hips;
  std::vector<engine::Object*> limbs;
  for (int i = 0; i < 3; ++i) {
    engine::Object& limb = object("limb" + std::to_string(i), {0, 0, 0}, under);
    limb.transform().setLocalPosition({0, 0.5f, 0.1f * static_cast<float>(i)});
    limb.addComponent<engine::Rigidbody>().setKinematic(true);
    limb.addComponent<engine::BoxCollider>();
    limbs.push_back(&limb);
    under = &limb;
  }
  engine::Object& crowd = object("crowd", {6, 0, 0});
  engine::addRagdoll(crowd, engine::humanoidRagdoll());
  std::vector<engine::Rigidbody*> parts = crowd.getComponentsInChildren<engine::Rigidbody>();

  auto onPose = [](const engine::Object& o, float tolerance) {
    const engine::Rigidbody& body = *o.getComponent<engine::Rigidbody>();
    return glm::distance(body.position(), o.transform().position()) <= tolerance &&
           std::abs(glm::dot(body.rotation(), o.transform().rotation())) >= 1.0f - 1e-5f;
  };
  for (int frame = 0; frame < 90; ++frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    walker.transform().setPosition({std::sin(2.0f * t), 1, 0});  // only the root moves
    if (frame == 45) crowd.transform().setPosition({6, 2, 3});   // the ragdoll is put elsewhere at once
    const std::uint64_t steps = physics->world().stepCount();
    eng.frame();
    if (physics->world().stepCount() == steps) continue;
    for (engine::Object* limb : limbs) EXPECT_TRUE(onPose(*limb, 1e-4f)) << limb->name() << " at frame " << frame;
    for (engine::Rigidbody* part : parts)
      EXPECT_TRUE(onPose(part->object(), 1e-4f)) << part->object().name() << " at frame " << frame;
    if (frame == 45) {
      for (engine::Rigidbody* part : parts)
        EXPECT_GT(part->position().z, 2.0f) << part->object().name() << " stayed behind";
    }
  }
}
