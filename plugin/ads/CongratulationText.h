#pragma once
// The one place where the ad layer reaches into the game: when an interstitial is about to show,
// the live game manager's congratulation text object is made visible (the game hides it again at
// the next level start). The plugin sits below the game and cannot name its types, so the object
// is found through the game manager's declared fields: the first active component of type
// "GameManager" and its object reference "congratulationText".
namespace engine {
class Engine;
}

namespace plugin {

// Does nothing when there is no game manager or its congratulation text is not set.
void revealCongratulationText(engine::Engine& engine);

}  // namespace plugin
