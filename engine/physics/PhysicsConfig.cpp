// Reads the "physics" section of the settings into the world's settings.

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

void complain(std::string_view key, std::string_view expected) {
  log::error(fmt::format("physics settings: \"physics.{}\" must be {}; the default is kept", key, expected));
}

// Overwrites `value` only if the key is present and converts; otherwise the default already in it
// survives.
template <typename T>
void read(const nlohmann::json& section, const char* key, T& value, std::string_view expected) {
  auto it = section.find(key);
  if (it == section.end()) return;
  try {
    // A failed conversion throws before the assignment, so `value` is never left half changed.
    value = it->get<T>();
  } catch (const std::exception&) {
    complain(key, expected);
  }
}

bool isLayer(const nlohmann::json& v) {
  // The type test must come first: get<int> throws on a string or an object. A number written as
  // 3.0 is not an integer here.
  return v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < LayerMatrix::layerCount;
}

}  // namespace

// Starts from the defaults and replaces them key by key, so one bad entry costs only itself and
// the rest are still read.
PhysicsSettings physicsSettingsFrom(const Settings& settings, float fixedDeltaTime) {
  PhysicsSettings s;
  s.fixedDeltaTime = fixedDeltaTime;
  const nlohmann::json* section = settings.find("physics");
  if (!section) return s;
  if (!section->is_object()) {
    log::error("physics settings: \"physics\" must be an object; defaults are used");
    // The step length set above is kept even here, as it does not come from this section.
    return s;
  }
  if (auto it = section->find("gravity"); it != section->end()) {
    // Gravity is taken whole or not at all: one wrong element among the three keeps the default
    // vector.
    if (it->is_array() && it->size() == 3 && std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
      s.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    else
      complain("gravity", "three numbers");
  }
  read(*section, "queriesHitTriggers", s.queriesHitTriggers, "true or false");
  read(*section, "reportKinematicKinematic", s.reportKinematicKinematic, "true or false");
  read(*section, "reportKinematicStatic", s.reportKinematicStatic, "true or false");
  read(*section, "sleepLinearSpeed", s.sleepLinearSpeed, "a number");
  read(*section, "sleepAngularSpeed", s.sleepAngularSpeed, "a number");
  read(*section, "rollingFriction", s.rollingFriction, "a number");
  // Each iteration is a pass over every contact of every step: past a thousand a frame never ends.
  if (auto it = section->find("solverIterations"); it != section->end()) {
    // Compared as 64 bits before narrowing, so 4294967297 is refused instead of wrapping round to
    // 1.
    if (it->is_number_integer() && it->get<std::int64_t>() >= 1 && it->get<std::int64_t>() <= 1000)
      s.solverIterations = it->get<int>();
    else
      complain("solverIterations", "a whole number from 1 to 1000");
  }
  if (auto it = section->find("ignoreLayerCollisions"); it != section->end()) {
    if (!it->is_array()) {
      complain("ignoreLayerCollisions", "a list of layer pairs such as [[7, 8]]");
    } else {
      for (const nlohmann::json& pair : *it) {
        // [7, 8] stops those layers from colliding, and [7, 7] stops layer 7 from colliding with
        // itself. A pair such as [7, 40] is logged and the loop goes on.
        if (pair.is_array() && pair.size() == 2 && isLayer(pair[0]) && isLayer(pair[1]))
          s.layers.setCollides(pair[0].get<int>(), pair[1].get<int>(), false);
        else
          log::error(
              fmt::format("physics settings: {} in \"physics.ignoreLayerCollisions\" is not a pair of "
                          "layers 0..31; it is skipped",
                          pair.dump()));
      }
    }
  }
  return s;
}

}  // namespace engine
