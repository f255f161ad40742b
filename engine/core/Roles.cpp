#include "engine/core/Roles.h"

#include <fmt/format.h>

#include <cassert>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

std::vector<std::string> missingRoles(Engine& engine) {
  std::vector<std::string> missing;
  engine.world().forEachObject([&](Object& o) {
    for (const auto& c : o.components())
      for (const Role* role : c->type().roles)
        if (!role->filled(engine))
          missing.push_back(
              fmt::format("{} on {} needs {}, and this engine has none", c->type().name, o.name(), role->name));
  });
  for (const std::string& line : missing) log::error(line);
  return missing;
}

void checkRoles(Engine& engine) {
  [[maybe_unused]] const std::vector<std::string> missing = missingRoles(engine);
  assert(missing.empty() && "a component's role is missing (see the error lines above)");
}

}  // namespace engine
