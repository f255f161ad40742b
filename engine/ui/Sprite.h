#pragma once
// A picture for UI images, drawn from a shape rather than a file: rectangles, rounded
// rectangles, circles and simple icons (star, play triangle, lock, a pointing hand), with a colour.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

enum class ImageShape : int { Rect, RoundedRect, Circle, Star, PlayTriangle, Lock, Hand };
std::span<const char* const> enumNames(ImageShape);

class Sprite : public Asset {
 public:
  static constexpr const char* kAssetType = "sprite";

  ImageShape shape = ImageShape::Rect;
  Color color{1.0f};
  float cornerRadius = 0.0f;  // canvas units, RoundedRect

  // Built-in sprites named after their shape: "Rect", "RoundedRect", "Circle", "Star",
  // "PlayTriangle", "Lock", "Hand"; null for other names.
  static std::shared_ptr<Sprite> builtIn(const std::string& name);
  // Reads {"shape": "Star", "color": [r, g, b, a], "cornerRadius": 12}; null with error set.
  static std::shared_ptr<Sprite> fromJson(const std::string& name, const nlohmann::json& doc, std::string* error);
};

}  // namespace engine
