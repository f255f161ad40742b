#pragma once
// A level manager for preview levels; a level template may carry it in place of LevelManager, and
// the game manager finds it as its LevelManager.
#include "game/flow/LevelManager.h"

namespace game {

class LevelManager_Preview : public LevelManager {
 public:
  void Update() override {}
};

}  // namespace game
