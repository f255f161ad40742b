#pragma once
// In the start scene: waits `delay` seconds of game time, then loads the scene `sceneName`.
#include <string>

#include "engine/core/Component.h"

namespace game {

class LoadSceneManager : public engine::Component {
 public:
  float delay = 3.0f;
  std::string sceneName = "MainMenu";

  void fields(engine::Fields& f) override {
    f("delay", delay);
    f("sceneName", sceneName);
  }
  static void operations(engine::Operations<LoadSceneManager>& ops);

  void Start() override;
  void LoadScene();
};

}  // namespace game
