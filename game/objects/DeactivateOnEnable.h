#pragma once
// Switches the listed objects off each time its own object is switched on: a bomb's body goes
// when its explosion starts, a lit fuse goes when the fire takes over.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class DeactivateOnEnable : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> targets;

  void fields(engine::Fields& f) override { f("targets", targets); }
  void OnEnable() override;
};

}  // namespace game
