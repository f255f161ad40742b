#pragma once
// Drives the frames of a run that lasts until the game is over. Natively it is a plain loop that
// returns when `frame` says to stop. In the browser the page must hand control back after every
// frame, so the loop moves to the browser's frame callback (one call per display refresh) and
// runMainLoop returns at once; `finished` runs after the last frame there.
#include <functional>

namespace engine {

// `frame` runs one frame and returns false to stop. Main thread only; one loop at a time.
void runMainLoop(std::function<bool()> frame, std::function<void()> finished = {});

}  // namespace engine
