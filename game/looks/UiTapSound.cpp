#include "game/looks/UiTapSound.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/looks/SoundCue.h"

namespace game {

ENGINE_COMPONENT(UiTapSound)

void UiTapSound::Update() {
  // The press a button takes is hidden from the game's pointer: the buttons tell it.
  std::vector<engine::Ref<engine::Button>> pressed;
  for (engine::Button* button : object().getComponentsInChildren<engine::Button>())
    if (button->pressed()) pressed.emplace_back(button);
  for (const auto& button : pressed) {
    const bool before =
        std::any_of(wasPressed_.begin(), wasPressed_.end(), [&](const auto& b) { return b.get() == button.get(); });
    if (!before && button->interactable) playSoundCue(engine(), clip, volume);
  }
  wasPressed_ = std::move(pressed);
}

}  // namespace game
