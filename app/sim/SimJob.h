#pragma once
// One job of a sweep: its bot session played headless in this process, on a fresh store, and its
// figures written to `<out>/jobs/<job>.json` (whole or not at all, so a job killed half-way leaves
// nothing behind that reads as done). Any process on any machine that sees the sweep file and the
// output folder can run any job, in any order; the report reads the files in job order.
#include <filesystem>
#include <optional>
#include <string>

#include "app/sim/SessionFigures.h"
#include "app/sim/Sweep.h"

namespace sim {

struct JobResult {
  int job = 0;
  int variant = 0;
  std::uint64_t seed = 0;
  std::string session;  // a fingerprint of the session played, so that a stale file is told apart
  // The session ran to its end; when not, `failure` says what stopped it and the figures are empty.
  bool completed = false;
  std::string failure;
  SessionFigures figures;
};

std::filesystem::path jobFile(const std::filesystem::path& out, int job);

// Plays the job and writes its file. False with `error` set when the file could not be written; a
// session that broke off is still a result (completed false).
bool runJob(const Sweep& sweep, int job, const std::filesystem::path& out, std::string& error);
// Reads a job's file back; none with `error` when it is missing or does not read.
// A file left by another sweep (a different session script for the job) does not read either.
std::optional<JobResult> readJob(const Sweep& sweep, const std::filesystem::path& out, int job, std::string& error);

}  // namespace sim
