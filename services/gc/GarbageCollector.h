#pragma once
// Control of the garbage collector. C++ has no managed heap, so "collections" hand free memory back
// to the system and the used heap is what the allocator reports in use.

#include <cstdint>

namespace services {

class GarbageCollector {
 public:
  virtual ~GarbageCollector() = default;
  virtual void setAutomaticCollection(bool enabled) = 0;
  virtual bool automaticCollection() const = 0;
  virtual void collect() = 0;
  virtual void collectGeneration0() = 0;
  // Returns true when more work remains after spending at most `nanoseconds`.
  virtual bool collectIncremental(std::uint64_t nanoseconds) = 0;
  virtual std::uint64_t incrementalTimeSliceNanoseconds() const = 0;
  virtual std::int64_t usedHeapSizeBytes() const = 0;
};

}  // namespace services
