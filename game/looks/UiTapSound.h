#pragma once
// A soft click whenever a finger comes down on a button the player can press, any button below
// this component's object (the screen's canvas): one component instead of a sound on every
// button.
//
// Timing: Update, the frame the press arrives (the screen UI takes presses in the input phase).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

class UiTapSound : public engine::Component {
 public:
  std::string clip = "ui tap";
  float volume = 0.6f;

  void fields(engine::Fields& f) override {
    f("clip", clip);
    f("volume", volume);
  }
  void Update() override;

 private:
  std::vector<engine::Ref<engine::Button>> wasPressed_;
};

}  // namespace game
