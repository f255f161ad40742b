/*
 * Stamps each traced event with its kind, both clocks and the frame number, then hands the
 * finished JSON object to the attached sinks in the order they were added.
 */
#include "engine/core/Trace.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

Trace::Trace(const Time& time) : time_(time) {}

void Trace::record(std::string_view kind, nlohmann::json fields) {
  if (sinks_.empty()) return;
  // Ordered so every line starts with the same four keys; the caller's fields follow sorted.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["kind"] = kind;
  out["real"] = time_.realtimeSinceStartup();
  out["game"] = time_.time();
  out["frame"] = time_.frameCount();
  if (fields.is_object()) {
    // A caller's field named like one of the four replaces that value but keeps its place in the
    // line.
    for (auto& [k, v] : fields.items()) out[k] = v;
  }
  // Works on a copy, so a sink may add or remove sinks while it runs; the change counts from the
  // next record.
  const auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(out);
}

int Trace::addSink(Sink sink) {
  sinks_.emplace_back(nextId_, std::move(sink));
  // Ids count up from 1 and are not reused, so an old id can't remove a newer sink.
  return nextId_++;
}

void Trace::removeSink(int id) {
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [&](auto& p) { return p.first == id; }), sinks_.end());
}

}  // namespace engine
