// Contact and trigger entries reaching components, ray casts from components, layers.

#include <gmock/gmock.h>

#include <optional>

#include "SceneFixture.h"
#include "engine/core/Settings.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

using namespace physics_test;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Checks what components hear from physics, what ray casts report, and how settings shape the
// layer matrix. The fixture's boxes are moved by transform or gravity while the engine steps, and
// their ContactRecorders append lines to the shared heard list, which is compared with order or
// without. Expected distances follow from a default box reaching 0.5 to each side of its centre.
// The settings test builds its own engine, because the fixture adds physics before settings could
// be merged.
TEST_F(SceneTest, BothSidesHearAContactOnceNamingTheObjectThatCarriesTheBody) {
  // An enemy whose hand is a child collider of its body; a kinematic arm sweeps into the hand.
  engine::Object& enemy = box("enemy", {0, 0.5f, 0}, /*kinematic=*/false, /*gravity=*/false);
  // The hand has a collider but no body, so it belongs to the enemy's. That is why the arm's
  // record has the hand as collider but the enemy as rigidbody and transform.
  engine::Object& hand = object("hand", {0, 0.5f, -1.5f}, &enemy);
  hand.addComponent<engine::SphereCollider>().setRadius(0.3f);
  enemy.addComponent<ContactRecorder>();
  hand.addComponent<ContactRecorder>();
  engine::Object& arm = box("arm", {0, 0.5f, -3.0f}, /*kinematic=*/true);
  ContactRecorder& armHeard = arm.addComponent<ContactRecorder>();

  for (int frame = 0; frame < 45; ++frame) {
    // The arm's front starts at z -2.5 and the hand's near side is at -1.8, so at 0.02 a frame
    // they meet about frame 35 of the 45.
    arm.transform().setPosition({0, 0.5f, -3.0f + 0.02f * static_cast<float>(frame)});
    eng.frame();
  }
  EXPECT_THAT(heard, UnorderedElementsAre("arm hit enemy", "hand hit arm", "enemy hit arm"));
  ASSERT_EQ(armHeard.collisions.size(), 1u);
  const engine::Collision& c = armHeard.collisions[0];
  EXPECT_EQ(c.collider, hand.getComponent<engine::SphereCollider>());
  EXPECT_EQ(c.rigidbody, enemy.getComponent<engine::Rigidbody>());
  EXPECT_EQ(c.transform, &enemy.transform());
  ASSERT_EQ(c.contacts.size(), 1u);
  EXPECT_LT(c.contacts[0].normal.z, -0.5f);  // from the hand back toward the arm
  EXPECT_GT(c.relativeVelocity.z, 0.5f);     // the arm came at it
}

TEST_F(SceneTest, TriggerEntryReachesBothSidesAndDisabledCollidersMakeNone) {
  engine::Object& zone = object("zone", {0, 0, 0});
  zone.addComponent<engine::BoxCollider>().setTrigger(true);
  zone.addComponent<ContactRecorder>().setEnabled(false);  // still hears, so it can wake itself
  engine::Object& ball = box("ball", {0, 2, 0});
  ball.addComponent<ContactRecorder>();
  engine::Object& ghost = box("ghost", {3, 2, 0});
  ghost.addComponent<ContactRecorder>();
  ghost.getComponent<engine::BoxCollider>()->setEnabled(false);
  engine::Object& ledge = object("ledge", {3, 0, 0});
  ledge.addComponent<engine::BoxCollider>();

  seconds(1);
  EXPECT_THAT(heard, ElementsAre("zone entered by ball", "ball entered by zone"));
  EXPECT_LT(ghost.transform().position().y, -1.0f);  // fell through the ledge without a word

  heard.clear();
  // Put back overlapping the ledge, its underside at 0.1 against a top at 0.5, with the speed of
  // its fall cleared, so switching the collider on makes an entry. The ledge has no recorder,
  // hence the single line.
  ghost.transform().setPosition({3, 0.6f, 0});
  ghost.getComponent<engine::Rigidbody>()->setVelocity(glm::vec3(0.0f));
  ghost.getComponent<engine::BoxCollider>()->setEnabled(true);
  seconds(0.2);
  EXPECT_THAT(heard, ElementsAre("ghost hit ledge"));
}

TEST_F(SceneTest, StretchingAnArmAlongZReachesWhatItsRestLengthDidNot) {
  engine::Object& shoulder = object("arm", {0, 1, 0});
  shoulder.addComponent<engine::Rigidbody>().setKinematic(true);
  auto& capsule = shoulder.addComponent<engine::CapsuleCollider>();
  capsule.setDirection(2);
  capsule.setRadius(0.1f);
  capsule.setHeight(1.0f);
  // Centred half its height forward, the capsule spans z 0 to 1, so its reach equals the z scale.
  // The enemy's near face is at 2.5, first touched about frame 15.
  capsule.setCenter({0, 0, 0.5f});
  shoulder.addComponent<ContactRecorder>();
  engine::Object& enemy = box("enemy", {0, 1, 3}, /*kinematic=*/true);
  enemy.addComponent<ContactRecorder>();

  seconds(0.2);
  EXPECT_TRUE(heard.empty());
  for (int frame = 1; frame <= 30; ++frame) {
    shoulder.transform().setLocalScale({1, 1, 1.0f + 0.1f * static_cast<float>(frame)});
    eng.frame();
  }
  EXPECT_THAT(heard, UnorderedElementsAre("arm hit enemy", "enemy hit arm"));
}

TEST_F(SceneTest, RaycastFromAComponentNamesColliderBodyAndObject) {
  engine::Object& enemy = box("enemy", {0, 0, 5}, /*kinematic=*/true);
  enemy.setLayer(9);
  engine::Object& wall = object("wall", {0, 0, 8});
  wall.addComponent<engine::BoxCollider>();

  engine::RaycastHit hit;
  // No frame has run since the boxes were made, and the cast has to find them all the same.
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1u << 9));
  EXPECT_EQ(hit.object, &enemy);
  EXPECT_EQ(hit.rigidbody, enemy.getComponent<engine::Rigidbody>());
  EXPECT_EQ(hit.collider, enemy.getComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  engine::RaycastHit past;
  // This mask leaves out layer 9, so the ray passes the enemy and reaches the wall, which has no
  // Rigidbody to name.
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, past, 100.0f, 1u << 0));
  EXPECT_EQ(past.object, &wall);
  EXPECT_EQ(past.rigidbody, nullptr);

  engine::RaycastHit none;
  // A range of 4.0 ends short of the enemy's face at 4.5.
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, none, 4.0f));
  EXPECT_EQ(none.collider, nullptr);
  EXPECT_EQ(none.distance, 0.0f);

  enemy.transform().setPosition({0, 0, 2});  // moved this frame: the cast already sees it there
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST(SceneSettings, LayerMatrixComesFromTheSettingsAndBadEntriesAreReported) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  eng.settings().merge(nlohmann::json::parse(R"({"physics": {
        "ignoreLayerCollisions": [[7, 0], [3, 40], "x"], "gravity": "down"}})"));
  // Capturing must start before the system is added, since that is when the settings are read.
  // Three lines are due: layer 40 is out of range, "x" is no pair, and gravity is not three
  // numbers, so it keeps its default.
  std::optional<engine::LogCapture> lines{std::in_place};
  auto& physics = eng.addSystem<engine::PhysicsSystem>(eng);
  EXPECT_FALSE(physics.world().settings().layers.collides(7, 0));
  EXPECT_TRUE(physics.world().settings().layers.collides(3, 3));
  EXPECT_EQ(physics.world().settings().gravity, glm::vec3(0, -9.81f, 0));
  EXPECT_EQ(lines->lines().size(), 3u);
  EXPECT_TRUE(lines->containsSubstring("\"physics.gravity\" must be three numbers"));
  lines.reset();

  engine::Object& floor = eng.world().createObject("floor");
  floor.addComponent<engine::FloorCollider>();
  engine::Object& resting = eng.world().createObject("resting");
  resting.transform().setPosition({0, 0.5f, 0});
  resting.addComponent<engine::Rigidbody>();
  resting.addComponent<engine::BoxCollider>();
  eng.runSeconds(0.5);
  EXPECT_NEAR(resting.transform().position().y, 0.5f, 0.02f);
  // The change has to reach a body already resting in contact; the pair [7, 0] then takes away the
  // floor, which is on layer 0.
  resting.setLayer(7);  // a thrown enemy's layer: falls through the floor
  eng.runSeconds(0.5);
  EXPECT_LT(resting.transform().position().y, 0.0f);
}
