#pragma once
// Places a copy of a template (an enemy, a hazard, a prop) in a level where this object stands:
// level templates hold one of these per piece instead of the piece's whole hierarchy, so an enemy
// is authored once. The copy is made when the level copy wakes up, as this object's child.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class LevelPiece : public engine::Component {
 public:
  engine::Ref<engine::Object> piece;  // {"template": "enemies/stickman"}

  void fields(engine::Fields& f) override { f("piece", piece); }
  void Awake() override;

  engine::Object* placed() const { return placed_.get(); }

 private:
  engine::Ref<engine::Object> placed_;
};

}  // namespace game
