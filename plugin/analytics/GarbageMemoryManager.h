#pragma once
// Takes over the timing of garbage collection: automatic collection off before the first frame,
// then each frame an immediate collection above a high-water mark, or an incremental one once the
// used heap has grown 8 MiB past the size it had after the last collection.
// AdConstants::EnableGC switches automatic collection back on.
#include <cstdint>

#include "engine/core/Component.h"

namespace plugin {

class GarbageMemoryManager : public engine::Component {
 public:
  // The platform services: the collector it drives.
  static void roles(engine::Roles& needs);
  static constexpr std::int64_t kCollectAfterAllocating = 8LL * 1024 * 1024;
  static constexpr std::int64_t kHighWater = 128LL * 1024 * 1024;

  std::int64_t lastFrameMemory = 0;
  std::int64_t nextCollectAt = 0;

  void Start() override;
  void Update() override;
};

}  // namespace plugin
