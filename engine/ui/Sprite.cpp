/*
 * Makes sprites from a shape's name or from a JSON object, and supplies the list of shape names.
 * Both makers turn the name into an enum value through one shared table and return null for a name
 * that is not in it; the JSON one can also say what was wrong.
 */
#include "engine/ui/Sprite.h"

#include <array>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// The order must match ImageShape, because an index here is cast straight to the enum: "Star" at
// index 3 becomes ImageShape::Star.
constexpr std::array<const char*, 7> kShapeNames{"Rect",         "RoundedRect", "Circle", "Star",
                                                 "PlayTriangle", "Lock",        "Hand"};

// The match is exact, including case. When nothing matches, out is left untouched.
bool shapeFromName(const std::string& name, ImageShape& out) {
  for (std::size_t i = 0; i < kShapeNames.size(); ++i) {
    if (name == kShapeNames[i]) {
      out = static_cast<ImageShape>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

std::span<const char* const> enumNames(ImageShape) { return kShapeNames; }

std::shared_ptr<Sprite> Sprite::builtIn(const std::string& name) {
  ImageShape shape;
  if (!shapeFromName(name, shape)) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  sprite->shape = shape;
  if (shape == ImageShape::RoundedRect) sprite->cornerRadius = 24.0f;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::fromJson(const std::string& name, const nlohmann::json& doc, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "sprite " + name + ": " + what;
    return nullptr;
  };
  if (!doc.is_object()) return fail("expected an object");
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  // An absent key keeps the sprite's default, so an empty object gives a white Rect with radius 0.
  if (auto it = doc.find("shape"); it != doc.end()) {
    if (!it->is_string() || !shapeFromName(it->get<std::string>(), sprite->shape)) {
      return fail("\"shape\" must be one of Rect, RoundedRect, Circle, Star, PlayTriangle, Lock, Hand");
    }
  }
  if (auto it = doc.find("color"); it != doc.end()) {
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) return fail("\"color\" needs 3 or 4 numbers");
    // With three numbers the alpha stays at its default of 1, so [1, 0, 0] gives an opaque red.
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) return fail("\"color\" needs numbers");
      sprite->color[static_cast<int>(i)] = (*it)[i].get<float>();
    }
  }
  if (auto it = doc.find("cornerRadius"); it != doc.end()) {
    if (!it->is_number()) return fail("\"cornerRadius\" must be a number");
    sprite->cornerRadius = it->get<float>();
  }
  return sprite;
}

}  // namespace engine
