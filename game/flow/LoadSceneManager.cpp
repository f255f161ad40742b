#include "game/flow/LoadSceneManager.h"

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(LoadSceneManager)

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<LoadSceneManager> kLoadScene{"LoadScene"};
}  // namespace

void LoadSceneManager::operations(engine::Operations<LoadSceneManager>& ops) {
  ops.add("LoadScene", &LoadSceneManager::LoadScene);
}

void LoadSceneManager::Start() { invoke(kLoadScene, delay); }

void LoadSceneManager::LoadScene() { engine().scenes().load(sceneName); }

}  // namespace game
