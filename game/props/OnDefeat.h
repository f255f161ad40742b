#pragma once
// Runs bound calls once, when an enemy goes down (counted or limp): a level's way to make props
// react to a defeat (an emoji that pops, dancers that change their moves). Without an `opponent`
// set in the scene it watches the nearest other enemy within `searchRadius` (pieces of a level are
// made when the level is built, so a level cannot name them), or, with no radius, the enemy on this
// object or above it. The watched enemy is chosen in Start.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class OpponentScript;

class OnDefeat : public engine::Component {
 public:
  engine::Ref<OpponentScript> opponent;
  float searchRadius = 0.0f;
  std::vector<engine::ButtonCall> calls;

  void fields(engine::Fields& f) override {
    f("opponent", opponent);
    f("searchRadius", searchRadius);
    f("calls", calls);
  }
  void Start() override;
  void Update() override;

 private:
  bool fired_ = false;
};

}  // namespace game
