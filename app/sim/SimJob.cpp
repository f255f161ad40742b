/*
 * Plays one job of a sweep and stores its result as a JSON file, and reads such a file back. The
 * job's script is generated from the sweep, parsed and run, and a callback during the run turns
 * the trace into figures. The file is written under a temporary name and then renamed. On reading,
 * the script is generated again and its fingerprint compared, so a result counts just for the
 * sweep that made it.
 */
#include "app/sim/SimJob.h"

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/scenario/ScenarioParser.h"
#include "app/scenario/ScenarioRunner.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const JobResult& r) {
  Json j;
  j["job"] = r.job;
  j["variant"] = r.variant;
  j["seed"] = r.seed;
  j["session"] = r.session;
  j["completed"] = r.completed;
  j["failure"] = r.failure;
  j["figures"] = r.figures.toJson();
  return j;
}

// FNV-1a: a fingerprint of the job's session that is the same on every machine.
std::string fingerprint(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  // The unsigned char keeps bytes above 127 from being sign-extended, and the unsigned product
  // wraps at 64 bits by definition.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return fmt::format("{:016x}", h);
}

}  // namespace

std::filesystem::path jobFile(const std::filesystem::path& out, int job) {
  // Padded to six digits, so that names sort in job order: job 42 is 000042.json.
  return out / "jobs" / fmt::format("{:06d}.json", job);
}

bool runJob(const Sweep& sweep, int job, const std::filesystem::path& out, std::string& error) {
  if (job < 0 || job >= sweep.jobCount()) {
    error = fmt::format("job {} is not in the sweep (0 to {})", job, sweep.jobCount() - 1);
    return false;
  }
  JobResult result;
  result.job = job;
  result.variant = sweep.variantOf(job);
  result.seed = sweep.seedOf(job);
  result.session = fingerprint(sweep.sessionScript(job));

  const std::string name = fmt::format("{}#job{}", sweep.name(), job);
  app::scenario::ParseResult parsed = app::scenario::parseScenario(sweep.sessionScript(job), name);
  if (!parsed.scenario) {
    // The sweep was checked when it was read, so this is the simulator's own fault: say so loudly.
    error = fmt::format("{} does not parse:", name);
    for (const std::string& e : parsed.errors) error += "\n  " + e;
    return false;
  }
  app::scenario::RunSettings settings;
  settings.mode = app::RunMode::Headless;
  // Set from inside the callback, so it tells whether the run got as far as handing over its
  // trace.
  bool inspected = false;
  const app::scenario::ScenarioResult played = app::scenario::runScenario(
      *parsed.scenario, settings, [&](const std::vector<Json>& records, const std::vector<std::string>& violations) {
        result.figures = SessionFigures::of(records);
        result.figures.ruleViolations = violations;
        inspected = true;
      });
  // A broken trace rule fails the scenario but the session itself ran to its end: it is a figure.
  result.completed = inspected;
  if (!inspected) result.failure = played.report;

  std::error_code ec;
  const std::filesystem::path file = jobFile(out, job);
  // An error here shows up below, when the file cannot be opened.
  std::filesystem::create_directories(file.parent_path(), ec);
  // The process id keeps two processes on one machine that run the same job from writing into one
  // partial file.
  const std::filesystem::path partial = file.string() + fmt::format(".{}.partial", ::getpid());
  {
    std::ofstream o(partial, std::ios::trunc);
    o << toJson(result).dump() << "\n";
    // Flushed before the check, so that a full disk is noticed while the partial file can still be
    // dropped.
    o.flush();
    if (!o) {
      error = fmt::format("{}: cannot be written", partial.string());
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  // The rename stays within one folder, so a reader finds the old file, the whole new one or none.
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = fmt::format("{}: cannot be written: {}", file.string(), ec.message());
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

std::optional<JobResult> readJob(const Sweep& sweep, const std::filesystem::path& out, int job, std::string& error) {
  const std::filesystem::path file = jobFile(out, job);
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: missing (job {} has not run)", file.string(), job);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const Json j = Json::parse(text.str());
    JobResult r;
    r.job = j.at("job").get<int>();
    r.variant = j.at("variant").get<int>();
    r.seed = j.at("seed").get<std::uint64_t>();
    r.session = j.at("session").get<std::string>();
    r.completed = j.at("completed").get<bool>();
    r.failure = j.at("failure").get<std::string>();
    auto figures = SessionFigures::fromJson(j.at("figures"), error);
    if (!figures) {
      error = fmt::format("{}: {}", file.string(), error);
      return std::nullopt;
    }
    r.figures = *figures;
    // The script's first line holds the sweep's name, its job count and the variant's label, so
    // renaming the sweep or changing its number of sessions makes its earlier files stale too.
    if (r.job != job || r.session != fingerprint(sweep.sessionScript(job))) {
      error = fmt::format("{}: holds another sweep's job (run the sweep again)", file.string());
      return std::nullopt;
    }
    return r;
  } catch (const std::exception& e) {
    error = fmt::format("{}: does not read: {}", file.string(), e.what());
    return std::nullopt;
  }
}

}  // namespace sim
