#pragma once
// What a component needs from its engine to do its work: the ad controller, the remote table, the
// game manager... Each role is declared once, with the one lookup that fills it, and a component
// type names the roles it needs:
//
//   // plugin/ads/PluginRoles.h
//   inline const engine::Role kRemoteTable{"the remote table", [](engine::Engine& e) { return ...; }};
//   // the component
//   static void roles(engine::Roles& r) { r.need(kRemoteTable); }
//
// When a scene starts (its objects built and awake), every component in the world is checked: a
// role its engine does not fill is one error line naming the component and the role ("AdController
// on Plugin needs the remote table, and this engine has none"), and an assert in debug builds,
// instead of a component that quietly carries on with a default.
#include <string>
#include <vector>

namespace engine {

class Engine;

struct Role {
  const char* name;  // "the remote table": the error line says "needs <name>"
  bool (*filled)(Engine& engine);
};

class Roles {
 public:
  void need(const Role& role) { needed_.push_back(&role); }
  const std::vector<const Role*>& needed() const { return needed_; }

 private:
  std::vector<const Role*> needed_;
};

// One line for each role a component of the world needs and its engine does not fill, in world
// order; each is also logged as an error.
std::vector<std::string> missingRoles(Engine& engine);

// The check a scene start makes: missingRoles, and in debug builds an assert that there are none.
void checkRoles(Engine& engine);

}  // namespace engine
