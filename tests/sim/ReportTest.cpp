// Jobs written and read back, the report they make, and one real session played as a job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/sim/JobPool.h"
#include "app/sim/SimJob.h"
#include "app/sim/SimReport.h"

namespace {

using Json = nlohmann::ordered_json;

std::filesystem::path freshFolder(const std::string& name) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  auto dir = std::filesystem::temp_directory_path() / ("longarm-sim-test-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

sim::Sweep sweepOf(const char* text) {
  std::string error;
  auto sweep = sim::Sweep::parse(Json::parse(text), error);
  EXPECT_TRUE(sweep) << error;
  return *sweep;
}

}  // namespace

TEST(SimReport, TheSameResultsWriteTheSameFilesAndEveryFigureHasItsSpread) {
  // Two cooldowns with two sessions each make four jobs: 0 and 1 are variant 0, 2 and 3 are
  // variant 1.
  const sim::Sweep sweep = sweepOf(R"({"name": "t", "sessions": 2, "remote": {"interstitial_cooldown": [15, 30]}})");
  std::vector<sim::JobResult> results;
  for (int job = 0; job < sweep.jobCount(); ++job) {
    sim::JobResult r;
    r.job = job;
    r.variant = sweep.variantOf(job);
    r.seed = sweep.seedOf(job);
    // Job 3 fails but still gets figures below, which lets the summary show that it leaves out
    // sessions that did not complete.
    r.completed = job != 3;
    if (job == 3) r.failure = "FAIL t#job3:9: wait 600 frames\n  expected: ...";
    r.figures.seconds = 600;
    // Gives 10, 11, 6 and 7 for jobs 0 to 3; the 7 belongs to the failed job and must not reach
    // the averages.
    r.figures.interstitials = 10 - 4 * r.variant + job % 2;
    r.figures.firstFullScreen = 30.0 + job;
    r.figures.fullScreenGaps = {31.5, 47.0};
    r.figures.levels = 12;
    r.figures.revenue = 0.04;
    if (job == 1) r.figures.ruleViolations = {"frame 9 (real 0.15 s): two full-screen adverts at once"};
    results.push_back(r);
  }
  const auto a = freshFolder("a"), b = freshFolder("b");
  // The plotting program does not exist, so the report has to count as written while plotted stays
  // false.
  const sim::ReportOutcome first = sim::writeReport(sweep, results, a, "no-such-gnuplot");
  ASSERT_TRUE(first.written) << first.error;
  EXPECT_FALSE(first.plotted);
  ASSERT_TRUE(sim::writeReport(sweep, results, b, "no-such-gnuplot").written);
  for (const char* f : {"sessions.csv", "summary.csv", "report.md", "plots/plots.gp", "plots/gaps.dat"})
    EXPECT_EQ(contents(a / f), contents(b / f)) << f;

  // Counts become hourly rates: 10 and 11 in 600 s are 60 and 66, with mean 63 and sample
  // deviation 6 / sqrt(2) = 4.243. The median by nearest rank is the lower of the two, 60.
  const std::string summary = contents(a / "summary.csv");
  // Variant 0: 10 and 11 interstitials in 600 s; variant 1 has one completed session, of 6.
  EXPECT_NE(summary.find("0,interstitial_cooldown=15,15,2,2,0,1,63.000,4.243,60.000,60.000,66.000"), std::string::npos)
      << summary;
  // Only job 2 counts here: 6 in 600 s is 36 an hour, with deviation 0. Had job 3 been included,
  // the mean would be 39.
  EXPECT_NE(summary.find("1,interstitial_cooldown=30,30,2,1,0,0,36.000,0.000,36.000,36.000,36.000"), std::string::npos)
      << summary;
  const std::string report = contents(a / "report.md");
  EXPECT_NE(report.find("- job 1 (interstitial_cooldown=15, seed 2): frame 9 (real 0.15 s): two full-screen"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("- job 3 (interstitial_cooldown=30, seed 2): FAIL t#job3:9: wait 600 frames"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("No plots: no-such-gnuplot did not draw them"), std::string::npos) << report;
}

TEST(SimJob, ASessionPlayedAsAJobReadsBackAndAnotherSweepsFileIsRefused) {
  const sim::Sweep sweep =
      sweepOf(R"({"name": "one", "sessions": 1, "minutes": 0.5, "remote": {"interstitial_level": 0}})");
  const auto out = freshFolder("job");
  std::string error;
  ASSERT_TRUE(sim::runJob(sweep, 0, out, error)) << error;
  auto r = sim::readJob(sweep, out, 0, error);
  ASSERT_TRUE(r) << error;
  EXPECT_TRUE(r->completed) << r->failure;
  // Half a minute of play is 30 s; the tolerance leaves room for a few frames.
  EXPECT_NEAR(r->figures.seconds, 30.0, 0.1);
  EXPECT_TRUE(r->figures.ruleViolations.empty()) << r->figures.ruleViolations.front();
  EXPECT_FALSE(std::filesystem::exists(out / "jobs" / "000001.json"));

  // The name and session count match the first sweep on purpose, so the refusal has to come from
  // the other settings.
  const sim::Sweep other = sweepOf(R"({"name": "one", "sessions": 1, "minutes": 0.6})");
  EXPECT_FALSE(sim::readJob(other, out, 0, error));
  EXPECT_NE(error.find("another sweep"), std::string::npos) << error;
  // A job with no result gets a different message from a result that belongs to another sweep.
  EXPECT_FALSE(sim::readJob(sweep, freshFolder("empty"), 0, error));
  EXPECT_NE(error.find("has not run"), std::string::npos) << error;
}

TEST(JobPool, RunsEveryCommandCountsFailuresAndDrawsItsBar) {
  const auto logs = freshFolder("pool");
  std::vector<std::vector<std::string>> commands;
  // With sh -c, the argument after the script becomes $0, so it is both echoed and used as the
  // exit status. It is 1 for i = 2 and 5; with the program that cannot start, that makes the 3
  // failures.
  for (int i = 0; i < 6; ++i) commands.push_back({"/bin/sh", "-c", "echo ran $0; exit $0", std::to_string(i % 3 == 2)});
  commands.push_back({"/no/such/program"});
  sim::PoolOptions options;
  options.workers = 3;
  options.logs = logs;
  EXPECT_EQ(sim::runAll(commands, options), 3);
  // Logs are named by the command's index, and command 4 was given 0.
  EXPECT_EQ(contents(logs / "000004.log"), "ran 0\n");

  EXPECT_EQ(sim::progressLine(0, 200, 0.0, 10), "[..........]   0/200 jobs");
  // 50 jobs in 25 s are 2.0 a second, so the other 150 need 75 s. The bar rounds 2.5 cells down to
  // 2.
  EXPECT_EQ(sim::progressLine(50, 200, 25.0, 10), "[##........]  50/200 jobs  2.0 jobs/s  1m15s left");
  // 4000 s is 1h06m40s, and the seconds are dropped once hours are shown.
  EXPECT_EQ(sim::progressLine(200, 200, 4000.0, 10), "[##########] 200/200 jobs  0.1 jobs/s  1h06m in all");
}
