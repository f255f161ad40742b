#pragma once
// What a component needs from its engine to do its work: the ad controller, the remote table, the
// game manager... Each role is declared once, with the one lookup that fills it, and a component
// type names the roles it needs and reads its peers through them:
//
//   // plugin/platform/PluginRoles.h
//   extern const engine::Role<RemoteDataList> kRemoteTable;   // "the remote table", its lookup
//   // the component
//   static void roles(engine::Roles& r) { r.need(roles::kRemoteTable); }
//   ... peer(roles::kRemoteTable).value(remote::Banner) ...
//
// When a scene starts (its objects built and awake), every component in the world is checked: a
// role its engine does not fill is one error line naming the component and the role ("AdController
// on Plugin needs the remote table, and this engine has none"), and an assert in debug builds,
// instead of a component that quietly carries on with a default. A component reads only the roles
// its type declared (`Component::peer`); reading one it did not declare stops a debug build.
//
// A needed role read while the scene is being built (Awake, OnEnable), before the check, is read
// with `peerIfAny`: when it is missing the check right after reports it.
//
// A few peers are truly optional (a level object outside the game has no play session): the
// component declares them with `mayUse` and reads them with `Component::peerIfAny`, which is null
// when the engine has none. Those are never reported.
#include <string>
#include <vector>

namespace engine {

class Engine;

// What the check sees of a role: its name and whether an engine fills it.
class AnyRole {
 public:
  explicit AnyRole(const char* name) : name_(name) {}
  AnyRole(const AnyRole&) = delete;
  AnyRole& operator=(const AnyRole&) = delete;
  const char* name() const { return name_; }  // "the remote table": the error line says "needs <name>"
  bool filled(Engine& engine) const { return findAny(engine) != nullptr; }
  virtual void* findAny(Engine& engine) const = 0;

 protected:
  ~AnyRole() = default;

 private:
  const char* name_;
};

// The stop for a role found empty after its check: the line "<reader> needs <role>, and this engine
// has none" as an error, then an abort, in every build. Never a default.
[[noreturn]] void roleMissing(const std::string& reader, const AnyRole& role);

// A role whose peer is a T: its lookup both fills the check and gives the peer.
template <class T>
class Role final : public AnyRole {
 public:
  using Lookup = T* (*)(Engine&);
  Role(const char* name, Lookup lookup) : AnyRole(name), lookup_(lookup) {}
  T* find(Engine& engine) const { return lookup_(engine); }
  // For code that is not a component but serves components that declared the role (the ad
  // layer for the game's menus): the peer, or roleMissing naming `reader`.
  T& of(Engine& engine, const std::string& reader) const {
    if (T* found = lookup_(engine)) return *found;
    roleMissing(reader, *this);
  }
  void* findAny(Engine& engine) const override { return const_cast<void*>(static_cast<const void*>(lookup_(engine))); }

 private:
  Lookup lookup_;
};

class Roles {
 public:
  void need(const AnyRole& role) { needed_.push_back(&role); }
  // A peer the component works without (see above): declared, read through peerIfAny, never reported.
  void mayUse(const AnyRole& role) { optional_.push_back(&role); }
  const std::vector<const AnyRole*>& needed() const { return needed_; }
  const std::vector<const AnyRole*>& optional() const { return optional_; }

 private:
  std::vector<const AnyRole*> needed_;
  std::vector<const AnyRole*> optional_;
};

// One line for each role a component of the world needs and its engine does not fill, in world
// order; each is also logged as an error.
std::vector<std::string> missingRoles(Engine& engine);

// A scene start runs missingRoles and, in debug builds, asserts there are none; a program that says
// so itself and stops cleanly turns the assert off (Scenes::setAssertRoles).

}  // namespace engine
