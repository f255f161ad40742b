// Window and offscreen runs: an SDL window with a GL context. Offscreen runs use SDL's offscreen
// video driver (EGL + Mesa), which renders without any display and is safe to run many times
// in parallel.
#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

Key toKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_F1:
      return Key::F1;
    case SDLK_F12:
      return Key::F12;
    default:
      return Key::Unknown;
  }
}

#ifdef __EMSCRIPTEN__
// The page's visibility changes since the last poll: true when it was hidden.
std::vector<bool>& pageHiddenChanges() {
  static std::vector<bool> changes;
  return changes;
}
#endif

// Gives the button numbers PlatformEvent uses. -1 marks buttons without a counterpart there, such
// as side buttons, and translate() tests for it before storing the number.
int toButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// EGL and the offscreen driver ask for a runtime folder; a private one keeps runs from sharing it.
void ensureRuntimeDir() {
  const char* existing = std::getenv("XDG_RUNTIME_DIR");
  // A variable that is set but empty counts as missing.
  if (existing && *existing) return;
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec) / ("longarm-runtime-" + std::to_string(::getuid()));
  std::filesystem::create_directories(dir, ec);
  // Owner-only access, mode 0700, is what the XDG specification requires of this folder.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  SDL_setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// One kind of GL context to try; the label names it in the log and in error texts.
struct ContextRequest {
  int profile;
  int major;
  int minor;
  const char* label;
};

class SdlPlatform final : public Platform {
 public:
  explicit SdlPlatform(RunMode mode) : mode_(mode) {}
  ~SdlPlatform() override {
#ifdef __EMSCRIPTEN__
    if (followPage_) emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
#endif
    audio_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  std::string open(const PlatformOptions& options) {
#ifndef __EMSCRIPTEN__  // a page always draws into its canvas; offscreen there only means the virtual clock
    if (mode_ == RunMode::Offscreen) {
      const char* driver = std::getenv("SDL_VIDEODRIVER");
      if (!driver || std::string(driver) != "offscreen") SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
#endif
    ensureRuntimeDir();
    // Touches arrive as touches; mouse events synthesised from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    constexpr const char* kNoDisplayAdvice =
        "No display is available; run with --headless (no window), or render offscreen "
        "(--offscreen, e.g. with --screenshot FILE), or start under xvfb-run.";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::string message = std::string("cannot start video: ") + SDL_GetError();
      if (mode_ == RunMode::Window) message += std::string(". ") + kNoDisplayAdvice;
      return message;
    }
    videoStarted_ = true;
    // Without a display SDL quietly falls back to its offscreen driver: a window run would show nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (mode_ == RunMode::Window && (driver == "offscreen" || driver == "dummy") &&
        !(requested && driver == requested)) {
      return std::string("cannot open a window: no display (video driver \"") + driver + "\"). " + kNoDisplayAdvice;
    }
    const ContextRequest desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"};
    const ContextRequest es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"};
    const ContextRequest requests[] = {options.preferGles ? es : desktop, options.preferGles ? desktop : es};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = options.width, height = options.height;
#ifdef __EMSCRIPTEN__
    // The drawable's density: the device's, up to the cap (the page's pixel-ratio function reads it).
    EM_ASM({ Module.longarmMaxPixelRatio = $0; }, options.maxPixelRatio);
    // A page that follows its viewport starts at the viewport's size; otherwise the canvas keeps the
    // size asked for, so frames match those of native runs.
    followPage_ = options.followPage;
    if (followPage_) {
      const glm::ivec2 page = pageSize();
      if (page.x > 0 && page.y > 0) width = page.x, height = page.y;
    }
#else
    flags |= mode_ == RunMode::Window ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
#endif
    std::string lastError;
    for (const auto& request : requests) {
      SDL_GL_ResetAttributes();
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
      window_ =
          SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
      if (!window_) {
        lastError = SDL_GetError();
        continue;
      }
      context_ = SDL_GL_CreateContext(window_);
      if (context_) {
        contextLabel_ = request.label;
        break;
      }
      lastError = std::string(request.label) + ": " + SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (!context_) return "cannot create a GL context (" + lastError + ")";
    SDL_GL_MakeCurrent(window_, context_);
    if (mode_ == RunMode::Window) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#ifdef __EMSCRIPTEN__
    // A turned phone or a resized window resizes the page: the window (and so the drawable) follows,
    // and the usual resize event tells the engine.
    if (followPage_) emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &pageResized);
    // A page is hidden when the phone sends the browser (or the installed app) to the background, or
    // another tab comes in front: that is the app's pause. The page's own event tells, one change at
    // a time (SDL's "shown" and "hidden" follow its window, not the page). A page opened behind
    // another tab starts paused, as a native app launched into the background does.
    EM_ASM({
      if (!Module.longarmVisibilityHooked) {
        Module.longarmVisibilityHooked = true;
        document.addEventListener(
            "visibilitychange", function() { _longarm_page_hidden(document.hidden ? 1 : 0); });
      }
    });
    if (pageHidden()) pageHiddenChanges().push_back(true);
#endif
    log::notice(std::string("video: ") + SDL_GetCurrentVideoDriver() + ", " + contextLabel_ + ", " +
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (options.audio) {
      std::string error;
      audio_ = openMixerAudio(mode_ != RunMode::Window, &error);
      if (!audio_) log::warning("audio: unavailable (" + error + ")");
    }
    return {};
  }

  RunMode mode() const override { return mode_; }
  bool hasGraphics() const override { return context_ != nullptr; }

  glm::ivec2 drawableSize() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
  }

  void pollEvents(std::vector<PlatformEvent>& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
#ifdef __EMSCRIPTEN__
    // Changes queue while a hidden page draws no frames, so both arrive on its return, in order.
    for (const bool hidden : pageHiddenChanges()) {
      if (hidden == pagePaused_) continue;
      pagePaused_ = hidden;
      PlatformEvent ev;
      ev.type = PlatformEvent::Type::Pause;
      ev.on = hidden;
      out.push_back(ev);
    }
    pageHiddenChanges().clear();
#endif
    takeInjected(out);
  }

  void present() override { SDL_GL_SwapWindow(window_); }
  AudioDevice* audio() override { return audio_.get(); }

 private:
  // Window coordinates (points, top-left origin) to drawable pixels (bottom-left origin).
  glm::vec2 toPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::ivec2 d = drawableSize();
    const float sx = ww > 0 ? static_cast<float>(d.x) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(d.y) / wh : 1.0f;
    return {x * sx, static_cast<float>(d.y) - y * sy};
  }
#ifdef __EMSCRIPTEN__
  static bool pageHidden() {
    return EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0;
  }
  // The page's layout viewport in page pixels.
  static glm::ivec2 pageSize() {
    return {EM_ASM_INT({ return document.documentElement.clientWidth || window.innerWidth; }),
            EM_ASM_INT({ return document.documentElement.clientHeight || window.innerHeight; })};
  }
  static EM_BOOL pageResized(int, const EmscriptenUiEvent*, void* self) {
    auto* platform = static_cast<SdlPlatform*>(self);
    const glm::ivec2 page = pageSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->window_, &w, &h);
    const glm::ivec2 before = platform->drawableSize();
    // The same page size at another density (the page was zoomed, or moved to another screen) still
    // needs new pixels.
    if (page.x > 0 && page.y > 0) {
      SDL_SetWindowSize(platform->window_, page.x, page.y);
      if (page.x == w && page.y == h && platform->drawableSize() != before) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.windowID = SDL_GetWindowID(platform->window_);
        SDL_PushEvent(&e);
      }
    }
    return EM_FALSE;
  }
#endif
  glm::vec2 touchToPixels(float nx, float ny) const {
    const glm::ivec2 d = drawableSize();
    return {nx * d.x, (1.0f - ny) * d.y};
  }

  // Turns one SDL event into at most one PlatformEvent. In the switch, `return` drops the event,
  // while `break` leads on to the push_back at the end.
  void translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    PlatformEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = PlatformEvent::Type::Quit;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL derived from a touch are skipped, as the finger cases already
        // report that touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || toButton(e.button.button) < 0) return;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::PointerDown : PlatformEvent::Type::PointerUp;
        ev.button = toButton(e.button.button);
        ev.position = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        ev.type = PlatformEvent::Type::PointerMove;
        ev.position = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
        // Only the first finger is the pointer; further fingers are ignored until it lifts.
        if (primaryFinger_) return;
        // Shifted by one because a finger id can be 0, which here stands for no finger: id 0 is
        // stored as 1.
        primaryFinger_ = e.tfinger.fingerId + 1;
        ev.type = PlatformEvent::Type::PointerDown;
        ev.touch = true;
        ev.position = touchToPixels(e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERMOTION:
        // Movement of any finger other than the tracked one is dropped, so a second touch cannot
        // drag the pointer away.
        if (primaryFinger_ != e.tfinger.fingerId + 1) return;
        ev.type = PlatformEvent::Type::PointerMove;
        ev.touch = true;
        ev.position = touchToPixels(e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERUP:
        if (primaryFinger_ != e.tfinger.fingerId + 1) return;
        // The next finger to go down becomes the pointer. One already resting on the screen does
        // not take over, since it sends no new down event.
        primaryFinger_ = 0;
        ev.type = PlatformEvent::Type::PointerUp;
        ev.touch = true;
        ev.position = touchToPixels(e.tfinger.x, e.tfinger.y);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key makes SDL repeat the down event; only the first press goes through.
        if (e.key.repeat) return;
        ev.type = e.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
        ev.key = toKey(e.key.keysym.sym);
        if (ev.key == Key::Unknown) return;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          ev.type = PlatformEvent::Type::Resized;
          // Taken in drawable pixels, because the event itself carries the size in window
          // coordinates.
          ev.size = drawableSize();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.type = PlatformEvent::Type::Focus;
          ev.on = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        } else {
          return;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        ev.type = PlatformEvent::Type::Pause;
        // True on the way to the background, false on the return.
        ev.on = e.type == SDL_APP_WILLENTERBACKGROUND;
        break;
      default:
        return;
    }
    out.push_back(ev);
  }

  RunMode mode_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string contextLabel_;
  std::unique_ptr<AudioDevice> audio_;
  SDL_FingerID primaryFinger_ = 0;  // finger id + 1; 0 = none
  bool videoStarted_ = false;
  bool followPage_ = false;
  bool pagePaused_ = false;
};

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void longarm_page_hidden(int hidden) { pageHiddenChanges().push_back(hidden != 0); }
#endif

PlatformResult createSdlPlatform(const PlatformOptions& options) {
  auto platform = std::make_unique<SdlPlatform>(options.mode);
  // On failure the half-opened platform is destroyed on return, and its destructor releases
  // whatever open() had acquired.
  if (std::string error = platform->open(options); !error.empty()) return {nullptr, error};
  return {std::move(platform), {}};
}

}  // namespace engine
