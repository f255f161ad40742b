#pragma once
// The record of everything the system says to a platform service and everything a service says back.
// The scenario runner attaches a sink to put each record into its trace as it happens.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace services {

enum class CallKind {
  Call,      // the system called the service
  Callback,  // the service called the system back (always from a pump)
  Action,    // a user action on a sandbox advert or dialog (close, click)
  Warning,   // the service noticed a misuse or bad input and went on
};

const char* toString(CallKind kind);

struct CallRecord {
  double time = 0.0;  // real seconds, the time of the last pump when the record was made
  CallKind kind = CallKind::Call;
  std::string service;  // "mediation", "admob", "consent", "analytics", ...
  std::string name;     // the call or callback, e.g. "loadBanner", "bannerLoaded"
  nlohmann::json args = nlohmann::json::object();

  // {"t":..,"kind":"call","service":..,"name":..,"args":{..}}
  nlohmann::json toJson() const;
};

class CallLog {
 public:
  using Sink = std::function<void(const CallRecord&)>;
  using Clock = std::function<double()>;

  explicit CallLog(Clock clock = {}) : clock_(std::move(clock)) {}

  void record(CallKind kind, std::string service, std::string name, nlohmann::json args = nlohmann::json::object());

  const std::vector<CallRecord>& records() const { return records_; }
  // Records of one service and kind, for tests and scenario checks.
  std::vector<CallRecord> find(const std::string& service, CallKind kind) const;
  std::vector<std::string> names(const std::string& service, CallKind kind) const;
  void clear() { records_.clear(); }

  void setSink(Sink sink) { sink_ = std::move(sink); }
  // Keeping every record costs memory in long bot runs; a sink alone is enough there.
  void setKeepRecords(bool keep) { keepRecords_ = keep; }

 private:
  Clock clock_;
  Sink sink_;
  std::vector<CallRecord> records_;
  bool keepRecords_ = true;
};

}  // namespace services
