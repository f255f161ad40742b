#pragma once
// A headless engine with physics, and a component that writes down the contacts it hears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FloorCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

// Lines such as "arm hit enemy" and "zone entered by ball", in the order heard.
class ContactRecorder : public engine::Component {
 public:
  static inline std::vector<std::string>* heard = nullptr;
  std::vector<engine::Collision> collisions;

  void OnCollisionEnter(const engine::Collision& c) override {
    collisions.push_back(c);
    if (heard) heard->push_back(object().name() + " hit " + c.object->name());
  }
  void OnTriggerEnter(engine::Collider& other) override {
    if (heard) heard->push_back(object().name() + " entered by " + other.object().name());
  }
};

class SceneTest : public ::testing::Test {
 protected:
  std::vector<std::string> heard;
  engine::Engine eng;
  engine::PhysicsSystem* physics = nullptr;

  void SetUp() override {
    engine::log::setConsoleEnabled(false);
    ContactRecorder::heard = &heard;
    physics = &eng.addSystem<engine::PhysicsSystem>(eng);
  }
  void TearDown() override { ContactRecorder::heard = nullptr; }

  engine::Object& object(const std::string& name, glm::vec3 position, engine::Object* parent = nullptr) {
    engine::Object& o = eng.world().createObject(name, parent);
    o.transform().setPosition(position);
    return o;
  }

  engine::Object& floor() {
    engine::Object& f = object("floor", {0, 0, 0});
    f.addComponent<engine::FloorCollider>();
    f.setTag("Ground");
    return f;
  }

  engine::Object& box(const std::string& name, glm::vec3 position, bool kinematic = false, bool gravity = true) {
    engine::Object& o = object(name, position);
    engine::Rigidbody& body = o.addComponent<engine::Rigidbody>();
    body.setKinematic(kinematic);
    body.setUseGravity(gravity);
    o.addComponent<engine::BoxCollider>();
    return o;
  }

  // Physics steps: the engine runs 60 frames a second and a step every 0.02 s.
  void seconds(double s) { eng.runSeconds(s); }
};

}  // namespace physics_test
