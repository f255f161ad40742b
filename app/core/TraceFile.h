#pragma once
// Writes an engine trace to a file, one JSON object per line (docs/trace.md). Lines are written as
// they happen and the file is flushed when the writer goes, so a trace read after the run is whole.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Trace;
}

namespace app {

class TraceFile {
 public:
  explicit TraceFile(const std::string& path);
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // From now on every record of `trace` is written here. The writer must outlive the trace's last
  // record or be detached first.
  void attach(engine::Trace& trace);
  void detach();
  void write(const nlohmann::ordered_json& record);
  // Writes out what is buffered; false once any record could not be written (a full disk, a file
  // that takes nothing). The first failure is said on stderr as it happens.
  bool flush();

  // One record as one line: invalid UTF-8 in a text (a log line from anywhere) is replaced, never
  // allowed to end the run.
  static std::string line(const nlohmann::ordered_json& record);

 private:
  std::ofstream out_;
  bool ok_ = false;
  bool lost_ = false;
  std::string path_;
  std::string error_;
  void noteFailure();
  engine::Trace* trace_ = nullptr;
  int sink_ = 0;
};

}  // namespace app
