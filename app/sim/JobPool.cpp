/*
 * Works through a list of commands with a limited number of child processes at once. runAll()
 * fills the free places, waits for whichever child ends first, then fills again; start() launches
 * each child with its output sent to a log. A command that cannot start counts as done and failed,
 * so the loop still reaches its total.
 */
#include "app/sim/JobPool.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

extern char** environ;

namespace sim {

namespace {

std::string duration(double seconds) {
  // Rounds before choosing the unit, so 59.7 shows as 1m00s and not as 60s.
  const long long s = std::llround(std::max(0.0, seconds));
  if (s >= 3600) return fmt::format("{}h{:02d}m", s / 3600, (s / 60) % 60);
  if (s >= 60) return fmt::format("{}m{:02d}s", s / 60, s % 60);
  return fmt::format("{}s", s);
}

// Returns -1 when the child cannot be started. `command` needs at least the program's name, which
// is looked up through argv[0].
pid_t start(const std::vector<std::string>& command, const std::filesystem::path& log) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string target = log.empty() ? std::string("/dev/null") : log.string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open, so that errors go to the same log as the output.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

std::string progressLine(int done, int total, double elapsed, int width) {
  // Rounds down: 37 of 200 at width 30 fills 5 places. `done` must not exceed `total`, or the
  // count of dots turns negative.
  const int filled = total > 0 ? done * width / total : width;
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
  std::string line = fmt::format("{} {:>{}}/{} jobs", bar, done, fmt::format("{}", total).size(), total);
  if (done > 0 && elapsed > 0) {
    const double rate = done / elapsed;
    line += fmt::format("  {:.1f} jobs/s", rate);
    // After 50 of 200 jobs in 25 seconds the rate is 2.0, and the 150 left show as 1m15s.
    line += done < total ? fmt::format("  {} left", duration((total - done) / rate))
                         : fmt::format("  {} in all", duration(elapsed));
  }
  return line;
}

int runAll(const std::vector<std::vector<std::string>>& commands, const PoolOptions& options) {
  const auto began = std::chrono::steady_clock::now();
  const int total = static_cast<int>(commands.size());
  auto draw = [&](int done) {
    if (!options.progress) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Returns to the line's start and clears what a longer earlier line left behind.
    std::fprintf(stderr, "\r%s\033[K", progressLine(done, total, elapsed).c_str());
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
  };
  std::error_code ec;
  if (!options.logs.empty()) std::filesystem::create_directories(options.logs, ec);
  std::map<pid_t, int> running;
  int next = 0, done = 0, failed = 0;
  draw(0);
  while (done < total) {
    // At least one place is kept, since with 0 workers nothing would start and the outer loop
    // would never end.
    while (next < total && static_cast<int>(running.size()) < std::max(1, options.workers)) {
      const auto log = options.logs.empty() ? std::filesystem::path() : options.logs / fmt::format("{:06d}.log", next);
      const pid_t pid = start(commands[next], log);
      if (pid < 0) {
        ++failed;
        ++done;
      } else {
        running[pid] = next;
      }
      ++next;
    }
    // Nothing is running only when the last starts failed; waiting would then find no child.
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) break;  // no child left to wait for
    // The wait accepts any child of this process, so one that was not started here is not counted.
    if (!running.erase(pid)) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    ++done;
    draw(done);
  }
  return failed;
}

}  // namespace sim
