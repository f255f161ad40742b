#pragma once
// Surface look addressed by property name: colours ("_Color", "_SkyColor", "_EmissionColor",
// "_EdgeColor") and floats ("_DissolveAmount", "_EdgeWidth"). Colours are r, g, b, a and may exceed
// 1 (they are clamped when drawn). A material is shared by every renderer that names it until a
// renderer asks for its own instance.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Material : public Asset {
 public:
  static constexpr const char* kAssetType = "material";

  bool hasProperty(const std::string& property) const { return hasColor(property) || hasFloat(property); }
  bool hasColor(const std::string& property) const { return colors_.count(property) != 0; }
  bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  // Setting a property the material does not have yet adds it.
  void setColor(const std::string& property, const Color& value) { colors_[property] = value; }
  void setFloat(const std::string& property, float value) { floats_[property] = value; }
  std::optional<Color> findColor(const std::string& property) const;
  std::optional<float> findFloat(const std::string& property) const;
  Color getColor(const std::string& property, const Color& fallback = Color(1.0f)) const;
  float getFloat(const std::string& property, float fallback = 0.0f) const;

  BlendMode blend = BlendMode::Opaque;
  bool lit = true;

  // A copy that no other renderer shares, named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;

  // Reads {"colors": {"_Color": [r, g, b, a]}, "floats": {...}, "blend": "Opaque|Alpha|Additive",
  // "lit": true}. Null with error set on anything malformed; nothing half-read is returned.
  static std::shared_ptr<Material> fromJson(const std::string& name, const nlohmann::json& doc, std::string* error);

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
