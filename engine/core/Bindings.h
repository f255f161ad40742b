#pragma once
// Calls bound by name, checked before they fire. Content binds operations as records of the form
// {"target": {"ref": id}, "component": "GameManager", "operation": "RestartLevel"} (button clicks,
// remote-table events, defeat calls, ...); the loader checks every one of them when a file is read,
// so a misspelt name is refused with its file and field path instead of doing nothing when pressed.
// Code names its calls through `OperationName`, checked when the program starts.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentType.h"

namespace engine {

class Component;

// Why `operation` does not resolve on a component of `type`; none when it does.
std::optional<std::string> unresolvedOperation(const ComponentType& type, std::string_view operation);

// The bound calls among `component`'s fields that do not resolve, each as "field 'PATH': why". A
// call's unset target is the component's own object; an empty operation binds nothing.
std::vector<std::string> unresolvedBindings(Component& component);

// The name of an operation of `T` that code calls by name (`invoke`, `callOperation`). Made at
// namespace scope, it is resolved while the program starts; a name `T` does not register stops the
// program there with one line naming the type and the operation.
//
//   const engine::OperationName<GameManager> kStartNextLevel{"StartNextLevel"};
//   invoke(kStartNextLevel, delay);
template <class T>
class OperationName {
 public:
  explicit OperationName(const char* name) : name_(name) {
    if (auto why = unresolvedOperation(componentType<T>(), name_)) {
      std::fprintf(stderr, "an operation called by name does not resolve: %s\n", why->c_str());
      std::abort();
    }
  }
  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }

 private:
  std::string name_;
};

}  // namespace engine
