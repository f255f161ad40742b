#pragma once
// A coloured UI shape filling its rectangle: the sprite's shape when one is set, else `shape`.
// Its colour multiplies the sprite's. It can take presses for the button it belongs to. Code may
// give it a picture instead (a model painted for a menu tile), drawn in place of the shape.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine {

struct Bitmap;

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

  // Drawn instead of the shape, as large as fits the rectangle without stretching, tinted by
  // `color`; null goes back to the shape. Not a field: content names shapes, code paints pictures.
  void setPicture(std::shared_ptr<const Bitmap> picture) {
    picture_ = std::move(picture);
    ++pictureVersion_;
  }
  const std::shared_ptr<const Bitmap>& picture() const { return picture_; }
  // Changes with every setPicture, so whoever caches the drawn picture knows when to drop it.
  std::uint64_t pictureVersion() const { return pictureVersion_; }

  // The ui system's id for the picture as last drawn (the renderer keeps its texture by it).
  struct Shown {
    std::uint64_t version = 0;
    std::uint64_t id = 0;
  };
  Shown& shown() { return shown_; }

 private:
  std::shared_ptr<const Bitmap> picture_;
  std::uint64_t pictureVersion_ = 0;
  Shown shown_;
};

}  // namespace engine
