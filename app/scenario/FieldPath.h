#pragma once
// Reads and writes a component's declared field by a path written in a scenario:
//
//   Canvas/MainOverlay/LevelLabel/Text.text     the field `text` of the Text on that object
//   Plugin/VantleAnalysisManager.remote_Data[3].defaultValue   into lists and records
//   Main Camera/Transform.rotation              an object's pose (position, localPosition, rotation,
//                                               localRotation in Euler degrees, localScale)
//   Ground/Material._Color                      a colour or float property of the object's renderer
//                                               material (its own instance when it is written)
//   AdConstants.showInterstitialAd              a process-wide switch (no object part)
//
// Values are JSON as the content files write them (docs/content.md): true, 3, 0.5, "text",
// [x, y, z], "#rrggbb", an enumeration member's name, an object path for a reference, null.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app::scenario {

struct FieldPath {
  std::string object;  // a path of names (see findObject); empty for a process-wide switch
  std::string type;    // a component type, Transform, Material, or the switchboard's class
  std::string field;   // "name", "list[2].name", "record.name"
  std::string text() const;
};

// Splits "Object/Path/Type.field..."; none with `error` set when the path has no type or field.
std::optional<FieldPath> parseFieldPath(const std::string& text, std::string& error);

// The field's current value; none with `error` saying what is missing.
std::optional<nlohmann::ordered_json> readField(engine::Engine& engine, const FieldPath& path, std::string& error);
// Sets the field; false with `error` set when it is missing or the value does not fit.
bool writeField(engine::Engine& engine, const FieldPath& path, const nlohmann::json& value, std::string& error);

// An expected field value against the actual one: numbers within a ten-thousandth of their size, lists element by
// element, texts and booleans exactly.
bool fieldValueMatches(const nlohmann::ordered_json& actual, const nlohmann::json& expected);

}  // namespace app::scenario
