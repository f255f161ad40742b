/*
 * Passes a component's requests on: enabled changes go to the world, routines and delayed calls to
 * the scheduler. Operations are looked up by name in the component's type, and an unknown name is
 * logged and otherwise ignored. object_ and type_ must be set before these methods are used.
 */
#include "engine/core/Component.h"

#include <fmt/format.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  // The world hears only of real changes, so repeating a value has no effect.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->engine().world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy() && !object_->isTemplate();
}

bool Component::destroyRequested() const {
  if (destroyRequested_) return true;
  // Destroying an object takes its descendants along, so a request on an ancestor counts for this
  // component too.
  for (const Object* o = object_; o; o = o->parent())
    if (o->destroyRequested_) return true;
  return false;
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (object_->isTemplate() || !object_->activeInHierarchy()) {
    log::error(fmt::format("A routine cannot start on {}: the object is inactive", object_->name()));
    return {};
  }
  return engine().scheduler().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
  // Id 0 means no routine. The handle is cleared afterwards, so a second stop does nothing.
  if (handle.id) engine().scheduler().stop(handle.id);
  handle = {};
}

void Component::stopAllRoutines() {
  // Copy: stopping edits the list.
  const std::vector<std::uint32_t> ids = routines_;
  for (std::uint32_t id : ids) engine().scheduler().stop(id);
}

void Component::invoke(const std::string& name, float seconds) {
  const auto& ops = type_->operations;
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (ops[i].name == name) {
      // The scheduler gets the operation's index in the type's list, not its name; the first match
      // is used.
      engine().scheduler().invoke(*this, i, seconds);
      return;
    }
  log::warning(fmt::format("{} has no operation \"{}\" to call", type_->name, name));
}

bool Component::callOperation(const std::string& name, const OpArg& arg) {
  if (const Operation* op = type_->findOperation(name)) return op->call(*this, arg);
  log::warning(fmt::format("{} has no operation \"{}\" to call", type_->name, name));
  return false;
}

}  // namespace engine
