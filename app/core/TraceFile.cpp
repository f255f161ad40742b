/*
 * Opens the output once, then receives records through a sink on one trace at a time and writes
 * each as a line.
 */
#include "app/core/TraceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Trace.h"

namespace app {

TraceFile::TraceFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // An error here is not looked at by itself; it shows when the open below fails.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  ok_ = out_.is_open();
  if (!ok_) error_ = std::strerror(errno);
}

void TraceFile::attach(engine::Trace& trace) {
  // Leaves the former trace first, so its sink cannot go on writing here.
  detach();
  trace_ = &trace;
  sink_ = trace.addSink([this](const nlohmann::ordered_json& record) { write(record); });
}

void TraceFile::detach() {
  if (trace_) trace_->removeSink(sink_);
  trace_ = nullptr;
  out_.flush();
}

void TraceFile::write(const nlohmann::ordered_json& record) {
  if (!ok_) return;
  out_ << line(record) << '\n';
}

std::string TraceFile::line(const nlohmann::ordered_json& record) {
  // The indent of -1 keeps the record on one line.
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app
