#pragma once
// A gate that falls apart once something on physics layer 6 passes through its trigger: its
// pieces (the rigid bodies of `child`) and its sign (`SpriteContainer`) drop under gravity.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace HyperCasualRunningMode {

class Gate : public engine::Component {
 public:
  engine::Ref<engine::Object> SpriteContainer;
  engine::Ref<engine::Object> child;

  void fields(engine::Fields& f) override {
    f("SpriteContainer", SpriteContainer);
    f("child", child);
  }
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace HyperCasualRunningMode
