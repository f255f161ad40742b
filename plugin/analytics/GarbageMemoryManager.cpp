#include "plugin/analytics/GarbageMemoryManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/gc/GarbageCollector.h"

namespace plugin {

ENGINE_COMPONENT(GarbageMemoryManager)

void GarbageMemoryManager::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

void GarbageMemoryManager::Start() { peer(roles::kPlatformServices).gc().setAutomaticCollection(false); }

void GarbageMemoryManager::Update() {
  services::GarbageCollector& gc = peer(roles::kPlatformServices).gc();
  const std::int64_t mem = gc.usedHeapSizeBytes();
  // A drop means a collection happened: the next one is due once 8 MiB more are in use.
  if (mem < lastFrameMemory) nextCollectAt = mem + kCollectAfterAllocating;
  if (mem > kHighWater)
    gc.collectGeneration0();
  else if (mem >= nextCollectAt)
    gc.collectIncremental(gc.incrementalTimeSliceNanoseconds() / 1'000'000);
  lastFrameMemory = mem;
}

}  // namespace plugin
