#pragma once
// The seam between the engine and the machine it runs on: window and GL context, input events,
// the audio device. Time comes from the engine's clock: real time for windows, a virtual clock for
// headless and offscreen runs (see App.h). Three implementations sit behind it (window, headless,
// offscreen); nothing above the engine sees SDL or GL.
//
// Pixel coordinates are those of the drawable, origin at the bottom-left corner, y up.
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioDevice;

enum class RunMode { Window, Headless, Offscreen };
const char* toString(RunMode mode);

enum class Key {
  Unknown,
  LeftShift,
  RightShift,
  LeftControl,
  Escape,
  Space,
  Enter,
  W,
  A,
  S,
  D,
  Up,
  Down,
  Left,
  Right,
  F1,
  F12
};

// One thing that happened on the machine, in the order it happened.
struct PlatformEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Quit, Resized, Focus, Pause };
  Type type = Type::PointerMove;
  // Pointer: 0 = primary (left mouse button or first touch), 1 = secondary, 2 = middle.
  int button = 0;
  bool touch = false;
  glm::vec2 position{0.0f};  // pointer events
  Key key = Key::Unknown;    // key events
  bool on = false;           // Focus: gained; Pause: paused
  glm::ivec2 size{0};        // Resized: new drawable size
};

struct PlatformOptions {
  RunMode mode = RunMode::Window;
  int width = 1280;
  int height = 720;
  std::string title = "Long Arm";
  bool vsync = true;
  // Asks for OpenGL ES 3.0 first (as phones have it) instead of desktop GL 3.3 core.
  bool preferGles = false;
  // Opens an audio device (a dummy driver in headless and offscreen runs, or when none opens).
  bool audio = true;
  // Browser build: the drawable follows the page's viewport (width and height are then only the
  // start), so turning a phone or resizing the window re-lays the game. Ignored natively.
  bool followPage = false;
  // Browser build: the most device pixels per page pixel the drawable uses (a phone at 3x draws
  // at this density instead); 0 means no cap.
  float maxPixelRatio = 0.0f;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual RunMode mode() const = 0;
  // True when a GL context is current on this thread; false in headless runs.
  virtual bool hasGraphics() const = 0;
  virtual glm::ivec2 drawableSize() const = 0;
  // Appends what happened since the last call. Headless runs only see injected events.
  virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
  // Shows the finished frame (window) or does nothing (offscreen, headless).
  virtual void present() = 0;
  // Null when audio was not asked for.
  virtual AudioDevice* audio() = 0;
  // Queues an event as if the machine had produced it (scenario runner, tests).
  void inject(const PlatformEvent& event) { injected_.push_back(event); }

 protected:
  void takeInjected(std::vector<PlatformEvent>& out);

 private:
  std::vector<PlatformEvent> injected_;
};

struct PlatformResult {
  std::unique_ptr<Platform> platform;
  std::string error;  // set when platform is null: what failed and what to try instead
};

// Creates the platform for a run mode. Window mode without a display fails with a message that
// suggests --headless or the offscreen mode.
PlatformResult createPlatform(const PlatformOptions& options);

}  // namespace engine
