/*
 * Builds the state graph from JSON and checks its links while loading, so that the states it names
 * can be found at run time. fromJson reads the states first, since the default state, the
 * transitions and the next links are checked against them through findState. Failures go through
 * one lambda that fills in the error text and returns null, and the half-built controller is
 * dropped.
 */
#include "engine/render/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

namespace engine {

// With duplicate names the first state in the list wins. The pointer refers into states, so it
// must not be kept across changes to that vector.
const AnimatorState* AnimatorController::findState(const std::string& stateName) const {
  for (const AnimatorState& s : states) {
    if (s.name == stateName) return &s;
  }
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const std::string& name, const nlohmann::json& doc,
                                                                 Assets& assets, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "animator " + name + ": " + what;
    return nullptr;
  };
  if (!doc.is_object()) return fail("expected an object");
  auto controller = std::make_shared<AnimatorController>();
  controller->name = name;
  const auto states = doc.find("states");
  // An empty list is refused because the default state below falls back to the first entry.
  if (states == doc.end() || !states->is_array() || states->empty()) return fail("\"states\" must be a non-empty list");
  for (const auto& s : *states) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("each state needs a \"name\"");
    AnimatorState state;
    state.name = s["name"].get<std::string>();
    state.clipName = s.value("clip", std::string());
    state.speed = s.value("speed", 1.0f);
    state.next = s.value("next", std::string());
    if (!state.clipName.empty()) {
      // The clip is resolved once, at load. clipName is kept beside it as the key for overrides.
      state.clip = assets.find<AnimationClip>(state.clipName);
      if (!state.clip) return fail("state " + state.name + ": no animation named \"" + state.clipName + "\"");
    }
    controller->states.push_back(std::move(state));
  }
  controller->defaultState = doc.value("defaultState", controller->states.front().name);
  if (!controller->findState(controller->defaultState))
    return fail("no state named \"" + controller->defaultState + "\"");
  if (auto it = doc.find("parameters"); it != doc.end()) {
    if (!it->is_object()) return fail("\"parameters\" must be an object of whole numbers");
    for (const auto& [key, value] : it->items()) {
      // This tests the JSON number type, so 1 passes while 1.0 is refused.
      if (!value.is_number_integer()) return fail("parameter " + key + " must be a whole number");
      controller->parameters[key] = value.get<int>();
    }
  }
  if (auto it = doc.find("transitions"); it != doc.end()) {
    if (!it->is_array()) return fail("\"transitions\" must be a list");
    for (const auto& t : *it) {
      AnimatorTransition tr;
      // Omitted fields match broadly: without "from" the transition applies in any state, and
      // without "equals" it waits for 0.
      tr.from = t.value("from", std::string("*"));
      tr.to = t.value("to", std::string());
      tr.parameter = t.value("parameter", std::string());
      tr.equals = t.value("equals", 0);
      // An omitted "to" becomes an empty name and is refused unless a state has that name.
      if (!controller->findState(tr.to)) return fail("transition to unknown state \"" + tr.to + "\"");
      if (tr.from != "*" && !controller->findState(tr.from))
        return fail("transition from unknown state \"" + tr.from + "\"");
      controller->transitions.push_back(std::move(tr));
    }
  }
  // Checked only after the whole list is read, so a state may name a later one as its next.
  for (const AnimatorState& s : controller->states) {
    if (!s.next.empty() && !controller->findState(s.next))
      return fail("state " + s.name + ": unknown next state \"" + s.next + "\"");
  }
  return controller;
}

}  // namespace engine
