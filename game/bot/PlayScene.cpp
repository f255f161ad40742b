/*
 * Builds a playable scene straight into the engine's world: a tagged camera, a floor, and a game
 * manager that is given both, then returns pointers to all three. The manager's levels come from
 * the loaded template names and its weapons from the options, so templates must be loaded before
 * the call.
 */
#include "game/bot/PlayScene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/physics/FloorCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameManager.h"
#include "game/flow/WeaponData.h"

namespace game {

std::vector<std::string> levelCatalogue(engine::Engine& engine) {
  std::vector<std::string> names;
  for (const std::string& name : engine.templates().names())
    if (name.rfind("levels/level_", 0) == 0) names.push_back(name);
  // Sorted as text, not by number: "level_10" comes before "level_2", so level numbers need
  // leading zeros to stay in sequence.
  std::sort(names.begin(), names.end());
  return names;
}

PlayScene buildPlayScene(engine::Engine& engine, const PlaySceneOptions& options) {
  engine::World& world = engine.world();
  PlayScene scene;

  engine::Object& camera = world.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.transform().setPosition({0.0f, 2.6f, -15.0f});
  camera.transform().setEulerAngles({9.0f, 0.0f, 0.0f});
  camera.addComponent<engine::Camera>().fieldOfView = 60.0f;
  camera.addComponent<CameraFraming>();
  scene.camera = &camera;

  engine::Object& ground = world.createObject("Ground");
  ground.setTag("Ground");
  ground.transform().setPosition({0.0f, 0.0f, 8.0f});
  ground.transform().setLocalScale({4.0f, 1.0f, 4.0f});
  ground.addComponent<engine::MeshRenderer>().mesh = engine::PrimitiveType::Plane;
  ground.addComponent<engine::FloorCollider>();
  scene.ground = &ground;

  engine::Object& marker = world.createObject("PreviewAimMarker");
  engine::Object& holder = world.createObject("GameManager");
  // Switched off before the component is added, so the manager does not become active with empty
  // lists or unset references; it goes on again after the last assignment.
  holder.setActive(false);
  auto& manager = holder.addComponent<GameManager>();
  for (const std::string& name : levelCatalogue(engine)) manager.levels.emplace_back(engine.templates().find(name));
  for (const std::string& name : options.weapons) {
    const engine::Object* weapon = engine.templates().find(name);
    // Null both for an unknown name and for a template without WeaponData. Either is logged and
    // skipped, so the manager may get fewer weapons than were asked for, or none.
    WeaponData* data = weapon ? weapon->getComponent<WeaponData>() : nullptr;
    if (data)
      manager.punchesVariations.emplace_back(data);
    else
      engine::log::error("play scene: no weapon template \"" + name + "\"");
  }
  manager.playerCamera = &camera;
  manager.ground = &ground;
  manager.mousePosition = &marker;
  scene.manager = &manager;
  holder.setActive(true);

  if (options.bot) world.createObject("AutoplayBot").addComponent<AutoplayBot>();
  return scene;
}

}  // namespace game
