// VantleAnalysisManager: the remote configuration fetch and the application of its values.
#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "plugin/analytics/RemoteValues.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/ServiceHub.h"
#include "services/remote/RemoteConfig.h"

namespace plugin {

namespace {

// Date-times in log lines: UTC, one fixed form whatever the machine's locale.
std::string dateTimeText(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, where gmtime would return storage shared with other
  // callers.
  gmtime_r(&seconds, &utc);
  // A four-digit year gives 19 characters, 20 with the terminator, so the buffer has room to
  // spare.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

}  // namespace

// The entry point that scene data can bind by name, through operations().
void VantleAnalysisManager::FetchFireBase() { FetchDataAsync(); }

void VantleAnalysisManager::FetchDataAsync() {
  // The service's calls may throw its ServiceError (as the real one does when it is not ready).
  try {
    // A cache expiration of zero always asks the server.
    const services::AsyncPtr<services::Done> task = hub().remoteConfig().fetch(0.0);
    // The answer arrives after this method has returned, when the component may already be
    // destroyed; the Ref is tested so that a late answer is dropped. FetchComplete writes the
    // table and raises events, hence the main thread.
    task->continueWithOnMainThread(
        [self = engine::Ref<VantleAnalysisManager>(this)](const services::Async<services::Done>& t) {
          if (self) self->FetchComplete(t);
        });
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

// The state of the task only chooses the first log line. What happens next depends on the
// service's own record, lastFetchStatus, so a faulted task does not by itself skip the switch
// below.
void VantleAnalysisManager::FetchComplete(const services::Async<services::Done>& fetchTask) {
  try {
    if (fetchTask.isCancelled())
      engine::log::info("Fetch canceled.");
    else if (fetchTask.isFaulted())
      engine::log::info("Fetch encountered an error.");
    else if (fetchTask.isCompleted())
      engine::log::info("Fetch completed successfully!");

    services::RemoteConfig& remote = hub().remoteConfig();
    const services::ConfigInfo info = remote.info();
    switch (info.lastFetchStatus) {
      case services::LastFetchStatus::Success: {
        const std::string fetchTime = dateTimeText(info.fetchTime);
        // The continuation may run later, so it holds its own copy of the time text and does not
        // touch the component.
        remote.activate()->continueWithOnMainThread([fetchTime](const services::Async<bool>&) {
          engine::log::info(fmt::format("Remote data loaded and ready (last fetch time {0}).", fetchTime));
        });
        // Applied at once: the values read back right after activate() are already the fetched ones.
        OnRemoteDataFetched();
        // Also raised when applying the values failed, because OnRemoteDataFetched catches and
        // logs its own exceptions.
        OnRemoteConfigInitialized.Invoke(&object(), "OnRemoteConfigInitialized");
        break;
      }
      // Nothing is written to the table here, so readers go on with the values it holds, and
      // waiting subscribers are still told. The failure reason affects only the log.
      case services::LastFetchStatus::Failure:
        engine::log::info(AdConstants::Colorize("Firebase Local Json Activated", "Red", true));
        OnRemoteConfigInitialized.Invoke(&object(), "OnRemoteConfigInitialized");
        switch (info.lastFetchFailureReason) {
          case services::FetchFailureReason::Throttled:
            engine::log::info("Fetch throttled until " + dateTimeText(info.throttledEndTime));
            break;
          case services::FetchFailureReason::Error:
            engine::log::info("Fetch failed for unknown reason");
            break;
          case services::FetchFailureReason::Invalid:
            break;
        }
        break;
      // No event is raised in this case.
      case services::LastFetchStatus::Pending:
        engine::log::info("Latest Fetch call still pending.");
        break;
    }
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

// Both ways of failing, a result that is not ok and an exception, end in one text that is logged
// once at the bottom.
void VantleAnalysisManager::OnRemoteDataFetched() {
  std::string failure;
  try {
    const services::ConfigValues values = hub().remoteConfig().allValues();
    const RemoteApplyResult result = applyRemoteValues(remote_Data, values, &object());
    if (!result.ok) {
      failure = result.error;
    } else {
      // Raised only after the whole set was applied. After a partial apply the table can hold some
      // new values without this event having fired.
      shared(engine()).remoteValuesApplied.raise(values);
      engine::log::info(AdConstants::Colorize("Custom Firebase Fetched", "Green", true));
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    engine::log::error(failure);
    engine::log::info(AdConstants::Colorize("Firebase Local Json Activated Reason:" + failure, "Red", true));
  }
}

}  // namespace plugin
