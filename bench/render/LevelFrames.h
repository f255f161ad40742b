#pragma once
// The heaviest level of the catalogue in the real main scene at 1280x720 offscreen, each frame
// waited for on the GPU, with shadows on and off and with anti-aliasing forced on (both as the
// settings give them otherwise), against a minimal GL frame (clear, the sky's one triangle, present) in the
// same context, the four alternating.
namespace renderbench {

void printHeaviestLevelFrames();

}  // namespace renderbench
