/*
 * Turns automatic collection off and then decides each frame, from the used heap size, whether to
 * collect; lastFrameMemory and nextCollectAt carry the state from one frame to the next.
 */
#include "plugin/analytics/GarbageMemoryManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "plugin/platform/ServiceHub.h"
#include "services/gc/GarbageCollector.h"

namespace plugin {

ENGINE_COMPONENT(GarbageMemoryManager)

void GarbageMemoryManager::Start() {
  if (ServiceHub* hub = ServiceHub::find(engine())) {
    hub->gc().setAutomaticCollection(false);
  } else {
    engine::log::warning("GarbageMemoryManager: no collector control in this run; collection stays automatic");
  }
}

void GarbageMemoryManager::Update() {
  ServiceHub* hub = ServiceHub::find(engine());
  if (!hub) return;
  services::GarbageCollector& gc = hub->gc();
  const std::int64_t mem = gc.usedHeapSizeBytes();
  // A drop means a collection happened: the next one is due once 8 MiB more are in use.
  if (mem < lastFrameMemory) nextCollectAt = mem + kCollectAfterAllocating;
  // nextCollectAt begins at 0, so the first frame collects at once, and incremental steps repeat
  // each frame until the heap shrinks. After a drop to 40 MiB the next one is due at 48 MiB.
  if (mem > kHighWater)
    gc.collectGeneration0();
  else if (mem >= nextCollectAt)
    gc.collectIncremental(gc.incrementalTimeSliceNanoseconds() / 1'000'000);
  lastFrameMemory = mem;
}

}  // namespace plugin
