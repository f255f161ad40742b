#pragma once
// The heaviest level of the catalogue in the real main scene at 1280x720 offscreen, each frame
// waited for on the GPU, with shadows on and off, against a minimal GL frame (clear, the sky's one
// triangle, present) in the same context, the three alternating.
namespace renderbench {

void printHeaviestLevelFrames();

}  // namespace renderbench
