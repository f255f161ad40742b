#pragma once
// Runs bound calls once, when an enemy goes down (counted or limp): a level's way to make props
// react to a defeat (an emoji that pops, dancers that change their moves). `opponent` defaults to
// the enemy on this object or above it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class OpponentScript;

class OnDefeat : public engine::Component {
 public:
  engine::Ref<OpponentScript> opponent;
  std::vector<engine::ButtonCall> calls;

  void fields(engine::Fields& f) override {
    f("opponent", opponent);
    f("calls", calls);
  }
  void Start() override;
  void Update() override;

 private:
  bool fired_ = false;
};

}  // namespace game
