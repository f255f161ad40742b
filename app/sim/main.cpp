// longarm-sim: plays many headless bot sessions from a sweep file (remote values, device profiles,
// session lengths, sandbox fill rates and prices) and reports what each variant does to the adverts
// a player sees, the levels played and the revenue. See docs/liveops.md.
#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/sim/JobPool.h"
#include "app/sim/SimJob.h"
#include "app/sim/SimReport.h"
#include "app/sim/Sweep.h"

namespace {

// Turns a command line into one of five actions on a sweep file: run it all, list its jobs, play
// one job, write the report, or print one job's scenario. parse fills a CommandLine, main reads
// the sweep and switches on the command. A full run hands runAll one command line per job, this
// same program with --job, so results travel through the output folder and not through memory.
// report then reads them back from there, which lets --list, --job and --report do the same work
// in separate steps. Exit code 2 means bad arguments or sweep, 1 a failed job or report.
std::string usage(const char* program) {
  return fmt::format(
      "usage: {0} SWEEP.json [--out DIR] [--workers N] [--progress | --no-progress]\n"
      "       {0} SWEEP.json --list [--out DIR]      one command per job, for GNU parallel or a batch system\n"
      "       {0} SWEEP.json --job N [--out DIR]     play job N and write its figures\n"
      "       {0} SWEEP.json --report [--out DIR]    write the report from the jobs' figures\n"
      "       {0} SWEEP.json --script N              job N's session as a scenario (docs/scenarios.md)\n"
      "  --out DIR      where jobs/, sessions.csv, summary.csv, report.md and plots/ go (default: sim-<sweep file "
      "name>)\n"
      "  --workers N    sessions played at once (default: every core of this machine)\n"
      "  --progress     draw the progress bar even when standard error is not a terminal\n",
      program);
}

enum class Command { Sweep, List, Job, Report, Script };

// out is empty only until parse derives it from the sweep file's name. workers 0 means not given,
// and main then takes the core count; progress left unset lets main ask whether standard error is
// a terminal.
struct CommandLine {
  std::string sweepFile;
  std::filesystem::path out;
  Command command = Command::Sweep;
  int job = 0;
  int workers = 0;
  std::optional<bool> progress;
};

// from_chars stops at the first character it cannot use, so the end pointer must reach the end of
// the text: "12x" is refused, as are "", "+3" and a number too large for int. It does accept a
// minus sign, hence the separate check for negatives.
std::optional<int> wholeNumber(const std::string& text) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

// Each path that returns nullopt sets error first, since main prints it above the usage text. When
// several command options are given, the last one wins, and it also decides the job number if it
// carries one.
std::optional<CommandLine> parse(int argc, char** argv, std::string& error) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return std::nullopt;
      }
      // Advancing i here makes the loop skip the value, so in "--out -x" the "-x" is taken as the
      // folder and not as an unknown option.
      return std::string(argv[++i]);
    };
    auto number = [&]() -> std::optional<int> {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = wholeNumber(*v);
      if (!n) error = fmt::format("{} takes a whole number, not \"{}\"", a, *v);
      return n;
    };
    if (a == "--out") {
      auto v = value();
      if (!v) return std::nullopt;
      c.out = *v;
    } else if (a == "--workers") {
      auto n = number();
      if (!n) return std::nullopt;
      // An explicit 0 becomes 1 here, because 0 in the field already stands for "not given".
      c.workers = std::max(1, *n);
    } else if (a == "--job" || a == "--script") {
      auto n = number();
      if (!n) return std::nullopt;
      c.job = *n;
      c.command = a == "--job" ? Command::Job : Command::Script;
    } else if (a == "--list") {
      c.command = Command::List;
    } else if (a == "--report") {
      c.command = Command::Report;
    } else if (a == "--progress" || a == "--no-progress") {
      c.progress = a == "--progress";
    } else if (!a.empty() && a[0] == '-') {
      error = fmt::format("unknown option {}", a);
      return std::nullopt;
    } else if (c.sweepFile.empty()) {
      c.sweepFile = a;
    } else {
      error = "one sweep file at a time";
      return std::nullopt;
    }
  }
  if (c.sweepFile.empty()) {
    error = "no sweep file";
    return std::nullopt;
  }
  // "runs/cooldown.json" gives "sim-cooldown", relative to the current folder and not beside the
  // sweep file.
  if (c.out.empty()) c.out = "sim-" + std::filesystem::path(c.sweepFile).stem().string();
  return c;
}

// A word the shell reads back as it is.
std::string shellWord(const std::string& s) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped quote
  // and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The link names the running executable even when it was found through PATH, where argv[0] may
// hold just a bare name. Where the link cannot be read, argv[0] is resolved against the current
// folder.
std::string selfPath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::absolute(argv0).string() : self.string();
}

// Paths are made absolute so that the command works from another folder, as a batch system may
// start it. Both --list and the full run build their commands here.
std::vector<std::string> jobCommand(const std::string& self, const CommandLine& c, int job) {
  return {self,    std::filesystem::absolute(c.sweepFile).string(), "--job", std::to_string(job),
          "--out", std::filesystem::absolute(c.out).string()};
}

// Needs figures for every job: one gap returns 1 before writeReport is called, so no report is
// made from part of a sweep. Missing plots are just noted, and broken trace rules are counted
// without changing the exit code, while a session that stopped early makes it 1.
int report(const sim::Sweep& sweep, const CommandLine& c) {
  std::vector<sim::JobResult> results;
  std::vector<std::string> missing;
  for (int job = 0; job < sweep.jobCount(); ++job) {
    std::string error;
    if (auto r = sim::readJob(sweep, c.out, job, error))
      results.push_back(*r);
    else
      missing.push_back(error);
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "longarm-sim: %zu of %d jobs have no figures; the first:\n  %s\n", missing.size(),
                 sweep.jobCount(), missing.front().c_str());
    return 1;
  }
  const sim::ReportOutcome o = sim::writeReport(sweep, results, c.out);
  if (!o.written) {
    std::fprintf(stderr, "longarm-sim: %s\n", o.error.c_str());
    return 1;
  }
  if (!o.plotted) std::fprintf(stderr, "longarm-sim: no plots: %s\n", o.plotNote.c_str());
  int stopped = 0, broken = 0;
  for (const sim::JobResult& r : results) {
    stopped += r.completed ? 0 : 1;
    broken += r.figures.ruleViolations.empty() ? 0 : 1;
  }
  std::printf("%s: %d sessions, %d stopped early, %d broke a trace rule\n", (c.out / "report.md").string().c_str(),
              sweep.jobCount(), stopped, broken);
  return stopped ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto c = parse(argc, argv, error);
  if (!c) {
    std::fprintf(stderr, "longarm-sim: %s\n%s", error.c_str(), usage(argv[0]).c_str());
    return 2;
  }
  auto sweep = sim::Sweep::read(c->sweepFile, error);
  if (!sweep) {
    std::fprintf(stderr, "longarm-sim: %s\n", error.c_str());
    return 2;
  }
  // Just the upper bound needs a check, as wholeNumber has refused negatives. With 3 variants of 4
  // sessions the jobs are 0 to 11, so 12 is turned away.
  if ((c->command == Command::Job || c->command == Command::Script) && c->job >= sweep->jobCount()) {
    std::fprintf(stderr, "longarm-sim: job %d is not in the sweep (it has jobs 0 to %d)\n", c->job,
                 sweep->jobCount() - 1);
    return 2;
  }
  const std::string self = selfPath(argv[0]);
  switch (c->command) {
    case Command::Script:
      std::fputs(sweep->sessionScript(c->job).c_str(), stdout);
      return 0;
    case Command::List:
      for (int job = 0; job < sweep->jobCount(); ++job) {
        std::string line;
        for (const std::string& w : jobCommand(self, *c, job)) line += (line.empty() ? "" : " ") + shellWord(w);
        std::printf("%s\n", line.c_str());
      }
      return 0;
    case Command::Job:
      if (!sim::runJob(*sweep, c->job, c->out, error)) {
        std::fprintf(stderr, "longarm-sim: %s\n", error.c_str());
        return 1;
      }
      return 0;
    case Command::Report:
      return report(*sweep, *c);
    case Command::Sweep:
      break;
  }
  // Every job afresh on this machine, then the report.
  std::error_code ec;
  // Results of an earlier run in the same folder must go first, or report could count them for a
  // job that fails this time. The error_code overloads do not throw on a filesystem error, and a
  // folder that does not exist is no error.
  std::filesystem::remove_all(c->out / "jobs", ec);
  std::filesystem::remove_all(c->out / "logs", ec);
  std::vector<std::vector<std::string>> commands;
  for (int job = 0; job < sweep->jobCount(); ++job) commands.push_back(jobCommand(self, *c, job));
  sim::PoolOptions pool;
  // hardware_concurrency may return 0 when the count is unknown; the inner max keeps at least one
  // worker.
  pool.workers = c->workers > 0 ? c->workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  pool.progress = c->progress.value_or(::isatty(STDERR_FILENO) == 1);
  pool.logs = c->out / "logs";
  std::fprintf(stderr, "longarm-sim: %s: %zu variants x %d sessions on %d workers into %s\n", sweep->name().c_str(),
               sweep->variants().size(), sweep->sessions(), pool.workers, c->out.string().c_str());
  // Failed jobs do not end the run here: report still follows, and its result is the exit code.
  const int failed = sim::runAll(commands, pool);
  if (failed)
    std::fprintf(stderr, "longarm-sim: %d jobs did not run (their logs are in %s)\n", failed,
                 pool.logs.string().c_str());
  return report(*sweep, *c);
}
