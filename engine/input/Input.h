#pragma once
// The player's pointer and keys as the frame sees them, updated once per frame in the input
// phase from the platform's events and from injected ones (scenario runner, tests).
//
// Pointer 0 is the primary pointer: the left mouse button or the first touch. Positions are
// pixels, origin bottom-left (see Screen). A press that the UI claims (it landed on a button) is
// not seen here at all: no went-down, no held, no went-up.
#include <array>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/platform/Platform.h"

namespace engine {

class Engine;

// Gets the first look at primary presses; the UI uses it for buttons.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // True when the press is claimed (it is then hidden from the game until it is released).
  virtual bool pointerDown(glm::vec2 position) = 0;
  virtual void pointerUp(glm::vec2 position) = 0;
};

class Input : public System {
 public:
  static constexpr int kButtons = 3;

  // Either may be null: without a platform only injected events arrive; without an engine,
  // quit, focus and pause events go nowhere.
  explicit Input(Engine* engine = nullptr, Platform* platform = nullptr) : engine_(engine), platform_(platform) {}

  // The installed Input, or an idle one that never sees a press (bare test engines).
  static Input& of(Engine& engine);

  bool getMouseButtonDown(int button) const { return valid(button) && wentDown_[button]; }
  bool getMouseButton(int button) const { return valid(button) && held_[button]; }
  bool getMouseButtonUp(int button) const { return valid(button) && wentUp_[button]; }
  glm::vec2 mousePosition() const { return position_; }
  // "Mouse X", "Mouse Y" (pointer movement this frame), "Horizontal" (A/D, Left/Right),
  // "Vertical" (W/S, Up/Down), each in -1..1 for keys. An unknown name reads 0 and is logged once.
  float getAxis(std::string_view name) const;
  bool getKey(Key key) const { return keys_.count(key) != 0; }
  bool getKeyDown(Key key) const { return keysDown_.count(key) != 0; }
  bool getKeyUp(Key key) const { return keysUp_.count(key) != 0; }
  int touchCount() const { return held_[0] && touch_ ? 1 : 0; }

  // Injected events are applied at the next input phase, after the platform's, in order.
  void injectPointerDown(glm::vec2 position, int button = 0);
  void injectPointerMove(glm::vec2 position);
  void injectPointerUp(glm::vec2 position, int button = 0);
  void injectKey(Key key, bool down);
  void inject(const PlatformEvent& event) { injected_.push_back(event); }

  void setPointerHandler(PointerHandler* handler) { handler_ = handler; }
  void input() override;

 private:
  static bool valid(int button) { return button >= 0 && button < kButtons; }
  void apply(const PlatformEvent& event);

  Engine* engine_;
  Platform* platform_;
  PointerHandler* handler_ = nullptr;
  std::vector<PlatformEvent> events_;
  std::vector<PlatformEvent> injected_;
  std::array<bool, kButtons> held_{};
  std::array<bool, kButtons> wentDown_{};
  std::array<bool, kButtons> wentUp_{};
  bool claimed_ = false;
  bool touch_ = false;
  glm::vec2 position_{0.0f};
  glm::vec2 previousPosition_{0.0f};
  std::set<Key> keys_, keysDown_, keysUp_;
  mutable std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace engine
