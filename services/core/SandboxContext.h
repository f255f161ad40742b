#pragma once
// What every sandbox shares: the main-thread queue its callbacks wait in, the call log, the
// presentation state of its adverts and dialogs, the default latency and the wall clock.
//
// Real time is the time the app gives to `pump`; the wall clock (date-times such as a fetch time)
// is `wallEpoch` plus that real time, so a run with a fixed epoch is reproducible.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/core/CallLog.h"
#include "services/core/ConfigReader.h"
#include "services/core/MainThreadQueue.h"
#include "services/core/Presentation.h"

namespace services {

class SandboxContext {
 public:
  SandboxContext();
  SandboxContext(const SandboxContext&) = delete;
  SandboxContext& operator=(const SandboxContext&) = delete;

  MainThreadQueue queue;
  CallLog log;
  Presentation presentation;

  // Seconds between a call and its callback for services that set none of their own.
  double latencySeconds = 0.5;
  std::chrono::system_clock::time_point wallEpoch;

  std::chrono::system_clock::time_point wallNow() const;
  double now() const { return queue.now(); }
  double latency(const std::optional<double>& serviceLatency) const { return serviceLatency.value_or(latencySeconds); }

  // Reads "latencySeconds", "screenWidthPoints" and "wallClockStart" (seconds since 1970, UTC)
  // of the sandbox section.
  void configure(const ConfigReader& section);

  // One frame's delivery: due callbacks first, then the overlays' countdowns.
  void pump(double realNow);

  void call(const std::string& service, const std::string& name, nlohmann::json args = nlohmann::json::object());
  void callback(const std::string& service, const std::string& name, nlohmann::json args = nlohmann::json::object());
  void warning(const std::string& service, const std::string& message);
};

}  // namespace services
