#pragma once
// A colour as four floats, the value the tweening facility moves.

namespace services {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend bool operator==(const Color&, const Color&) = default;
};

Color lerp(const Color& from, const Color& to, float t);

}  // namespace services
