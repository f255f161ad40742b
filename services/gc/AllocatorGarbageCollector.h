#pragma once
// The garbage-collector control on top of the C allocator: the used heap is the allocator's own
// count of bytes in use (mallinfo2 on glibc, the sanitizer's count in sanitizer builds); a
// collection trims free memory back to the system.
// This is a real implementation, not a sandbox: it behaves the same in every run mode.

#include "services/core/SandboxContext.h"
#include "services/gc/GarbageCollector.h"

namespace services {

class AllocatorGarbageCollector final : public GarbageCollector {
 public:
  // The call log is optional: heap reads are never recorded (they happen every frame).
  explicit AllocatorGarbageCollector(SandboxContext* context = nullptr) : context_(context) {}

  void setAutomaticCollection(bool enabled) override;
  bool automaticCollection() const override { return automatic_; }
  void collect() override;
  void collectGeneration0() override;
  bool collectIncremental(std::uint64_t nanoseconds) override;
  std::uint64_t incrementalTimeSliceNanoseconds() const override { return 3'000'000; }
  std::int64_t usedHeapSizeBytes() const override;

 private:
  void record(const char* name, nlohmann::json args = nlohmann::json::object()) const;

  SandboxContext* context_;
  bool automatic_ = true;
};

}  // namespace services
