#pragma once
// Runs frames until a condition holds: the number of frames it took, or -1 after `limit` frames.
#include "engine/core/Engine.h"

namespace testsupport {

template <class Condition>
int framesUntil(engine::Engine& eng, Condition condition, int limit) {
  for (int n = 1; n <= limit; ++n) {
    eng.frame();
    if (condition()) return n;
  }
  return -1;
}

}  // namespace testsupport
