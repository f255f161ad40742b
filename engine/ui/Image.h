#pragma once
// A coloured UI shape filling its rectangle: the sprite's shape when one is set, else `shape`.
// Its colour multiplies the sprite's. It can take presses for the button it belongs to.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Component {
 public:
  Color color{1.0f};
  AssetRef<Sprite> sprite;
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 0.0f;  // canvas units
  bool raycastTarget = true;

  void fields(Fields& f) override {
    f("color", color);
    f("sprite", sprite);
    f("shape", shape);
    f("cornerRadius", cornerRadius);
    f("raycastTarget", raycastTarget);
  }
};

}  // namespace engine
