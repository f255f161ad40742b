/*
 * Holds the component types and finds them by linear search, by name or by C++ type. Each entry
 * has its own allocation, so the references handed out stay valid while the list grows.
 */
#include "engine/core/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

const Operation* ComponentType::findOperation(std::string_view op) const {
  for (const Operation& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
  // Built on first use, so registrations that run during static initialisation find it ready
  // whatever order the source files are initialised in.
  static ComponentRegistry r;
  return r;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

const ComponentType& ComponentRegistry::add(ComponentType type) {
  types_.push_back(std::make_unique<ComponentType>(std::move(type)));
  return *types_.back();
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name);
  return out;
}

std::string ComponentRegistry::demangledName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name when demangling fails. "engine::Collider" ends up as
  // "Collider".
  std::string name = status == 0 && d ? d : mangled;
  std::free(d);
  // Content names types without their namespace.
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
