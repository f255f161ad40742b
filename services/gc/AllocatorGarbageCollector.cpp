#include "services/gc/AllocatorGarbageCollector.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// Part of the sanitizer runtime; g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace services {

void AllocatorGarbageCollector::record(const char* name, nlohmann::json args) const {
  if (context_) context_->call("gc", name, std::move(args));
}

void AllocatorGarbageCollector::setAutomaticCollection(bool enabled) {
  record("setAutomaticCollection", {{"enabled", enabled}});
  automatic_ = enabled;
}

void AllocatorGarbageCollector::collect() {
  record("collect");
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  malloc_trim(0);
#endif
}

void AllocatorGarbageCollector::collectGeneration0() {
  record("collectGeneration0");
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  // Only the top of the heap: the cheap part, like a young-generation pass.
  malloc_trim(64 * 1024);
#endif
}

bool AllocatorGarbageCollector::collectIncremental(std::uint64_t nanoseconds) {
  record("collectIncremental", {{"nanoseconds", nanoseconds}});
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  if (nanoseconds > 0) malloc_trim(64 * 1024);
#endif
  return false;
}

std::int64_t AllocatorGarbageCollector::usedHeapSizeBytes() const {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator replaces the C library's and keeps its own count.
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

}  // namespace services
