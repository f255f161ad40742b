#pragma once
// A pressable UI element. A click (press and release on the button) calls the operations bound in
// scene data, by name, in order, then the listeners added by code. A button that is not
// interactable takes presses but does nothing; it is drawn faded.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// One bound call: `operation` on `target` (this button's object when unset), on the component
// named `component` or, when that is empty, on the first component that has the operation.
// `argument` is passed as text and converted to the operation's parameter; empty passes none.
struct ButtonCall {
  Ref<Object> target;
  std::string component;
  std::string operation;
  std::string argument;

  void fields(Fields& f) {
    f("target", target);
    f("component", component);
    f("operation", operation);
    f("argument", argument);
  }
};

// Runs one bound call: the operation on the named component of the target (the owner when the
// target is unset), or on the first component that has it. `caller` starts the warning lines.
void runCall(const ButtonCall& call, Object& owner, const std::string& caller);

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;

  // Runs the click as if the player had pressed and released the button. False (nothing runs)
  // when the button is not interactable or not active.
  bool click();
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  bool pressed() const { return pressed_; }

  void fields(Fields& f) override {
    f("interactable", interactable);
    f("onClick", onClick);
  }
  static void operations(Operations<Button>& ops) { ops.add("Click", &Button::clickOperation); }

 private:
  friend class UiSystem;
  void clickOperation() { click(); }
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
