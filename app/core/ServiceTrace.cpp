/*
 * Sets a sink on the call log that turns a service record into an engine trace record as it
 * arrives. The service, name and kind of the record choose the trace kind, and whatever fits no
 * special case is written as sdk with its arguments.
 */
#include "app/core/ServiceTrace.h"

#include "engine/core/Trace.h"
#include "services/core/CallLog.h"

namespace app {

namespace {

// Keeps whole numbers and floating ones apart: 5 gives int and 5.0 gives double. Null, arrays and
// objects fall through to json.
const char* typeOf(const nlohmann::json& value) {
  if (value.is_number_integer()) return "int";
  if (value.is_number_float()) return "double";
  if (value.is_string()) return "string";
  if (value.is_boolean()) return "bool";
  return "json";
}

// Parameters keep the caller's order (the sandbox records them as a list) and their type, which a
// plain JSON number would blur (5 and 5.0).
nlohmann::json typedParameters(const nlohmann::json& parameters) {
  nlohmann::json out = nlohmann::json::array();
  if (!parameters.is_array()) return out;
  for (const nlohmann::json& p : parameters) {
    // A parameter without a value is recorded as null with the type json.
    const nlohmann::json value = p.value("value", nlohmann::json());
    out.push_back({{"name", p.value("name", "")}, {"type", typeOf(value)}, {"value", value}});
  }
  return out;
}

void traceRecord(engine::Trace& trace, const services::CallRecord& r) {
  if (!trace.enabled()) return;
  const bool isCall = r.kind == services::CallKind::Call;
  if (isCall && r.service == "analytics" && r.name == "logEvent") {
    nlohmann::json rec = {{"event", r.args.value("event", "")},
                          {"parameters", typedParameters(r.args.value("parameters", nlohmann::json::array()))}};
    if (r.args.contains("thrown")) rec["thrown"] = r.args["thrown"];
    trace.record("analytics", std::move(rec));
  } else if (isCall && r.service == "attribution") {
    trace.record("attribution", {{"name", r.name}, {"args", r.args}});
  } else if (isCall && r.service == "haptics" && r.name == "pop") {
    trace.record("haptic", {{"name", r.name}});
  } else {
    // Callbacks of analytics, attribution and haptics land here too, since the branches above take
    // calls only.
    trace.record("sdk",
                 {{"service", r.service}, {"name", r.name}, {"type", services::toString(r.kind)}, {"args", r.args}});
  }
}

}  // namespace

void traceServiceCalls(services::CallLog& log, engine::Trace& trace) {
  // The sink holds the trace by reference, so the trace must outlive the log's use of it.
  log.setSink([&trace](const services::CallRecord& r) { traceRecord(trace, r); });
}

}  // namespace app
