#pragma once
// A headless game at 60 frames per second with the shipped content loaded: templates, materials,
// clips and sounds. `piece()` copies an enemy or a prop into the scene; `playScene()` builds the
// game's own play scene (camera, ground, game manager with the level catalogue, weapon). Every
// process-wide flag the game keeps is reset around each test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/FloorCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/shell/AssetLoaders.h"
#include "game/arm/ArmController.h"
#include "game/arm/CameraShake.h"
#include "game/bot/PlayScene.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/opponents/ExpressionsManager.h"
#include "game/opponents/OpponentScript.h"
#include "tests/flow/RecordingAdLayer.h"
#include "tests/support/FramesUntil.h"

namespace opponents_test {

inline const std::string kContent = std::string(LONGARM_SOURCE_DIR) + "/content";

inline engine::EngineOptions headlessAt60() {
  engine::EngineOptions options;
  options.virtualClock = true;
  options.frameRate = 60.0;
  return options;
}

class OpponentFixture : public testing::Test {
 protected:
  OpponentFixture() {
    engine::log::setConsoleEnabled(false);
    ads.booleans.clear();
    ads.numbers.clear();
    engine::installAssetLoaders(eng, kContent);
    report = engine::ContentLoader(eng).loadFolder(kContent);
    eng.trace().addSink([this](const nlohmann::ordered_json& r) {
      if (r["kind"] == "sound")
        played.push_back(r["clip"].get<std::string>() + " on " + r["object"].get<std::string>());
    });
  }

  // A floor tagged "Ground" and a game manager that is not started, whose level counts defeats:
  // `level` ends only after `enemies` defeats.
  void quietLevel(int enemies = 100) {
    engine::Object& floor = eng.world().createObject("Ground");
    floor.setTag("Ground");
    floor.addComponent<engine::FloorCollider>();
    managerObject.setActive(false);
    auto& manager = managerObject.addComponent<game::GameManager>();
    game::GameManager::shared(eng).instance = &manager;
    game::PlaySession::attach(eng, manager);
    engine::Object& levelObject = eng.world().createObject("Level");
    level = &levelObject.addComponent<game::LevelManager>();
    level->totalEnemies = enemies;
    manager.currentLevel = level;
    manager.lookTarget = &fistMarker;
  }
  int defeats() const { return startEnemies - level->totalEnemies; }
  // How often `clip` was played (on any source).
  int sounds(const std::string& clip) const {
    int n = 0;
    for (const std::string& p : played) n += p.rfind(clip + " on ", 0) == 0;
    return n;
  }

  // The game camera where the main scene has it (with its shake), and a weapon at the player's place.
  game::ArmController& weapon(const std::string& templateName, bool withShake = true) {
    engine::Object& camera = eng.world().createObject("Main Camera");
    camera.transform().setPosition({0.0f, 2.6f, -15.0f});
    camera.transform().setEulerAngles({9.0f, 0.0f, 0.0f});
    camera.addComponent<engine::Camera>();
    if (withShake) camera.addComponent<game::CameraShake>();
    game::GameManager::shared(eng).instance->playerCamera = &camera;
    cameraObject = &camera;
    const engine::Object* t = eng.templates().find(templateName);
    EXPECT_NE(t, nullptr) << templateName;
    engine::Object& w = eng.templates().instantiate(*t, {0.0f, 1.21f, -10.0f}, glm::quat(1, 0, 0, 0));
    for (auto* arm : w.getComponentsInChildren<game::ArmController>())
      if (!arm->onlyVisuals) return *arm;
    return *w.getComponentInChildren<game::ArmController>();
  }
  glm::vec2 screenOf(glm::vec3 world) {
    const glm::vec3 p = cameraObject->getComponent<engine::Camera>()->worldToScreenPoint(world);
    return {p.x, p.y};
  }

  engine::Object& piece(const std::string& templateName, glm::vec3 at = {0, 0, 0}, float yaw = 0.0f) {
    const engine::Object* t = eng.templates().find(templateName);
    EXPECT_NE(t, nullptr) << templateName;
    engine::Object& o =
        eng.templates().instantiate(*t, at, engine::math::euler({0.0f, yaw, 0.0f}), level ? &level->object() : nullptr);
    return o;
  }
  game::OpponentScript& enemy(glm::vec3 at = {0, 0, 0}, const std::string& kind = "enemies/stickman") {
    return *piece(kind, at, 180.0f).getComponent<game::OpponentScript>();
  }

  void frames(int n = 1) { eng.runFrames(n); }
  void seconds(double s) { eng.runSeconds(s); }
  template <class Condition>
  int framesUntil(Condition condition, int limit = 3000) {
    return testsupport::framesUntil(eng, condition, limit);
  }

  engine::Engine eng{headlessAt60()};
  engine::Input& input = eng.addSystem<engine::Input>(&eng);
  // The game manager's ad layer (a role it needs): it records the requests and its remote table is
  // empty, so no switch is on and every number is 0.
  flow_test::RecordingAdLayer ads{eng};
  engine::LogCapture logs;
  engine::ContentReport report;
  engine::Object& managerObject = eng.world().createObject("Game manager");
  engine::Object& fistMarker = eng.world().createObject("Fist marker");
  game::LevelManager* level = nullptr;
  engine::Object* cameraObject = nullptr;
  std::vector<std::string> played;  // "clip on object", every sound in order
  int startEnemies = 100;
};

}  // namespace opponents_test
