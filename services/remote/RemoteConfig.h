#pragma once
// The remote configuration service: fetch the server's values, activate them, read them all.
// Fetch and activate are asynchronous; their handles deliver on the main thread (see Async.h).

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/core/Async.h"

namespace services {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // nothing fetched yet
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point throttledEndTime{};
  std::chrono::system_clock::time_point fetchTime{};
};

enum class ConfigValueSource { Static, Default, Remote };

// A remote value, kept as the server's text and read as the caller needs it.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ConfigValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& asString() const { return text_; }
  // The number the text spells, or 0 when it spells none.
  double asDouble() const;
  // True for "1", "true", "t", "yes", "y", "on" (any case); false otherwise.
  bool asBool() const;
  ConfigValueSource source() const { return source_; }

 private:
  std::string text_;
  ConfigValueSource source_ = ConfigValueSource::Static;
};

using ConfigValues = std::vector<std::pair<std::string, ConfigValue>>;

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Asks the server unless the last successful fetch is younger than `cacheExpirationSeconds`.
  virtual AsyncPtr<Done> fetch(double cacheExpirationSeconds) = 0;
  virtual ConfigInfo info() const = 0;
  // Makes the fetched values the active ones; the result tells whether anything changed.
  virtual AsyncPtr<bool> activate() = 0;
  // The active values, in key order.
  virtual ConfigValues allValues() const = 0;
};

}  // namespace services
