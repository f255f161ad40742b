#pragma once
// Holds a model in front of the camera so that it shows inside one UI element's rectangle: the
// weapon menu's stage puts the selected weapon in the screen's gap between its panels, above the
// cards on an upright screen and beside them on a screen on its side, whatever the camera framing
// the level behind the menu did. The model is seen from the front right and a little from above,
// the way the menu's cards draw it, and sways slowly about its upright axis.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class ModelShowcase : public engine::Component {
 public:
  engine::Ref<engine::Object> area;  // the UI element whose rectangle the model shows in
  float modelSize = 0.7f;            // metres: the model's longest side
  float fill = 0.42f;                // of the rectangle's shorter side the model spans
  // Degrees: the model's forward axis turned this far about the upright from pointing along the
  // line of sight (-120: toward the eye and to the left, as the cards draw it), and its top tipped
  // this far toward the eye.
  float yaw = -120.0f;
  float pitch = 20.0f;
  float swayDegrees = 20.0f;  // either way about the upright axis
  float swaySeconds = 5.0f;   // of real time for one sway there and back

  void fields(engine::Fields& f) override;
  void LateUpdate() override;

 private:
  float swayTime_ = 0.0f;
};

}  // namespace game
