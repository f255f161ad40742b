// The stand-in enemy: a stretching kinematic arm on the striker layer knocks it over once and
// reports one defeat; other layers do not count.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FloorCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/StandInFoe.h"
#include "tests/flow/FlowScene.h"

namespace flow_test {
namespace {

class StandIn : public FlowScene {
 protected:
  StandIn() { eng.addSystem<engine::PhysicsSystem>(eng); }

  game::StandInFoe& makeFoe() {
    engine::Object& foe = eng.world().createObject("Foe");
    foe.transform().setPosition({0.0f, 0.8f, -3.0f});
    foe.addComponent<engine::Rigidbody>().setFreezeRotation(true);
    foe.addComponent<engine::BoxCollider>();
    return foe.addComponent<game::StandInFoe>();
  }
  // An arm on `layer` stretching from the weapon's shoulder toward the foe until it is well past it.
  void stretchArm(int layer) {
    engine::Object& arm = eng.world().createObject("Arm");
    arm.setLayer(layer);
    arm.transform().setPosition({0.35f, 0.86f, -10.0f});
    arm.transform().lookAt({0.0f, 0.8f, -3.0f}, {0.0f, 1.0f, 0.0f});
    auto& body = arm.addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    arm.addComponent<engine::CapsuleCollider>();
    for (int i = 0; i < 60; ++i) {
      arm.transform().setLocalScale({1.0f, 1.0f, 1.0f + i * 0.3f});
      frames(1);
    }
  }
};

TEST_F(StandIn, ItFeelsTheArmThroughATriggerOnAnotherLayer) {
  start();
  engine::Object& foe = eng.world().createObject("Foe");
  foe.transform().setPosition({0.0f, 0.8f, -3.0f});
  foe.addComponent<engine::Rigidbody>().setUseGravity(false);
  auto& standIn = foe.addComponent<game::StandInFoe>();
  engine::Object& sensor = eng.world().createObject("Sensor", &foe);
  sensor.setLayer(2);
  auto& trigger = sensor.addComponent<engine::BoxCollider>();
  trigger.setTrigger(true);
  frames(2);
  stretchArm(8);
  EXPECT_TRUE(standIn.defeated());
}

TEST_F(StandIn, TheArmKnocksItOverOnceAndOnlyFromTheStrikerLayer) {
  start();
  eng.world().createObject("Floor").addComponent<engine::FloorCollider>();
  game::StandInFoe& foe = makeFoe();
  manager().currentLevel->totalEnemies = 2;
  seconds(1.0);
  stretchArm(0);
  EXPECT_FALSE(foe.defeated());
  stretchArm(8);
  EXPECT_TRUE(foe.defeated());
  EXPECT_EQ(manager().currentLevel->totalEnemies, 1);
  EXPECT_EQ(manager().GetDefeatedFoes(), 1);
}

}  // namespace
}  // namespace flow_test
