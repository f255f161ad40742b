#pragma once
// A UTF-8 label in its rectangle (Chinese included), wrapped to the rectangle's width and placed
// by its alignment. Font size is in canvas units.
#include <memory>
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Bitmap;

enum class TextAnchor : int {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
std::span<const char* const> enumNames(TextAnchor);

class Text : public Component {
 public:
  std::string text;
  int fontSize = 40;
  Color color{0.1f, 0.1f, 0.1f, 1.0f};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool raycastTarget = true;

  void fields(Fields& f) override {
    f("text", text);
    f("fontSize", fontSize);
    f("color", color);
    f("alignment", alignment);
    f("wrap", wrap);
    f("raycastTarget", raycastTarget);
  }

  // --- kept by the UI system: the last picture of the text and what it was made from ---
  struct Rendered {
    std::string text;
    int pixelSize = 0;
    int wrapWidth = 0;
    std::shared_ptr<const Bitmap> picture;
    std::uint64_t id = 0;
  };
  Rendered& rendered() { return rendered_; }

 private:
  Rendered rendered_;
};

}  // namespace engine
