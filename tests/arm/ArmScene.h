#pragma once
// A headless game at 60 frames per second with what an arm needs around it: a camera looking along
// +z from (0, 2, -14) on a 1280 x 720 screen, the preview marker, a live game manager pointing at
// both, and injected pointer input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/shell/AssetLoaders.h"
#include "game/arm/ArmController.h"
#include "game/flow/GameManager.h"
#include "tests/support/FramesUntil.h"

namespace arm_test {

inline const glm::vec2 kScreenCentre{640.0f, 360.0f};
inline const glm::vec3 kCameraPosition{0.0f, 2.0f, -14.0f};
inline constexpr float kFrame = 1.0f / 60.0f;

inline engine::EngineOptions headlessAt60() {
  engine::EngineOptions options;
  options.virtualClock = true;
  options.frameRate = 60.0;
  return options;
}

// The shipped weapon templates (content/templates/weapons), with the asset loaders they need.
inline engine::ContentReport loadWeaponTemplates(engine::Engine& eng) {
  const std::string content = std::string(LONGARM_SOURCE_DIR) + "/content";
  engine::installAssetLoaders(eng, content);
  std::vector<std::pair<std::string, nlohmann::json>> docs;
  for (const auto& file : std::filesystem::directory_iterator(content + "/templates/weapons")) {
    std::ifstream in(file.path());
    docs.emplace_back("weapons/" + file.path().stem().string(), nlohmann::json::parse(in));
  }
  return engine::ContentLoader(eng).loadTemplates(docs);
}

class ArmScene : public testing::Test {
 protected:
  ArmScene() {
    engine::log::setConsoleEnabled(false);
    camera.transform().setPosition(kCameraPosition);
    camera.addComponent<engine::Camera>();
    // Kept inactive so that only the references the arm reads are live, none of its own start-up.
    managerObject.setActive(false);
    auto& manager = managerObject.addComponent<game::GameManager>();
    manager.playerCamera = &camera;
    manager.mousePosition = &marker;
    game::GameManager::shared(eng).instance = &manager;
    game::PlaySession::attach(eng, manager);
  }

  // An arm on a shoulder at `shoulder`, aiming at every layer, with its crosshair.
  game::ArmController& makeArm(glm::vec3 shoulder, const std::string& name = "Arm") {
    engine::Object& arm = eng.world().createObject(name);
    arm.transform().setPosition(shoulder);
    engine::Object& crosshair = eng.world().createObject(name + " crosshair");
    auto& controller = arm.addComponent<game::ArmController>();
    controller.crosshair = &crosshair;
    controller.targetLayerMask = -1;
    return controller;
  }

  // Where the ray through a screen point meets the aim plane `reach` in front of the camera.
  glm::vec3 planePoint(glm::vec2 screen, float reach = 10.0f) {
    const engine::Ray ray = camera.getComponent<engine::Camera>()->screenPointToRay(screen);
    return ray.getPoint(reach / glm::dot(ray.direction, camera.transform().forward()));
  }

  void press(glm::vec2 at = kScreenCentre) { input.injectPointerDown(at); }
  void release(glm::vec2 at = kScreenCentre) { input.injectPointerUp(at); }
  void moveTo(glm::vec2 at) { input.injectPointerMove(at); }
  void frames(int n = 1) { eng.runFrames(n); }
  template <class Condition>
  int framesUntil(Condition condition, int limit = 2000) {
    return testsupport::framesUntil(eng, condition, limit);
  }

  engine::Engine eng{headlessAt60()};
  engine::Input& input = eng.addSystem<engine::Input>(&eng);
  engine::Object& camera = eng.world().createObject("Main Camera");
  engine::Object& marker = eng.world().createObject("Mouse marker");
  engine::Object& managerObject = eng.world().createObject("Game manager");
};

}  // namespace arm_test
