/*
 * Keeps a 32-bit row per layer, where bit b of row a says whether the pair collides; writes update
 * both rows, so a lookup reads just one.
 */
#include "engine/physics/LayerMatrix.h"

#include <cassert>

namespace engine {

namespace {
// Called only from asserts, which vanish under NDEBUG, hence maybe_unused.
[[maybe_unused]] bool validLayer(int layer) { return layer >= 0 && layer < LayerMatrix::layerCount; }
}  // namespace

bool LayerMatrix::collides(int a, int b) const {
  assert(validLayer(a) && validLayer(b) && "physics layers are 0..31");
  return (masks_[a] >> b) & 1u;
}

void LayerMatrix::setCollides(int a, int b, bool collide) {
  assert(validLayer(a) && validLayer(b) && "physics layers are 0..31");
  if (collide) {
    // For layers 2 and 5: bit 5 of row 2, then bit 2 of row 5.
    masks_[a] |= 1u << b;
    masks_[b] |= 1u << a;
  } else {
    masks_[a] &= ~(1u << b);
    masks_[b] &= ~(1u << a);
  }
}

}  // namespace engine
