#pragma once
// Base of every system class. A component lives on one object and receives the engine's moments
// only when it overrides them (the overrides must be public):
//
//   Awake         once, when its object is first active in the hierarchy (also when the component is disabled)
//   OnEnable      each time it becomes enabled and active
//   Start         once, just before its first Update (a component made during the Update calls gets it next frame)
//   Update, LateUpdate       every frame, while enabled and active
//   FixedUpdate   every physics step, while enabled and active
//   OnCollisionEnter, OnTriggerEnter   right after the physics step that found a new touching pair
//   OnDisable     each time it stops being enabled and active
//   OnDestroy     when it is destroyed, if Awake ran
//   OnApplicationPause, OnApplicationFocus, OnApplicationQuit   broadcast to every awake component
//
// Routines started by a component stop when its object is deactivated or destroyed, not when the
// component is disabled. Scheduled calls by name survive disabling and deactivation.
//
// A component whose destruction (its own or an ancestor object's) is asked for before its Start never
// begins its frame life: no Start, Update, routine steps or scheduled calls, only OnDisable and
// OnDestroy at the end of the frame. So a duplicate that destroys itself in Awake does nothing more.
// A component already started keeps its calls until the end of the frame, when destruction happens.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/core/Roles.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;
class Engine;
class Collider;
struct Collision;
struct ComponentType;

class Component : public Trackable {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The peer filling a role this component's type needs (its `roles`, engine/core/Roles.h). The
  // scene start has checked it is there; one that has gone since is an error line and a stop.
  template <class T>
  T& peer(const Role<T>& role) const {
    return *static_cast<T*>(peerOf(role, false));
  }
  // A role the type may use (`mayUse`): null when the engine has none.
  template <class T>
  T* peerIfAny(const Role<T>& role) const {
    return static_cast<T*>(peerOf(role, true));
  }

  // Routines: runs the routine at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle& handle);  // harmless on a finished or stopped routine
  void stopAllRoutines();
  // Calls the operation registered under `name` after `seconds` of scaled game time.
  // An unknown name is logged once per call and nothing happens.
  void invoke(const std::string& name, float seconds);
  // Calls a registered operation now; false when the name is unknown or the argument does not fit.
  bool callOperation(const std::string& name, const OpArg& arg = {});

  // Moments.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

  virtual void fields(Fields&) {}
  // Values a content file gave that fit their fields' types but not what the component needs (a
  // table out of step with its declaration). Each problem is "field 'PATH': why"; the loader
  // refuses the file with them.
  virtual void checkFields(std::vector<std::string>& /*problems*/) {}

 private:
  friend class Object;
  friend class World;
  friend class Templates;
  void endLifeForOwner() { endLife(); }
  friend class Scheduler;
  void* peerOf(const AnyRole& role, bool optional) const;
  // Destruction of this component or of an object above it has been asked for and not yet done.
  bool destroyRequested() const;
  // Never started and about to be destroyed: the engine calls nothing more on it but OnDisable/OnDestroy.
  bool endsBeforeStart() const { return !started_ && destroyRequested(); }
  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool running_ = false;  // enabled and awake on an object active in the hierarchy: the frame calls it
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool destroyRequested_ = false;        // destroy(component) was called; done at the end of the frame
  std::vector<std::uint32_t> routines_;  // ids of running routines, for stopping with the object
};

}  // namespace engine
