/*
 * Appends the records of an engine trace to a file, one JSON text per line. `attach` registers a
 * sink on the trace that hands each record to `write`; `detach` removes it and flushes. The first
 * failed write sets `lost_`, and later records are then dropped.
 */
#include "app/core/TraceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Trace.h"

namespace app {

TraceFile::TraceFile(const std::string& path) : path_(path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Truncated so an earlier run's records do not mix in, and binary so a line ends in a plain
  // newline on Windows too.
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  ok_ = out_.is_open();
  if (!ok_) error_ = std::strerror(errno);
}

void TraceFile::attach(engine::Trace& trace) {
  // One sink at a time: without this, attaching twice would write each record twice.
  detach();
  trace_ = &trace;
  sink_ = trace.addSink([this](const nlohmann::ordered_json& record) { write(record); });
}

void TraceFile::detach() {
  if (trace_) trace_->removeSink(sink_);
  trace_ = nullptr;
  flush();
}

void TraceFile::write(const nlohmann::ordered_json& record) {
  if (!ok_ || lost_) return;
  out_ << line(record) << '\n';
  if (!out_) noteFailure();
}

bool TraceFile::flush() {
  if (ok_ && !lost_) {
    out_.flush();
    if (!out_) noteFailure();
  }
  return !lost_;
}

// Said on stderr, not in the log: the log's lines are records of this very trace.
void TraceFile::noteFailure() {
  lost_ = true;
  error_ = errno ? std::strerror(errno) : "the write failed";
  std::fprintf(stderr, "The trace %s cannot be written (%s): its records from here on are lost\n", path_.c_str(),
               error_.c_str());
}

std::string TraceFile::line(const nlohmann::ordered_json& record) {
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app
