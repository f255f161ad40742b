/*
 * Keeps one description for each registered component class and hands it out by reference.
 * ENGINE_COMPONENT, or the first componentType call for a class, goes through
 * ComponentRegistry::of, which builds the record from the class itself: the moments from the types
 * of its member functions, the operations and roles from static functions it may have. The
 * finished record is then passed to add. Content looks a type up by its text name, code by its C++
 * type.
 */
#pragma once
// The registry of component types: name, factory, which moments a type overrides, its operations
// and the roles it needs.
//
//   ENGINE_COMPONENT(GameManager)   // in GameManager.cpp, at namespace scope inside the type's namespace
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Roles.h"

namespace engine {

// Bits of ComponentType::moments. A new moment needs its line in momentsOf as well, or the mask
// never carries it.
enum Moment : std::uint32_t {
  kAwake = 1u << 0,
  kOnEnable = 1u << 1,
  kStart = 1u << 2,
  kUpdate = 1u << 3,
  kLateUpdate = 1u << 4,
  kFixedUpdate = 1u << 5,
  kCollisionEnter = 1u << 6,
  kTriggerEnter = 1u << 7,
  kOnDisable = 1u << 8,
  kOnDestroy = 1u << 9,
  kPause = 1u << 10,
  kFocus = 1u << 11,
  kQuit = 1u << 12,
};

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
  std::uint32_t moments = 0;
  std::vector<Operation> operations;
  std::vector<const AnyRole*> roles;          // what the type needs from its engine (engine/core/Roles.h)
  std::vector<const AnyRole*> optionalRoles;  // what it reads when there is one

  bool overrides(Moment m) const { return (moments & m) != 0; }
  const Operation* findOperation(std::string_view op) const;
};

namespace detail {
// Holds for a class that can be asked for operations through a static function, its own or one
// inherited from a base.
template <class T>
concept HasOperations = requires(Operations<T>& ops) {
  T::operations(ops);
};

template <class T>
concept HasRoles = requires(Roles& r) {
  T::roles(r);
};

// Works out at compile time which moments T overrides. The address of a member that T merely
// inherits from Component has a Component member pointer type; an override in T or in a class
// between them changes that type, and the bit is set. A class overriding only Start and Update
// gets 4 + 8 = 12.
template <class T>
constexpr std::uint32_t momentsOf() {
  std::uint32_t m = 0;
  using V = void (Component::*)();
  using C = void (Component::*)(const Collision&);
  using Tr = void (Component::*)(Collider&);
  using B = void (Component::*)(bool);
// Taking the address from outside the class is why the overrides must be public.
#define ENGINE_MOMENT_(fn, bit, sig) \
  if constexpr (!std::is_same_v<decltype(&T::fn), sig>) m |= bit;
  ENGINE_MOMENT_(Awake, kAwake, V)
  ENGINE_MOMENT_(OnEnable, kOnEnable, V)
  ENGINE_MOMENT_(Start, kStart, V)
  ENGINE_MOMENT_(Update, kUpdate, V)
  ENGINE_MOMENT_(LateUpdate, kLateUpdate, V)
  ENGINE_MOMENT_(FixedUpdate, kFixedUpdate, V)
  ENGINE_MOMENT_(OnCollisionEnter, kCollisionEnter, C)
  ENGINE_MOMENT_(OnTriggerEnter, kTriggerEnter, Tr)
  ENGINE_MOMENT_(OnDisable, kOnDisable, V)
  ENGINE_MOMENT_(OnDestroy, kOnDestroy, V)
  ENGINE_MOMENT_(OnApplicationPause, kPause, B)
  ENGINE_MOMENT_(OnApplicationFocus, kFocus, B)
  ENGINE_MOMENT_(OnApplicationQuit, kQuit, V)
#undef ENGINE_MOMENT_
  return m;
}
}  // namespace detail

class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  const ComponentType& add(ComponentType type);
  std::vector<std::string> names() const;

  template <class T>
  const ComponentType& of(std::string_view name = {}) {
    // One static per T: the first call registers the type and fixes its name, and later calls
    // return the same record whatever name they pass.
    static const ComponentType& t = registerType<T>(name);
    return t;
  }

 private:
  template <class T>
  const ComponentType& registerType(std::string_view name) {
    // A type already known keeps its record, and the name passed here has no effect.
    if (const ComponentType* existing = find(std::type_index(typeid(T)))) return *existing;
    ComponentType t{name.empty() ? demangledName(typeid(T).name()) : std::string(name),
                    std::type_index(typeid(T)),
                    nullptr,
                    detail::momentsOf<T>(),
                    {},
                    {},
                    {}};
    // Abstract bases (found by queries and references) are named but never made.
    if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
    // A class without the static function compiles all the same and keeps an empty list.
    if constexpr (detail::HasOperations<T>) {
      Operations<T> ops;
      T::operations(ops);
      t.operations = std::move(ops.list());
    }
    if constexpr (detail::HasRoles<T>) {
      Roles roles;
      T::roles(roles);
      t.roles = roles.needed();
      t.optionalRoles = roles.optional();
    }
    return add(std::move(t));
  }
  static std::string demangledName(const char* mangled);

  // Held by pointer so that the records stay where they are when the vector grows; references from
  // of() live in statics and must remain valid.
  std::vector<std::unique_ptr<ComponentType>> types_;
};

template <class T>
const ComponentType& componentType() {
  return ComponentRegistry::instance().of<T>();
}

}  // namespace engine

// Registers a component type under its unqualified name, so content files can name it.
#define ENGINE_COMPONENT(T)                                                           \
  namespace {                                                                         \
  [[maybe_unused]] const ::engine::ComponentType& engine_component_registration_##T = \
      ::engine::ComponentRegistry::instance().of<T>(#T);                              \
  }
