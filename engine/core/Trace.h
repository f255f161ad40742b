#pragma once
// Records what the system does to the outside world (log lines, store writes, scene loads, SDK calls...)
// as one JSON object per line. With no sink attached a record costs one branch.
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Time;

class Trace {
 public:
  using Sink = std::function<void(const nlohmann::ordered_json& record)>;

  explicit Trace(const Time& time);
  // Every record gets "kind", "real", "game" and "frame" before the caller's own fields.
  void record(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
  bool enabled() const { return !sinks_.empty(); }
  int addSink(Sink sink);
  void removeSink(int id);

 private:
  const Time& time_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
};

}  // namespace engine
