/*
 * Start schedules the LoadScene operation by name after `delay`, and that operation hands
 * `sceneName` to the engine's scene loader.
 */
#include "game/flow/LoadSceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(LoadSceneManager)

void LoadSceneManager::operations(engine::Operations<LoadSceneManager>& ops) {
  ops.add("LoadScene", &LoadSceneManager::LoadScene);
}

void LoadSceneManager::Start() { invoke("LoadScene", delay); }

void LoadSceneManager::LoadScene() { engine().scenes().load(sceneName); }

}  // namespace game
