/*
 * Keeps surface settings in two maps keyed by name and fills them from JSON. The find methods
 * report a missing property as empty, and the get methods build on them to put a fallback in its
 * place. fromJson fills a fresh material and hands it out only after the keys it reads have passed
 * their checks, so a failed read changes nothing but the error text.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<Color> Material::findColor(const std::string& property) const {
  // Uses find because operator[] would insert the missing name and cannot run on a const map.
  auto it = colors_.find(property);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

std::optional<float> Material::findFloat(const std::string& property) const {
  auto it = floats_.find(property);
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}

Color Material::getColor(const std::string& property, const Color& fallback) const {
  return findColor(property).value_or(fallback);
}

float Material::getFloat(const std::string& property, float fallback) const {
  return findFloat(property).value_or(fallback);
}

std::shared_ptr<Material> Material::clone() const {
  // Copies both maps by value, so later edits to either material leave the other alone.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

std::shared_ptr<Material> Material::fromJson(const std::string& name, const nlohmann::json& doc, std::string* error) {
  // Yields nullptr so that a check can report and leave in one statement; error itself may be
  // null.
  auto fail = [&](const std::string& what) {
    if (error) *error = "material " + name + ": " + what;
    return nullptr;
  };
  if (!doc.is_object()) return fail("expected an object");
  auto material = std::make_shared<Material>();
  material->name = name;
  if (auto it = doc.find("colors"); it != doc.end()) {
    if (!it->is_object()) return fail("\"colors\" must be an object");
    for (const auto& [key, value] : it->items()) {
      if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        return fail("colour " + key + " needs 3 or 4 numbers");
      // Starts with every channel at 1, so three numbers such as [0.2, 0.4, 0.6] leave alpha at 1.
      Color c(1.0f);
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return fail("colour " + key + " needs numbers");
        c[static_cast<int>(i)] = value[i].get<float>();
      }
      material->colors_[key] = c;
    }
  }
  if (auto it = doc.find("floats"); it != doc.end()) {
    if (!it->is_object()) return fail("\"floats\" must be an object");
    for (const auto& [key, value] : it->items()) {
      if (!value.is_number()) return fail("float " + key + " must be a number");
      material->floats_[key] = value.get<float>();
    }
  }
  // An absent key keeps the member's default, here Opaque. Names are case-sensitive, so "alpha" is
  // refused.
  if (auto it = doc.find("blend"); it != doc.end()) {
    const std::string blend = it->is_string() ? it->get<std::string>() : "";
    if (blend == "Opaque") {
      material->blend = BlendMode::Opaque;
    } else if (blend == "Alpha") {
      material->blend = BlendMode::Alpha;
    } else if (blend == "Additive") {
      material->blend = BlendMode::Additive;
    } else {
      return fail("\"blend\" must be \"Opaque\", \"Alpha\" or \"Additive\"");
    }
  }
  if (auto it = doc.find("lit"); it != doc.end()) {
    if (!it->is_boolean()) return fail("\"lit\" must be true or false");
    material->lit = it->get<bool>();
  }
  return material;
}

}  // namespace engine
