// Shooters and projectiles: charging while the arm aims, the release along the shooter's forward
// axis, rapid fire, fixed sizes, pre-loaded projectiles and their lifetime. The shooter is driven
// physics step by physics step; the arm's hold state is set by hand (its object stays inactive).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/arm/ArmController.h"
#include "game/level/PlaySession.h"
#include "game/objects/KillScript.h"
#include "game/shooters/BulletManager.h"
#include "game/shooters/TimeToLive.h"

namespace {

// Counts physics steps through FixedUpdate, so the tests can wait for steps instead of frames; the
// shooter's charge and release are timed in steps.
struct StepCounter : engine::Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
ENGINE_COMPONENT(StepCounter)

struct BulletSetup {
  bool rapidFire = false;
  bool fixSize = false;
  bool autoStart = false;
  // Without a body the release has nothing to push, so the projectile can just be let go.
  bool body = true;
  bool lifetime = true;
  float templateScale = 1.0f;
};

// Builds one shooter at (1, 2, 3) facing +x, with its arm and bullet template, and lets a test
// drive it: set isFollowingMouse, run steps(), then look at held() and released(). A test calls
// build() first, because the shooter and arm pointers are null until then.
class Shooter : public testing::Test {
 protected:
  void build(const BulletSetup& setup = {}) {
    auto bullet = std::make_unique<engine::Object>(eng, "Bullet");
    bullet->transform().setLocalScale(engine::Vec3(setup.templateScale));
    if (setup.body) {
      auto& body = bullet->addComponent<engine::Rigidbody>();
      body.setUseGravity(false);
      // The mass enters the expected release speed: force / mass * step time.
      body.setMass(2.0f);
    }
    bullet->addComponent<engine::SphereCollider>();
    auto& kill = bullet->addComponent<game::KillScript>();
    // The template and the arm carry differently named clips, so a test can tell from a projectile
    // which of the two its sounds came from.
    kill.opponentHit = templateSound;
    if (setup.lifetime) bullet->addComponent<game::TimeToLive>().LifeTime = 0.5f;
    // The template list takes ownership; the raw pointer kept here stays usable as long as the
    // engine holds the template.
    bulletTemplate = &eng.templates().add("test/bullet", std::move(bullet));

    armObject.setActive(false);
    arm = &armObject.addComponent<game::ArmController>();
    arm->opponentHit = armSound;

    engine::Object& holder = eng.world().createObject("Shooter");
    holder.transform().setPosition({1.0f, 2.0f, 3.0f});
    holder.transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +x
    shooter = &holder.addComponent<game::BulletManager>();
    // These fields are filled in before the first frame, because Start runs in it and may already
    // act on them.
    shooter->armController = arm;
    shooter->bulletTemplate = bulletTemplate;
    shooter->rapidFire = setup.rapidFire;
    shooter->fixSize = setup.fixSize;
    shooter->autoStart = setup.autoStart;
    shooter->BulletSpeed = 1000.0f;
    eng.frame();  // Start
  }
  // Runs frames until `n` more physics steps have run.
  void steps(int n) {
    // The target counts from the steps already run, since the frame in build() may have run some.
    const int target = counter.steps + n;
    while (counter.steps < target) eng.frame();
  }
  // Null when nothing is loaded, and also once the held projectile has been destroyed.
  engine::Object* held() const { return shooter->currentBullet.get(); }
  // Needs a held projectile, as held() is dereferenced without a check. The x component stands for
  // the whole scale, which is uniform.
  float heldScale() const { return held()->transform().localScale().x; }
  // A held projectile is a child of the shooter, so a root object named "Bullet" is one that has
  // been let go. With a level attached, released projectiles hang below the level instead and do
  // not appear here.
  std::vector<engine::Object*> released() {
    std::vector<engine::Object*> out;
    for (const auto& root : eng.world().roots())
      if (root->name() == "Bullet" && !root->isDestroying()) out.push_back(root.get());
    return out;
  }

  static engine::EngineOptions at50() {
    engine::EngineOptions options;
    // 50 frames a second makes a frame 0.02 s long, the same as the step time used in the sums
    // below.
    options.frameRate = 50.0;
    return options;
  }
  // The engine has to stay the first of these members: the ones below are initialised from it in
  // order of declaration and are destroyed before it.
  engine::Engine eng{at50()};
  engine::PhysicsSystem& physics = eng.addSystem<engine::PhysicsSystem>(eng);
  StepCounter& counter = eng.world().createObject("Steps").addComponent<StepCounter>();
  engine::Object& armObject = eng.world().createObject("Arm");
  engine::AssetRef<engine::AudioClip> armSound = clip("arm hit");
  engine::AssetRef<engine::AudioClip> templateSound = clip("template hit");
  // The clips hold no samples; the tests compare just their names.
  static engine::AssetRef<engine::AudioClip> clip(const std::string& name) {
    return engine::AssetRef<engine::AudioClip>(std::make_shared<engine::AudioClip>(name, std::vector<float>{}));
  }
  engine::Object* bulletTemplate = nullptr;
  game::ArmController* arm = nullptr;
  game::BulletManager* shooter = nullptr;
};

TEST_F(Shooter, ChargingGrowsTheHeldProjectileAndTheReleasePushesItAlongForward) {
  build();
  arm->isFollowingMouse = true;
  steps(1);
  ASSERT_NE(held(), nullptr);
  EXPECT_EQ(held()->parent(), &shooter->object());
  EXPECT_FLOAT_EQ(heldScale(), 1.0f) << "a fresh copy does not grow in the step it is made";
  EXPECT_FLOAT_EQ(shooter->scaleValue, 0.8f);
  steps(1);
  // Growth adds scaleValue and then lowers it by 0.001: 1.0 + 0.8 = 1.8, then 1.8 + 0.799 = 2.599.
  EXPECT_FLOAT_EQ(heldScale(), 1.8f);
  steps(1);
  EXPECT_NEAR(heldScale(), 2.599f, 1e-4f);
  EXPECT_TRUE(released().empty());

  arm->isFollowingMouse = false;
  steps(1);  // the release step; the push acts in this step's simulation
  ASSERT_EQ(released().size(), 1u);
  engine::Object& bullet = *released().front();
  EXPECT_EQ(held(), nullptr);
  EXPECT_FLOAT_EQ(bullet.transform().localScale().x, 60.0f) << "released early, it still leaves at 60";
  const engine::Vec3 v = bullet.getComponent<engine::Rigidbody>()->velocity();
  // A continuous force for one step: dv = F / m * dt = 1000 / 2 * 0.02 along +x.
  EXPECT_NEAR(v.x, 10.0f, 0.05f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  EXPECT_FALSE(shooter->_fire);
  EXPECT_TRUE(shooter->_rapidFire);
}

TEST_F(Shooter, GrowthStopsOnceTheScaleReaches120After166GrowthSteps) {
  build();
  arm->isFollowingMouse = true;
  // One step makes the copy and 165 grow it: 1 + 165 * 0.8 - 0.001 * (0 + 1 + ... + 164) = 119.47,
  // just short of the limit.
  steps(1 + 165);
  EXPECT_LT(heldScale(), 120.0f);
  steps(1);
  const float full = heldScale();
  // The 166th growth gives 1 + 132.8 - 13.695 = 120.105. The limit is tested before growing, so
  // the last step may end slightly above 120.
  EXPECT_NEAR(full, 1.0f + 166 * 0.8f - 0.001f * 165 * 166 / 2, 0.01f);
  steps(5);
  EXPECT_FLOAT_EQ(heldScale(), full);
}

TEST_F(Shooter, RapidFireReleasesEverySecondStepOnlyWhileAiming) {
  build({.rapidFire = true});
  steps(10);
  EXPECT_TRUE(released().empty()) << "nothing while the finger is up";
  EXPECT_EQ(held(), nullptr);
  arm->isFollowingMouse = true;
  steps(10);
  const auto shots = released();
  // Each shot takes two steps, one to make the copy and one to release it, so ten steps give five.
  // They span 0.2 s, less than the 0.5 s lifetime, so none has expired yet.
  EXPECT_EQ(shots.size(), 5u);
  for (engine::Object* shot : shots) EXPECT_FLOAT_EQ(shot->transform().localScale().x, 60.0f);
}

TEST_F(Shooter, FixSizeKeepsTheTemplateScaleThroughChargeAndRelease) {
  build({.fixSize = true, .templateScale = 0.2f});
  arm->isFollowingMouse = true;
  // Thirty steps would show any growth clearly, and the release must also skip the usual jump to
  // 60.
  steps(30);
  EXPECT_FLOAT_EQ(heldScale(), 0.2f);
  arm->isFollowingMouse = false;
  steps(1);
  ASSERT_EQ(released().size(), 1u);
  EXPECT_FLOAT_EQ(released().front()->transform().localScale().x, 0.2f);
}

TEST_F(Shooter, TheLifetimeStartsAtReleaseAndDestroysTheProjectileOnTime) {
  build();
  arm->isFollowingMouse = true;
  steps(40);  // 0.8 s held: longer than the lifetime, and the projectile lives on
  ASSERT_NE(held(), nullptr);
  // The lifetime component stays disabled while the projectile is held, which keeps its countdown
  // from running.
  EXPECT_FALSE(held()->getComponent<game::TimeToLive>()->enabled());
  arm->isFollowingMouse = false;
  steps(1);
  ASSERT_EQ(released().size(), 1u);
  eng.runSeconds(0.4);
  EXPECT_EQ(released().size(), 1u);
  // 0.6 s after the release the 0.5 s lifetime is over; at 0.4 s it was not.
  eng.runSeconds(0.2);
  EXPECT_TRUE(released().empty());
}

TEST_F(Shooter, APreloadedProjectileCarriesTheArmsSoundsAndChargesFromTheCurrentScaleValue) {
  build({.autoStart = true});
  steps(1);
  ASSERT_NE(held(), nullptr);
  EXPECT_EQ(held()->getComponent<game::KillScript>()->opponentHit.name(), "arm hit");
  steps(5);
  EXPECT_TRUE(released().empty()) << "a pre-loaded projectile that was never charged waits";
  arm->isFollowingMouse = true;
  steps(1);
  // Pre-loading leaves scaleValue as it stands, here 0.5, whereas a copy made by charging starts
  // it at 0.8. So the first growth gives 1.0 + 0.5.
  EXPECT_FLOAT_EQ(heldScale(), 1.5f) << "the first growth adds 0.5, not 0.8";
  arm->isFollowingMouse = false;
  steps(2);  // release, then the next pre-load
  ASSERT_EQ(released().size(), 1u);
  ASSERT_NE(held(), nullptr);
  EXPECT_NE(held(), released().front());
}

TEST_F(Shooter, ChargedCopiesCarryTheTemplatesSoundsAndLongHoldsNeverShrinkAProjectile) {
  build({.autoStart = true});
  arm->isFollowingMouse = true;
  // Hold after hold: without a floor the growth would turn into shrinking after about 500 steps.
  for (int hold = 0; hold < 3; ++hold) {
    // Starts again for each hold, because each one begins with a new, small projectile.
    float last = 0.0f;
    for (int i = 0; i < 300; ++i) {
      // Pre-loaded copies carry scaleValue over from hold to hold. The first 300 steps take it
      // from 0.5 to about 0.2, so without the floor it would pass zero during the second hold.
      steps(1);
      ASSERT_GE(heldScale(), last) << "hold " << hold << " step " << i;
      last = heldScale();
    }
    EXPECT_GE(shooter->scaleValue, game::BulletManager::kMinScaleValue);
    arm->isFollowingMouse = false;
    steps(2);
    arm->isFollowingMouse = true;
  }
  // With the pre-loaded projectile gone while the arm still aims, the next copy has to come from
  // charging, the path that keeps the template's sounds.
  engine::destroy(*held());
  eng.frame();  // gone at the end of this frame
  ASSERT_EQ(held(), nullptr);
  steps(1);  // the next charge step makes a fresh copy, with the template's sounds
  ASSERT_NE(held(), nullptr);
  EXPECT_EQ(held()->getComponent<game::KillScript>()->opponentHit.name(), "template hit");
}

TEST_F(Shooter, AProjectileWithoutABodyIsDetachedInPlaceAndItsLifetimeStillStarts) {
  build({.body = false});
  arm->isFollowingMouse = true;
  steps(3);
  arm->isFollowingMouse = false;
  steps(1);
  ASSERT_EQ(released().size(), 1u);
  const engine::Vec3 p = released().front()->transform().position();
  // No push and no parent any more: it stays exactly where the shooter held it.
  EXPECT_NEAR(glm::distance(p, engine::Vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
  eng.runSeconds(0.6);
  EXPECT_TRUE(released().empty());
}

TEST_F(Shooter, AHeldProjectileDestroyedWhileNotHeldLeavesTheReleaseNothingToDo) {
  build({.autoStart = true});
  steps(1);
  ASSERT_NE(held(), nullptr);
  engine::destroy(*held());
  steps(3);
  EXPECT_TRUE(released().empty()) << "not held: the release step has nothing to release";
  // The pre-load is not replaced by itself either; the next one follows a release.
  EXPECT_EQ(held(), nullptr);
}

// A level that is being played: only the level's own object matters to a shooter.
struct OneLevel final : game::PlaySession {
  engine::Object* level = nullptr;
  engine::Object* playCamera() const override { return nullptr; }
  engine::Object* pointerMarker() const override { return nullptr; }
  engine::Object* lookAtTarget() const override { return nullptr; }
  engine::Object* levelRoot() const override { return level; }
  bool enemyDefeated() override { return true; }
  bool levelEndRequested() override { return true; }
};

TEST_F(Shooter, AReleasedProjectileBelongsToTheLevelAndGoesWhenTheLevelIsRebuilt) {
  OneLevel session;
  engine::Object& level = eng.world().createObject("Level");
  // The offset would show up in the bullet's position if moving it under the level kept its local
  // position and not its world position.
  level.transform().setPosition({5.0f, 0.0f, 0.0f});
  session.level = &level;
  game::PlaySession::attach(eng, session);
  build();
  arm->isFollowingMouse = true;
  steps(3);
  arm->isFollowingMouse = false;
  steps(1);
  ASSERT_EQ(held(), nullptr);
  ASSERT_EQ(level.children().size(), 1u) << "in flight, the projectile is the level's";
  engine::Object& bullet = *level.children().front();
  EXPECT_EQ(bullet.name(), "Bullet");
  // At 10 m/s one 0.02 s step carries it 0.2 m, hence the wide tolerance.
  EXPECT_NEAR(bullet.transform().position().x, 1.0f, 0.25f) << "it leaves from the shooter, wherever the level is";
  EXPECT_GT(bullet.getComponent<engine::Rigidbody>()->velocity().x, 5.0f);

  // The level ends well inside the projectile's lifetime: the next level starts without it.
  engine::destroy(level);
  eng.frame();
  bool anyBullet = false;
  // Walks children as well as roots, since a bullet left behind could hang anywhere in the world.
  eng.world().forEachObject([&](engine::Object& o) { anyBullet = anyBullet || o.name() == "Bullet"; });
  EXPECT_FALSE(anyBullet);
  // The session is a local object and the engine outlives it, so it is detached before it goes out
  // of scope.
  game::PlaySession::detach(eng, session);
}

}  // namespace
