/*
 * Turns queued platform and injected events into a per-frame picture of pointer and keys. input()
 * clears last frame's edges, gathers the events and passes them one by one to apply(), which
 * updates the held state and derives went-down and went-up from its changes. A press goes to the
 * pointer handler first, if it is of button 0; window and application events are forwarded to the
 * engine.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

Input& Input::of(Engine& engine) {
  if (auto* input = engine.system<Input>()) return *input;
  // One instance shared by all engines without an Input; it has neither platform nor engine.
  static Input idle;
  return idle;
}

float Input::getAxis(std::string_view name) const {
  auto keyAxis = [&](Key negA, Key negB, Key posA, Key posB) {
    float v = 0.0f;
    // Opposite keys cancel out: A and D held together give 0.
    if (getKey(negA) || getKey(negB)) v -= 1.0f;
    if (getKey(posA) || getKey(posB)) v += 1.0f;
    return v;
  };
  // Pointer axes follow the usual convention: pixels moved this frame times 0.1.
  if (name == "Mouse X") return (position_.x - previousPosition_.x) * 0.1f;
  // Moving from y 100 to 130 in one frame reads 3.0.
  if (name == "Mouse Y") return (position_.y - previousPosition_.y) * 0.1f;
  if (name == "Horizontal") return keyAxis(Key::A, Key::Left, Key::D, Key::Right);
  if (name == "Vertical") return keyAxis(Key::S, Key::Down, Key::W, Key::Up);
  // insert reports true only for a name not seen before, which limits the warning to one per name.
  if (unknownAxes_.insert(std::string(name)).second) log::warning("input: no axis named \"" + std::string(name) + "\"");
  return 0.0f;
}

namespace {

PlatformEvent pointerEvent(PlatformEvent::Type type, glm::vec2 position, int button = 0) {
  PlatformEvent e;
  e.type = type;
  e.position = position;
  e.button = button;
  return e;
}

}  // namespace

void Input::injectPointerDown(glm::vec2 position, int button) {
  injected_.push_back(pointerEvent(PlatformEvent::Type::PointerDown, position, button));
}

void Input::injectPointerMove(glm::vec2 position) {
  injected_.push_back(pointerEvent(PlatformEvent::Type::PointerMove, position));
}

void Input::injectPointerUp(glm::vec2 position, int button) {
  injected_.push_back(pointerEvent(PlatformEvent::Type::PointerUp, position, button));
}

void Input::injectKey(Key key, bool down) {
  PlatformEvent e;
  e.type = down ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
  e.key = key;
  injected_.push_back(e);
}

void Input::input() {
  wentDown_.fill(false);
  wentUp_.fill(false);
  keysDown_.clear();
  keysUp_.clear();
  // Taken before the events are applied, so the difference is exactly this frame's movement.
  previousPosition_ = position_;
  events_.clear();
  if (platform_) platform_->pollEvents(events_);
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  // Emptied before applying, so an event injected by a handler during the loop waits for the next
  // frame.
  injected_.clear();
  for (const PlatformEvent& e : events_) apply(e);
}

void Input::apply(const PlatformEvent& e) {
  using Type = PlatformEvent::Type;
  switch (e.type) {
    case Type::PointerDown:
      if (!valid(e.button)) return;
      position_ = e.position;
      if (e.button == 0) {
        touch_ = e.touch;
        // Returning here leaves held_ and wentDown_ untouched, which hides the press from the
        // game; position_ has still moved.
        if (handler_ && handler_->pointerDown(e.position)) {
          claimed_ = true;
          return;
        }
      }
      // A second press without a release is no new edge. A press and release within one frame set
      // both edges and leave held_ false.
      if (!held_[e.button]) wentDown_[e.button] = true;
      held_[e.button] = true;
      return;
    case Type::PointerUp:
      if (!valid(e.button)) return;
      position_ = e.position;
      if (e.button == 0 && claimed_) {
        // The claim ends even if the handler has been removed since the press.
        claimed_ = false;
        if (handler_) handler_->pointerUp(e.position);
        return;
      }
      if (held_[e.button]) wentUp_[e.button] = true;
      held_[e.button] = false;
      return;
    case Type::PointerMove:
      position_ = e.position;
      return;
    case Type::KeyDown:
      // Key repeat sends further downs; only the one that really adds the key counts as an edge.
      if (keys_.insert(e.key).second) keysDown_.insert(e.key);
      return;
    case Type::KeyUp:
      if (keys_.erase(e.key)) keysUp_.insert(e.key);
      return;
    case Type::Quit:
      if (engine_) engine_->quit();
      return;
    case Type::Resized:
      if (engine_) {
        if (auto* screen = engine_->system<Screen>()) screen->setSize(e.size);
      }
      return;
    case Type::Focus:
      if (engine_) engine_->setFocused(e.on);
      return;
    case Type::Pause:
      if (engine_) engine_->setPaused(e.on);
      return;
  }
}

}  // namespace engine
