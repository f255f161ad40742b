/*
 * Stamps each record with the clock's time, hands it to the sink and keeps it for later lookup by
 * service and kind. Sink and storage are independent, so either can be used without the other.
 */
#include "services/core/CallLog.h"

namespace services {

const char* toString(CallKind kind) {
  switch (kind) {
    case CallKind::Call:
      return "call";
    case CallKind::Callback:
      return "callback";
    case CallKind::Action:
      return "action";
    case CallKind::Warning:
      return "warning";
  }
  return "call";
}

nlohmann::json CallRecord::toJson() const {
  return {{"t", time}, {"kind", toString(kind)}, {"service", service}, {"name", name}, {"args", args}};
}

void CallLog::record(CallKind kind, std::string service, std::string name, nlohmann::json args) {
  // Without a clock every record gets time 0.
  CallRecord record{clock_ ? clock_() : 0.0, kind, std::move(service), std::move(name), std::move(args)};
  // The sink must come first, because the push below moves the record's contents away.
  if (sink_) sink_(record);
  if (keepRecords_) records_.push_back(std::move(record));
}

// Returns copies in recording order, so the result stays valid after clear() or further records.
std::vector<CallRecord> CallLog::find(const std::string& service, CallKind kind) const {
  std::vector<CallRecord> found;
  for (const CallRecord& r : records_) {
    if (r.service == service && r.kind == kind) found.push_back(r);
  }
  return found;
}

std::vector<std::string> CallLog::names(const std::string& service, CallKind kind) const {
  std::vector<std::string> found;
  for (const CallRecord& r : records_) {
    if (r.service == service && r.kind == kind) found.push_back(r.name);
  }
  return found;
}

}  // namespace services
