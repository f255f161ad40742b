#pragma once
// A plane that takes off when anything enters its trigger, and the level ends; an entry from
// physics layer 6 also sets it on fire. Only the first entry ends the level: a knocked barrel, the
// fist and the pieces they push enter one after another, and every further end would skip a level.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class biplane : public engine::Component {
 public:
  engine::Ref<engine::Object> fire;
  engine::Ref<engine::Object> plane;  // carries the animator that flies it off

  void fields(engine::Fields& f) override {
    f("fire", fire);
    f("plane", plane);
  }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool levelEnded_ = false;
};

}  // namespace game
