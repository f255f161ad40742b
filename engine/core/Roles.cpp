#include "engine/core/Roles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

std::string readerOf(const Component& c) { return fmt::format("{} on {}", c.type().name, c.object().name()); }

std::string missingLine(const std::string& reader, const AnyRole& role) {
  return fmt::format("{} needs {}, and this engine has none", reader, role.name());
}

// Read only by the assert below: unused in a build without asserts (the page's).
[[maybe_unused]] bool declares(const std::vector<const AnyRole*>& roles, const AnyRole& role) {
  return std::find(roles.begin(), roles.end(), &role) != roles.end();
}

}  // namespace

std::vector<std::string> missingRoles(Engine& engine) {
  std::vector<std::string> missing;
  engine.world().forEachObject([&](Object& o) {
    for (const auto& c : o.components())
      for (const AnyRole* role : c->type().roles)
        if (!role->filled(engine)) missing.push_back(missingLine(readerOf(*c), *role));
  });
  for (const std::string& line : missing) log::error(line);
  return missing;
}

void* Component::peerOf(const AnyRole& role, bool optional) const {
  // Reading a role the type did not declare escapes the scene-start check: a fault of the component.
  assert((declares(type().roles, role) || (optional && declares(type().optionalRoles, role))) &&
         "a component reads a role its type did not declare (static void roles)");
  void* found = role.findAny(engine());
  // The scene-start check saw it filled: its peer has gone since.
  if (!found && !optional) roleMissing(readerOf(*this), role);
  return found;
}

void roleMissing(const std::string& reader, const AnyRole& role) {
  log::error(missingLine(reader, role));
  std::abort();
}

}  // namespace engine
