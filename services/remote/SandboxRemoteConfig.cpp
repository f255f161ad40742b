/*
 * Simulates a remote configuration server whose values pass through three stages: the server's
 * list, the fetched copy awaiting activation, and the active list that callers read. A fetch picks
 * its outcome when called but changes the status and the fetched copy only when the queue delivers
 * it. Activation moves the fetched copy into the active list during the call and delays only its
 * handle. The fetch status, fetch time and throttle end kept from earlier deliveries decide
 * whether a later fetch takes an outcome from the queue.
 */
#include "services/remote/SandboxRemoteConfig.h"

#include <algorithm>

namespace services {

namespace {

constexpr const char* kService = "remoteConfig";

const char* toString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success:
      return "success";
    case LastFetchStatus::Failure:
      return "failure";
    case LastFetchStatus::Pending:
      return "pending";
  }
  return "pending";
}

const char* toString(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid:
      return "invalid";
    case FetchFailureReason::Throttled:
      return "throttled";
    case FetchFailureReason::Error:
      return "error";
  }
  return "error";
}

// Keeps only the texts, for the call record; should a key occur twice, the later entry wins.
nlohmann::json toJson(const ConfigValues& values) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values) json[key] = value.asString();
  return json;
}

}  // namespace

ConfigValues configValuesFromJson(const nlohmann::json& object) {
  ConfigValues values;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // A string is taken without its quotes, which dump() would add; other values become JSON text,
    // so true gives "true" and null gives "null".
    const std::string text = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    values.emplace_back(it.key(), ConfigValue(text, ConfigValueSource::Remote));
  }
  return values;
}

// Accepts a bare result name or an object with details. On failure it returns nullopt and sets the
// error; on success the error is left untouched.
std::optional<FetchOutcome> parseFetchOutcome(const nlohmann::json& json, std::string& error) {
  FetchOutcome outcome;
  const nlohmann::json* result = &json;
  if (json.is_object()) {
    if (!json.contains("result")) {
      error = "a fetch outcome object needs a \"result\"";
      return std::nullopt;
    }
    result = &json.at("result");
  }
  if (*result == "success")
    outcome.result = FetchOutcome::Result::Success;
  else if (*result == "failure")
    outcome.result = FetchOutcome::Result::Failure;
  else if (*result == "pending")
    outcome.result = FetchOutcome::Result::Pending;
  else if (*result == "cancelled")
    outcome.result = FetchOutcome::Result::Cancelled;
  else if (*result == "faulted")
    outcome.result = FetchOutcome::Result::Faulted;
  else {
    // Uses dump() because the result may be of any JSON type here, not only a string.
    error = "unknown fetch outcome " + result->dump() + " (expected success, failure, pending, cancelled or faulted)";
    return std::nullopt;
  }
  // A bare name has no details to read, so "failure" alone keeps the default reason, error.
  if (!json.is_object()) return outcome;
  ConfigErrors errors;
  ConfigReader reader(json, "", errors);
  std::string reason = "error";
  reader.read("reason", reason);
  if (reason == "invalid")
    outcome.reason = FetchFailureReason::Invalid;
  else if (reason == "throttled")
    outcome.reason = FetchFailureReason::Throttled;
  else if (reason == "error")
    outcome.reason = FetchFailureReason::Error;
  else
    errors.push_back("unknown failure reason \"" + reason + "\" (expected invalid, throttled or error)");
  reader.readLatency("throttleSeconds", outcome.throttleSeconds);
  // Added to the wall clock as a count of nanoseconds: a year is far past any real throttle window.
  constexpr double kLongestThrottle = 365.0 * 24 * 3600;
  // A year is about 3.15e16 nanoseconds, far below the 9.2e18 that a signed 64-bit count can hold.
  // A longer window also rejects the outcome, because an error is recorded.
  if (outcome.throttleSeconds > kLongestThrottle) {
    errors.push_back("throttleSeconds: must be from 0 to 31536000 (a year)");
    outcome.throttleSeconds = kLongestThrottle;
  }
  reader.readLatencyOverride("latencySeconds", outcome.latencySeconds);
  if (json.contains("values")) {
    if (json.at("values").is_object())
      outcome.values = configValuesFromJson(json.at("values"));
    else
      errors.push_back("values: expected an object of remote values");
  }
  // One bad detail rejects the whole outcome, and only the first error found is reported.
  if (!errors.empty()) {
    error = errors.front();
    return std::nullopt;
  }
  return outcome;
}

// Configured values fill only the server's list; callers see them after a fetch has delivered and
// been activated.
void SandboxRemoteConfig::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", latency_);
  if (section.has("values")) {
    if (section.json().at("values").is_object())
      server_ = configValuesFromJson(section.json().at("values"));
    else
      section.error("values", "expected an object of remote values");
  }
  section.readOutcomes<FetchOutcome>("fetch", outcomes_, parseFetchOutcome);
}

AsyncPtr<Done> SandboxRemoteConfig::fetch(double cacheExpirationSeconds) {
  context_->call(kService, "fetch", {{"cacheExpirationSeconds", cacheExpirationSeconds}});
  AsyncPtr<Done> task = makeAsync<Done>(context_->queue);
  const auto now = context_->wallNow();
  // The age counts from delivery of the last success: with an expiration of 60 seconds, a fetch 59
  // seconds later is cached and one at 60 is not. A failed or pending fetch in between ends the
  // caching, however young the success is.
  const bool cached = everSucceeded_ && info_.lastFetchStatus == LastFetchStatus::Success &&
                      now - info_.fetchTime < std::chrono::duration<double>(cacheExpirationSeconds);
  const bool throttled = now < info_.throttledEndTime;

  FetchOutcome outcome;
  if (throttled) {
    outcome.result = FetchOutcome::Result::Failure;
    outcome.reason = FetchFailureReason::Throttled;
    // Carries over what is left of the window, so 600 seconds into a window of 3600 this is 3000.
    // With the default of 3600 left in place, each refused fetch would start a full window again.
    outcome.throttleSeconds = std::chrono::duration<double>(info_.throttledEndTime - now).count();
  } else if (!cached) {
    outcome = outcomes_.take();
  }

  // The outcome's own latency goes before the service's. The queued work holds this object by
  // plain pointer, so the object must outlive it; whether the fetch is cached stays as decided at
  // the call.
  context_->queue.post(
      context_->latency(outcome.latencySeconds ? outcome.latencySeconds : latency_), [this, task, outcome, cached] {
        const auto wallNow = context_->wallNow();
        switch (outcome.result) {
          case FetchOutcome::Result::Success:
            if (!cached) {
              // Values carried by an outcome replace the server's list for later fetches as well.
              // The fetched list is a copy, so server values set afterwards do not reach it.
              if (outcome.values) server_ = *outcome.values;
              fetched_ = server_;
              info_.fetchTime = wallNow;
              everSucceeded_ = true;
            }
            info_.lastFetchStatus = LastFetchStatus::Success;
            break;
          case FetchOutcome::Result::Failure:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = outcome.reason;
            // Only a throttled failure moves the end of the window. The cast is needed because the
            // clock counts in whole ticks and the seconds are fractional.
            if (outcome.reason == FetchFailureReason::Throttled)
              info_.throttledEndTime = wallNow + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                     std::chrono::duration<double>(outcome.throttleSeconds));
            break;
          // Only the status stays pending; the handle still completes below.
          case FetchOutcome::Result::Pending:
            info_.lastFetchStatus = LastFetchStatus::Pending;
            break;
          case FetchOutcome::Result::Cancelled:
          case FetchOutcome::Result::Faulted:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            break;
        }
        // Recorded after the state is updated and before the handle settles, so code that runs on
        // the handle's result finds the new status in info().
        context_->callback(kService, "fetchCompleted",
                           {{"status", toString(info_.lastFetchStatus)},
                            {"reason", toString(info_.lastFetchFailureReason)},
                            {"cached", cached},
                            {"task", outcome.result == FetchOutcome::Result::Cancelled ? "cancelled"
                                     : outcome.result == FetchOutcome::Result::Failure ||
                                             outcome.result == FetchOutcome::Result::Faulted
                                         ? "faulted"
                                         : "completed"}});
        if (outcome.result == FetchOutcome::Result::Cancelled)
          task->cancel();
        else if (outcome.result == FetchOutcome::Result::Failure)
          task->fault(std::string("Fetch failed: ") + toString(outcome.reason));
        else if (outcome.result == FetchOutcome::Result::Faulted)
          task->fault("Fetch faulted");
        else
          task->complete(Done{});
      });
  return task;
}

ConfigInfo SandboxRemoteConfig::info() const {
  context_->call(kService, "info", {{"lastFetchStatus", toString(info_.lastFetchStatus)}});
  return info_;
}

AsyncPtr<bool> SandboxRemoteConfig::activate() {
  context_->call(kService, "activate");
  AsyncPtr<bool> task = makeAsync<bool>(context_->queue);
  bool changed = false;
  if (fetched_) {
    // Reports a change whenever a fetched list was waiting, even if its values equal the active
    // ones; a second activation without a new fetch in between gives false.
    changed = true;
    active_ = std::move(*fetched_);
    // Moving the list out leaves the optional engaged, so without this reset the next activation
    // would replace the active values with the moved-from list.
    fetched_.reset();
    // Values set from code may come in any order, while allValues() promises key order.
    std::stable_sort(active_.begin(), active_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  context_->queue.post(context_->latency(latency_), [this, task, changed] {
    context_->callback(kService, "activateCompleted", {{"changed", changed}});
    task->complete(changed);
  });
  return task;
}

// Returns a copy, empty until the first activation that finds fetched values; later activations do
// not alter a list already handed out.
ConfigValues SandboxRemoteConfig::allValues() const {
  context_->call(kService, "allValues", {{"values", toJson(active_)}});
  return active_;
}

}  // namespace services
