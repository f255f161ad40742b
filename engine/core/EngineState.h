#pragma once
// State that belongs to one engine rather than to the process: a plain object made on first use
// and destroyed with its engine, so two engines in one process never see each other's values and
// a new engine starts from the initial values.
//
//   struct Switches { bool on = true; };
//   engine::stateOf<Switches>(engine).on = false;
#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace engine {

namespace detail {
template <class T>
struct EngineStateHolder final : System {
  T value;
};
}  // namespace detail

template <class T>
T& stateOf(Engine& engine) {
  if (auto* holder = engine.system<detail::EngineStateHolder<T>>()) return holder->value;
  return engine.addSystem<detail::EngineStateHolder<T>>().value;
}

}  // namespace engine
