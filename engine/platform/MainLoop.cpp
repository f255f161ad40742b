#include "engine/platform/MainLoop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<void()> finished;
};
BrowserLoop* current = nullptr;

void browserFrame() {
  if (current->frame()) return;
  emscripten_cancel_main_loop();
  BrowserLoop* done = current;
  current = nullptr;
  if (done->finished) done->finished();
  delete done;
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> finished) {
  current = new BrowserLoop{std::move(frame), std::move(finished)};
  // 0 frames per second: the browser's own refresh (requestAnimationFrame). Not simulating an
  // endless loop: the caller returns normally and the runtime stays alive for the callbacks.
  emscripten_set_main_loop(browserFrame, 0, false);
}
#else
void runMainLoop(std::function<bool()> frame, std::function<void()> finished) {
  while (frame()) {
  }
  if (finished) finished();
}
#endif

}  // namespace engine
