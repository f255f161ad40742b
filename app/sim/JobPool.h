#pragma once
// Runs commands as child processes, a number at a time, and shows a progress bar on a terminal (jobs
// done, rate, time left). The commands never go through a shell: each is its argument list (the
// program is looked up on PATH when it has no slash).
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct PoolOptions {
  int workers = 1;
  bool progress = false;       // draw the bar (on standard error)
  std::filesystem::path logs;  // each command's output into logs/<index>.log; empty: discarded
};

// Runs every command; returns how many ended with a status other than 0 (or could not start).
int runAll(const std::vector<std::vector<std::string>>& commands, const PoolOptions& options);

// A progress bar as it is drawn: "[#####.....]  37/200 jobs  2.1 jobs/s  1m20s left".
std::string progressLine(int done, int total, double elapsedSeconds, int width = 30);

}  // namespace sim
