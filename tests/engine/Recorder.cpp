/*
 * Registers both test components in one source file, outside their header.
 */
#include "Recorder.h"

namespace enginetest {
ENGINE_COMPONENT(Recorder)
ENGINE_COMPONENT(UpdateOnly)
}  // namespace enginetest
