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
  // A soft drop shadow under the shape, this many canvas units wide around it (0: none). Panels
  // and cards use it to stand off what is behind them.
  float shadow = 0.0f;
  bool raycastTarget = true;

  void fields(Fields& f) override {
    f("color", color);
    f("sprite", sprite);
    f("shape", shape);
    f("cornerRadius", cornerRadius);
    f("shadow", shadow);
    f("raycastTarget", raycastTarget);
  }
};

}  // namespace engine
