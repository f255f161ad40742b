#pragma once
// The figures of a sweep, per variant with their spread over its sessions, written in one go into
// the output folder:
//   sessions.csv  one row per session (job order)
//   summary.csv   one row per variant: mean, standard deviation, 10th, 50th and 90th percentile of each figure
//   report.md     the tables, the plots and every session that broke a trace rule
//   plots/        impressions per hour and revenue against the swept value, the gaps between
//                 full-screen adverts as histograms (PNG through gnuplot; the data and the gnuplot
//                 script stay beside them)
// The same results give the same files, byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/SimJob.h"
#include "app/sim/Sweep.h"

namespace sim {

// Spread of one figure over sessions.
struct Spread {
  int count = 0;
  double mean = 0, sd = 0, p10 = 0, p50 = 0, p90 = 0;
  static Spread of(std::vector<double> values);
};

struct ReportOutcome {
  bool written = false;
  std::string error;     // why not
  bool plotted = false;  // gnuplot drew the pictures
  std::string plotNote;  // why not
};

// `results` holds every job of the sweep, in job order.
ReportOutcome writeReport(const Sweep& sweep, const std::vector<JobResult>& results, const std::filesystem::path& out,
                          const std::string& gnuplot = "gnuplot");

}  // namespace sim
