#pragma once
// Finds scene objects by name for the steps that name them, and where they are on the screen.
#include <glm/vec2.hpp>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace app::scenario {

// "Name" or "Name/Child/Path": the first object with that name (active ones first, depth first),
// then the path below it. Null when there is none.
engine::Object* findObject(engine::Engine& engine, const std::string& path);

// The pixel (origin bottom-left) where the object shows: the centre of a UI element's rectangle, or
// its position seen through the main camera. None with `error` set when it is not on the screen.
std::optional<glm::vec2> screenPositionOf(engine::Engine& engine, engine::Object& object, std::string& error);

// "the scene has no object X" with the names of the scene's root objects, for failure texts.
std::string describeMissing(engine::Engine& engine, const std::string& path);

}  // namespace app::scenario
