// Who moves what between scene objects and bodies.

#include "SceneFixture.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace physics_test;

TEST_F(SceneTest, DynamicBodyDrivesItsTransformAndComesToRest)
{
    floor();
    engine::Object& crate = box("crate", {0, 3, 0});
    seconds(4);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(crate.getComponent<engine::Rigidbody>()->isSleeping());
}

TEST_F(SceneTest, MovingOrReparentingADynamicObjectPlacesItsBody)
{
    engine::Object& crate = box("crate", {0, 0, 0}, false, /*gravity=*/false);
    crate.getComponent<engine::Rigidbody>()->setVelocity({1, 0, 0});
    seconds(0.5);
    crate.transform().setPosition({10, 5, 0});
    seconds(0.5);
    EXPECT_NEAR(crate.transform().position().x, 10.5f, 0.05f); // teleported, velocity kept
    EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-4f);

    engine::Object& holder = object("holder", {0, 0, 0});
    crate.setParent(&holder);
    holder.transform().setPosition({0, 20, 0}); // moving the parent moves the body too
    seconds(0.1);
    EXPECT_NEAR(crate.transform().position().y, 25.0f, 1e-3f);
}

TEST_F(SceneTest, KinematicBodyFollowsItsTransformAndPushesWhatItMeets)
{
    engine::Object& arm = box("arm", {-3, 0.5f, 0}, /*kinematic=*/true);
    engine::Object& crate = box("crate", {0, 0.5f, 0}, false, /*gravity=*/false);
    for (int frame = 0; frame < 90; ++frame) {
        arm.transform().setPosition({-3.0f + 0.04f * static_cast<float>(frame), 0.5f, 0});
        eng.frame();
    }
    EXPECT_GT(crate.transform().position().x, 0.2f);
    EXPECT_NEAR(arm.getComponent<engine::Rigidbody>()->position().x, -3.0f + 0.04f * 89, 1e-4f);
}

TEST_F(SceneTest, SwitchingToKinematicStopsABodyAndAForceStepChangesVelocity)
{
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
    body.addForce({0, 0, 200}); // one step's worth: dv = 200 / 4 * 0.02
    seconds(0.1);
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
}

TEST_F(SceneTest, PlanarPropRestsUntilPoppedThenFliesUpInItsPlane)
{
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
    EXPECT_EQ(emoji.transform().position().z, 2.0f); // never leaves its plane
}
