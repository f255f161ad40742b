/*
 * Joins what the sandboxes share around one clock: the time given to pump goes to the queue, and
 * the log, the overlay countdowns and the wall clock read it from there. Services report through
 * call, callback and warning, which write log records of the matching kind. A width or epoch out
 * of range is reported and the old one stays.
 */
#include "services/core/SandboxContext.h"

#if defined(SERVICES_WITH_ENGINE_LOG)
#include "engine/core/Log.h"
#endif

namespace services {

// Members are built in declaration order: queue before log, whose clock reads it, and log before
// presentation, which keeps a pointer to it.
SandboxContext::SandboxContext()
    : log([this] { return queue.now(); }), presentation(log), wallEpoch(std::chrono::system_clock::now()) {}

// With an epoch of 1000 s and a queue time of 2.5 s this gives 1002.5 s.
std::chrono::system_clock::time_point SandboxContext::wallNow() const {
  return wallEpoch +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(queue.now()));
}

void SandboxContext::configure(const ConfigReader& section) {
  section.readLatency("latencySeconds", latencySeconds);
  double width = presentation.screenWidthPoints();
  section.read("screenWidthPoints", width);
  if (width > 0.0)
    presentation.setScreenWidthPoints(static_cast<float>(width));
  else
    section.error("screenWidthPoints", "must be more than 0");
  if (section.has("wallClockStart")) {
    // The clock counts nanoseconds in 64 bits (up to the year 2262): a start past 2100 would overflow
    // once the run's time and a throttle window are added to it.
    constexpr double kLatestStart = 4102444800.0;  // 2100-01-01 UTC
    double seconds = 0.0;
    section.read("wallClockStart", seconds);
    // The negated range also refuses NaN, for which both comparisons are false.
    if (!(seconds >= 0.0 && seconds <= kLatestStart))
      section.error("wallClockStart", "must be seconds since 1970 from 0 to 4102444800 (the year 2100)");
    else
      wallEpoch = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
  }
}

void SandboxContext::pump(double realNow) {
  queue.pump(realNow);
  presentation.advance(queue.now());
}

void SandboxContext::call(const std::string& service, const std::string& name, nlohmann::json args) {
  log.record(CallKind::Call, service, name, std::move(args));
}

void SandboxContext::callback(const std::string& service, const std::string& name, nlohmann::json args) {
  log.record(CallKind::Callback, service, name, std::move(args));
}

void SandboxContext::warning(const std::string& service, const std::string& message) {
  log.record(CallKind::Warning, service, "warning", {{"message", message}});
#if defined(SERVICES_WITH_ENGINE_LOG)
  engine::log::warning("[" + service + "] " + message);
#endif
}

}  // namespace services
