/*
 * Turns the job results of a sweep into two CSV tables, gnuplot data and script, and a Markdown
 * report. Results are first gathered per variant into spreads, and the summary, the plots and the
 * report draw on those same numbers; the session table reads the results directly. The plots are
 * attempted before the report is written, because its text depends on whether they were drawn. The
 * order of the figure table ties the writers together, as the report and the plot script pick
 * figures by position.
 */
#include "app/sim/SimReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "app/sim/JobPool.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// With 300 seconds shown this makes 61 bins: 60 of five seconds, and one for gaps of 300 and more.
constexpr double kGapBinSeconds = 5.0;
constexpr double kLongestGapShown = 300.0;  // gaps beyond go into the last bin

std::string num(double v, int digits = 3) { return fmt::format("{:.{}f}", v, digits); }

// A value as one CSV cell: texts quoted when they hold a comma, a quote or a line break.
std::string cell(const Json& v) {
  // Numbers and booleans go in as their JSON text, without quotes.
  if (!v.is_string()) return v.dump();
  const std::string s = v.get<std::string>();
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  // A quote inside a quoted cell is doubled: a"b becomes "a""b".
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string cell(const std::string& s) { return cell(Json(s)); }

// The key must be one of the sweep's swept keys, since the lookup on a const object needs it to be
// there; Sweep::parse stores a value under each of them in each variant.
std::string sweptCell(const Variant& v, const std::string& key) {
  const Json& value = v.swept[key];
  // A profile without a name is dumped and wrapped as a text, so that the commas and quotes of its
  // JSON get escaped like those of other texts.
  if (key == "device") return cell(value.contains("name") ? value["name"] : Json(value.dump()));
  return cell(value);
}

// The figures of one session that get a spread, by column name.
struct Figure {
  const char* name;
  const char* title;
  double (*of)(const SessionFigures&);
  int digits = 3;  // after the point, in the files
};
// The order matters beyond this table. The report takes entries 0 to 4 by index, and the plot
// script counts on three data columns per entry in this order, so a new figure belongs at the end,
// and moving one means changing both.
const Figure kFigures[] = {
    {"interstitials_per_hour", "interstitials / hour",
     [](const SessionFigures& f) { return f.perHour(f.interstitials); }},
    {"rewarded_per_hour", "rewarded / hour", [](const SessionFigures& f) { return f.perHour(f.rewarded); }},
    {"app_opens_per_hour", "app-open / hour", [](const SessionFigures& f) { return f.perHour(f.appOpens); }},
    {"levels", "levels", [](const SessionFigures& f) { return static_cast<double>(f.levels); }},
    {"revenue_usd", "revenue (USD)", [](const SessionFigures& f) { return f.revenue; }, 6},
};

// What the results of one variant add up to. The counts cover its sessions; the spreads cover
// completed sessions.
struct VariantFigures {
  int sessions = 0;
  int completed = 0;
  int withoutFullScreen = 0;
  int breakingRules = 0;
  std::vector<Spread> figures;  // as kFigures
  Spread firstFullScreen;
  Spread gaps;
  // The raw gaps are kept beside their spread because the histogram has to bin them.
  std::vector<double> gapValues;
};

// Works in two passes: the first sorts the values of completed sessions by variant and figure, the
// second reduces each list to a spread. Each result's variant must be an index into the sweep's
// variants. A variant without results keeps zero counts and empty spreads.
std::vector<VariantFigures> gather(const Sweep& sweep, const std::vector<JobResult>& results) {
  std::vector<VariantFigures> out(sweep.variants().size());
  // Indexed by variant, then by figure in the order of kFigures, then one value per completed
  // session.
  std::vector<std::vector<std::vector<double>>> values(out.size(),
                                                       std::vector<std::vector<double>>(std::size(kFigures)));
  std::vector<std::vector<double>> firsts(out.size());
  for (const JobResult& r : results) {
    VariantFigures& v = out[r.variant];
    ++v.sessions;
    // A session that broke off is counted but adds no values, as its empty figures would pull the
    // means towards zero.
    if (!r.completed) continue;
    ++v.completed;
    for (std::size_t i = 0; i < std::size(kFigures); ++i) values[r.variant][i].push_back(kFigures[i].of(r.figures));
    // A session without a full-screen advert has no first time to average; it is counted apart
    // instead of entering as zero.
    if (r.figures.firstFullScreen)
      firsts[r.variant].push_back(*r.figures.firstFullScreen);
    else
      ++v.withoutFullScreen;
    if (!r.figures.ruleViolations.empty()) ++v.breakingRules;
    // Gaps are pooled over the variant, so their spread is over gaps and not over sessions: one
    // with four openings adds three values, one with a single opening adds none.
    v.gapValues.insert(v.gapValues.end(), r.figures.fullScreenGaps.begin(), r.figures.fullScreenGaps.end());
  }
  for (std::size_t n = 0; n < out.size(); ++n) {
    for (auto& column : values[n]) out[n].figures.push_back(Spread::of(column));
    out[n].firstFullScreen = Spread::of(firsts[n]);
    out[n].gaps = Spread::of(out[n].gapValues);
  }
  return out;
}

// Writes beside the target and renames, so that a failed write leaves an earlier file as it was.
// The binary mode keeps line ends the same on each platform.
bool writeFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
  const std::filesystem::path partial = file.string() + ".partial";
  {
    std::ofstream o(partial, std::ios::trunc | std::ios::binary);
    o << text;
    o.flush();
    if (!o) {
      error = fmt::format("{}: cannot be written", file.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) error = fmt::format("{}: cannot be written: {}", file.string(), ec.message());
  return !ec;
}

std::string sessionsCsv(const Sweep& sweep, const std::vector<JobResult>& results) {
  std::string s = "job,variant,label,seed";
  for (const std::string& k : sweep.sweptKeys()) s += "," + cell(k);
  s += ",completed,seconds,interstitials,rewarded,app_opens,interstitials_per_hour,rewarded_per_hour,"
       "app_opens_per_hour,first_fullscreen_s,fullscreen_gaps,levels,revenue_usd,rule_violations\n";
  // Sessions that broke off get a row too, with 0 under completed, so the table has one row per
  // result.
  for (const JobResult& r : results) {
    const Variant& v = sweep.variants()[r.variant];
    const SessionFigures& f = r.figures;
    s += fmt::format("{},{},{},{}", r.job, r.variant, cell(v.label), r.seed);
    for (const std::string& k : sweep.sweptKeys()) s += "," + sweptCell(v, k);
    // Must follow the column order of the header above. The first full-screen cell stays empty
    // when there was none, which keeps it apart from an advert at second 0; gaps and broken rules
    // are given as counts.
    s += fmt::format(",{},{},{},{},{},{},{},{},{},{},{},{},{}\n", r.completed ? 1 : 0, num(f.seconds), f.interstitials,
                     f.rewarded, f.appOpens, num(f.perHour(f.interstitials)), num(f.perHour(f.rewarded)),
                     num(f.perHour(f.appOpens)), f.firstFullScreen ? num(*f.firstFullScreen) : "",
                     f.fullScreenGaps.size(), f.levels, fmt::format("{:.6f}", f.revenue), f.ruleViolations.size());
  }
  return s;
}

std::string summaryCsv(const Sweep& sweep, const std::vector<VariantFigures>& figures) {
  std::string s = "variant,label";
  for (const std::string& k : sweep.sweptKeys()) s += "," + cell(k);
  s += ",sessions,completed,sessions_without_fullscreen,sessions_breaking_rules";
  // Appends five column names for one figure. The order of the statistics has to match spreadCells
  // below, since nothing else links a value to its heading.
  auto spreadColumns = [&](const std::string& name) {
    for (const char* stat : {"mean", "sd", "p10", "p50", "p90"}) s += fmt::format(",{}_{}", name, stat);
  };
  for (const Figure& f : kFigures) spreadColumns(f.name);
  spreadColumns("first_fullscreen_s");
  s += ",fullscreen_gaps";
  spreadColumns("fullscreen_gap_s");
  s += "\n";
  auto spreadCells = [&](const Spread& sp, int d = 3) {
    s += fmt::format(",{},{},{},{},{}", num(sp.mean, d), num(sp.sd, d), num(sp.p10, d), num(sp.p50, d), num(sp.p90, d));
  };
  for (std::size_t n = 0; n < figures.size(); ++n) {
    const Variant& v = sweep.variants()[n];
    const VariantFigures& f = figures[n];
    s += fmt::format("{},{}", n, cell(v.label));
    for (const std::string& k : sweep.sweptKeys()) s += "," + sweptCell(v, k);
    s += fmt::format(",{},{},{},{}", f.sessions, f.completed, f.withoutFullScreen, f.breakingRules);
    // Follows the kFigures loop that wrote the header, and takes the digits from there: revenue
    // gets six, the others three.
    for (std::size_t i = 0; i < f.figures.size(); ++i) spreadCells(f.figures[i], kFigures[i].digits);
    spreadCells(f.firstFullScreen);
    // The number of gaps, not of sessions, so a reader can judge how much the gap spread rests on.
    s += fmt::format(",{}", f.gaps.count);
    spreadCells(f.gaps);
    s += "\n";
  }
  return s;
}

// The x axis of the plots: the swept value when exactly one number is swept, else the variant's number.
bool numericAxis(const Sweep& sweep) {
  // With two swept settings no single number stands for a variant, so the plots fall back to
  // variant numbers.
  if (sweep.sweptKeys().size() != 1) return false;
  for (const Variant& v : sweep.variants())
    if (!v.swept[sweep.sweptKeys()[0]].is_number()) return false;
  return true;
}

// Sweeping minutes over 5 and 10 puts the variants at x = 5 and 10; sweeping a text, or two
// settings, puts them at 0, 1, 2 and so on.
std::string xOf(const Sweep& sweep, std::size_t n) {
  return numericAxis(sweep) ? sweep.variants()[n].swept[sweep.sweptKeys()[0]].dump() : fmt::format("{}", n);
}

std::string axisTitle(const Sweep& sweep) {
  if (!numericAxis(sweep)) return "variant";
  // Drops the group before the first dot: "remote.interstitial_cooldown" is titled
  // "interstitial_cooldown". A key without a dot stays whole.
  const std::string& k = sweep.sweptKeys()[0];
  return k.substr(k.find('.') == std::string::npos ? 0 : k.find('.') + 1);
}

// Escapes a text for a double-quoted gnuplot string. An underscore needs two backslashes: the
// string parser takes one away, and the other tells the enhanced text mode to print the underscore
// as it is.
std::string gnuplotText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '_') out += "\\\\";  // not a subscript
    out += c;
  }
  return out;
}

// Writes the plot data and script; returns the script's file name.
bool writePlotFiles(const Sweep& sweep, const std::vector<VariantFigures>& figures, const std::filesystem::path& dir,
                    std::string& error) {
  // One line per variant: x in column 1, then mean, p10 and p90 of each figure. Figure i takes
  // columns 3i+2 to 3i+4, so levels (3) are in 11 to 13 and revenue (4) in 14 to 16; the plot
  // commands below name these columns by number.
  std::string per = "# x  (mean p10 p90) for: interstitials/h, rewarded/h, app-open/h, levels, revenue\n";
  for (std::size_t n = 0; n < figures.size(); ++n) {
    per += xOf(sweep, n);
    for (std::size_t i = 0; i < figures[n].figures.size(); ++i) {
      const Spread& sp = figures[n].figures[i];
      const int d = kFigures[i].digits;
      per += fmt::format(" {} {} {}", num(sp.mean, d), num(sp.p10, d), num(sp.p90, d));
    }
    per += "\n";
  }
  // The extra bin starts at 300 s and takes the gaps beyond the range.
  const int bins = static_cast<int>(kLongestGapShown / kGapBinSeconds) + 1;
  std::string gaps = "# gap from (s), then per variant the share of its gaps in the bin\n";
  for (int b = 0; b < bins; ++b) {
    gaps += num(b * kGapBinSeconds);
    for (const VariantFigures& f : figures) {
      // A gap of 12 s gives 12 / 5 = 2, the bin from 10 to 15; one of 700 s gives 140 and is held
      // at bin 60.
      int in = 0;
      for (double g : f.gapValues)
        if (std::min(bins - 1, static_cast<int>(g / kGapBinSeconds)) == b) ++in;
      // Shares instead of counts let variants with different numbers of gaps be compared. A
      // variant without gaps gets zeros, which also avoids dividing by zero.
      gaps += " " + num(f.gapValues.empty() ? 0.0 : static_cast<double>(in) / f.gapValues.size());
    }
    gaps += "\n";
  }
  std::string xtics;
  // The variants sit at x = 0, 1, 2 here, so the ticks carry their labels, turned to leave room
  // for long ones.
  if (!numericAxis(sweep)) {
    xtics = "set xtics (";
    for (std::size_t n = 0; n < figures.size(); ++n)
      xtics += fmt::format("{}\"{}\" {}", n ? ", " : "", gnuplotText(sweep.variants()[n].label), n);
    xtics += ") rotate by -30\n";
  } else {
    // Ticks go just at the swept values, where there are points to read.
    xtics = "set xtics (";
    for (std::size_t n = 0; n < figures.size(); ++n) xtics += fmt::format("{}{}", n ? ", " : "", xOf(sweep, n));
    xtics += ")\n";
  }
  const std::string x = gnuplotText(axisTitle(sweep));
  std::string gp = "# Drawn by longarm-sim; run `gnuplot plots.gp` in this folder to draw them again.\n";
  gp += "set terminal pngcairo size 900,540 font \"DejaVu Sans,11\"\nset grid\nset key outside right top\n";
  gp += "set offsets graph 0.05, graph 0.05, graph 0.05, 0\n" + xtics;
  // These settings stay in force from one picture to the next within the script, so what a later
  // plot does not want has to be unset or set again before it.
  gp += fmt::format("set xlabel \"{}\"\n", x);
  gp +=
      "set output \"impressions.png\"\nset title \"Full-screen adverts per session-hour (mean, bars 10th-90th "
      "percentile)\"\n";
  gp += "set ylabel \"per hour\"\nset yrange [0:*]\n";
  gp +=
      "plot \"per-variant.dat\" using 1:2:3:4 with yerrorlines lw 2 title \"interstitial\", \\\n"
      "     \"\" using 1:5:6:7 with yerrorlines lw 2 title \"rewarded\", \\\n"
      "     \"\" using 1:8:9:10 with yerrorlines lw 2 title \"app-open\"\n";
  gp += "set output \"revenue.png\"\nset title \"Revenue and levels per session (mean, bars 10th-90th percentile)\"\n";
  // Levels get an axis of their own on the right, as their scale has nothing to do with that of
  // revenue.
  gp += "set ylabel \"USD per session\"\nset y2label \"levels per session\"\nset y2tics\nset y2range [0:*]\n";
  gp +=
      "plot \"per-variant.dat\" using 1:14:15:16 with yerrorlines lw 2 title \"revenue\", \\\n"
      "     \"\" using 1:11:12:13 axes x1y2 with yerrorlines lw 2 title \"levels\"\n";
  // Takes back the second axis and the variant ticks, because the next picture has seconds along
  // x.
  gp += "unset y2label\nunset y2tics\nunset xtics\nset xtics\nset offsets 0, 0, graph 0.05, 0\n";
  gp += fmt::format(
      "set output \"gaps.png\"\nset title \"Gaps between full-screen adverts ({} s bins; the last holds "
      "longer ones)\"\n",
      num(kGapBinSeconds).substr(0, num(kGapBinSeconds).find('.')));
  // The longest gap over all variants, held to the shown range, so that a single very long gap
  // does not stretch the axis.
  double longest = 0;
  for (const VariantFigures& f : figures)
    for (double g : f.gapValues) longest = std::max(longest, std::min(g, kLongestGapShown));
  // Leaves room to the right of the last filled bin: with a longest gap of 42 s this is (8 + 2) *
  // 5 = 50, with no gaps it is 10.
  const double right = (std::floor(longest / kGapBinSeconds) + 2) * kGapBinSeconds;
  gp += fmt::format("set xlabel \"gap (s)\"\nset ylabel \"share of the variant's gaps\"\nset xrange [0:{}]\n", right);
  gp += "set key inside right top\n";
  gp += "plot ";
  // Column 1 holds the start of the bin, so variant n is in column n + 2. The separator ends the
  // line with a backslash, which continues the plot command.
  for (std::size_t n = 0; n < figures.size(); ++n)
    gp += fmt::format("{}\"gaps.dat\" using 1:{} with steps lw 2 title \"{}\"", n ? ", \\\n     " : "", n + 2,
                      gnuplotText(sweep.variants()[n].label));
  gp += "\n";
  // Stops at the first file that fails, so the error names that one; the script comes last, after
  // the data it reads.
  return writeFile(dir / "per-variant.dat", per, error) && writeFile(dir / "gaps.dat", gaps, error) &&
         writeFile(dir / "plots.gp", gp, error);
}

std::string spreadText(const Spread& sp) {
  // Without values the mean would print as 0.0 and look like a measured zero.
  if (sp.count == 0) return "-";
  return fmt::format("{:.1f} ± {:.1f} ({:.1f}-{:.1f})", sp.mean, sp.sd, sp.p10, sp.p90);
}

// Builds the report's text and writes nothing itself. The figures must come from gather over the
// same results, so that the table and the lists of sessions agree.
std::string markdown(const Sweep& sweep, const std::vector<JobResult>& results,
                     const std::vector<VariantFigures>& figures, bool plotted, const std::string& plotNote) {
  std::string s = fmt::format("# Sweep \"{}\"\n\n", sweep.name());
  // The last seed counts from the first: seed 7 with 20 sessions runs from 7 to 26.
  s += fmt::format("{} variants x {} sessions = {} bot sessions, headless at {} frames per second, seeds {} to {}. ",
                   sweep.variants().size(), sweep.sessions(), sweep.jobCount(), sweep.fps(), sweep.seed(),
                   sweep.seed() + sweep.sessions() - 1);
  s += "Every figure is the mean ± standard deviation over a variant's sessions, with the 10th to 90th percentile "
       "in brackets; per hour means per hour of session.\n\n";
  s += "| variant | sessions | interstitials / h | rewarded / h | app-open / h | first full-screen (s) | gap (s) | "
       "levels | revenue (USD) | broke a rule |\n";
  s += "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
  for (std::size_t n = 0; n < figures.size(); ++n) {
    const VariantFigures& f = figures[n];
    // The indexes are positions in kFigures. Revenue has its own format because one decimal, as
    // spreadText gives, would show 0.0123 as 0.0. The sessions cell reads "18 of 20" when two
    // broke off.
    s += fmt::format("| {} | {}{} | {} | {} | {} | {}{} | {} | {} | {:.4f} ± {:.4f} | {} |\n",
                     sweep.variants()[n].label, f.completed,
                     f.completed < f.sessions ? fmt::format(" of {}", f.sessions) : "", spreadText(f.figures[0]),
                     spreadText(f.figures[1]), spreadText(f.figures[2]), spreadText(f.firstFullScreen),
                     f.withoutFullScreen ? fmt::format(" ({} without)", f.withoutFullScreen) : "", spreadText(f.gaps),
                     spreadText(f.figures[3]), f.figures[4].mean, f.figures[4].sd, f.breakingRules);
  }
  s += "\nGaps run from one full-screen advert opening (interstitial, rewarded or app-open, either SDK) to the "
       "next.\n\n";
  if (plotted) {
    s += "![Full-screen adverts per session-hour](plots/impressions.png)\n\n";
    s += "![Gaps between full-screen adverts](plots/gaps.png)\n\n";
    s += "![Revenue and levels per session](plots/revenue.png)\n\n";
  } else {
    s += fmt::format("No plots: {}. Their data and script are in `plots/`.\n\n", plotNote);
  }
  std::string broken;
  std::string stopped;
  for (const JobResult& r : results) {
    if (!r.completed) {
      // A failure may run over several lines; one line keeps the list item whole. Without a line
      // break the full text is taken.
      const std::string first = r.failure.substr(0, r.failure.find('\n'));
      stopped += fmt::format("- job {} ({}, seed {}): {}\n", r.job, sweep.variants()[r.variant].label, r.seed, first);
    }
    // Names the first broken rule and counts the others; three violations end in "(and 2 more)".
    if (!r.figures.ruleViolations.empty())
      broken += fmt::format("- job {} ({}, seed {}): {}{}\n", r.job, sweep.variants()[r.variant].label, r.seed,
                            r.figures.ruleViolations.front(),
                            r.figures.ruleViolations.size() > 1
                                ? fmt::format(" (and {} more)", r.figures.ruleViolations.size() - 1)
                                : "");
  }
  // This section is there even when nothing broke, so that its absence is not taken for a pass;
  // the one on stopped sessions is left out when empty.
  s += "## Sessions that broke a trace rule\n\n" + (broken.empty() ? std::string("None.\n") : broken);
  if (!stopped.empty()) s += "\n## Sessions that stopped before their end\n\n" + stopped;
  s += "\nEach session is one job: `longarm-sim SWEEP --job N --out DIR` plays it again; the per-session figures are "
       "in `sessions.csv`, the spreads in `summary.csv`.\n";
  return s;
}

}  // namespace

// Takes its own copy, because it sorts. An empty list gives a count of 0 and zeros, so readers
// have to look at the count before trusting the rest.
Spread Spread::of(std::vector<double> values) {
  Spread s;
  s.count = static_cast<int>(values.size());
  if (values.empty()) return s;
  // The ranks below need the order; summing in sorted order also makes the mean independent of the
  // order in which the values came.
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  s.mean = sum / values.size();
  double squares = 0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  // The sample deviation, dividing by n - 1: 2 and 4 have mean 3, squares 2 and a deviation of
  // about 1.41. One value alone would divide by zero, so it gets 0.
  s.sd = values.size() > 1 ? std::sqrt(squares / (values.size() - 1)) : 0.0;
  // Nearest rank: the smallest value with at least p of the values at or below it.
  auto rank = [&](double p) {
    // With five values p = 0.1 gives 0.5, rounded up to the 1st; 0.5 gives the 3rd and 0.9 the
    // 5th. The clamp keeps the rank inside the list.
    const auto k = static_cast<std::size_t>(std::ceil(p * values.size()));
    return values[std::clamp<std::size_t>(k, 1, values.size()) - 1];
  };
  s.p10 = rank(0.1);
  s.p50 = rank(0.5);
  s.p90 = rank(0.9);
  return s;
}

// The output is written when `written` is true; missing pictures do not prevent that, they just
// change the report's text and set the note.
ReportOutcome writeReport(const Sweep& sweep, const std::vector<JobResult>& results, const std::filesystem::path& out,
                          const std::string& gnuplot) {
  ReportOutcome o;
  const std::vector<VariantFigures> figures = gather(sweep, results);
  const std::filesystem::path plots = out / "plots";
  std::error_code ec;
  std::filesystem::create_directories(plots, ec);
  // Pictures of an earlier run go first, so that the check after gnuplot cannot take an old file
  // for a new one.
  for (const char* png : {"impressions.png", "gaps.png", "revenue.png"}) std::filesystem::remove(plots / png, ec);
  if (!writeFile(out / "sessions.csv", sessionsCsv(sweep, results), o.error) ||
      !writeFile(out / "summary.csv", summaryCsv(sweep, figures), o.error) ||
      !writePlotFiles(sweep, figures, plots, o.error))
    return o;
  // gnuplot draws in the plots folder (its script names files there).
  const std::string script = std::filesystem::absolute(plots / "plots.gp").string();
  // The folder, the program and the script are passed as the shell's $1 to $3 ("plot" fills $0),
  // so spaces in them need no escaping. The paths are absolute because the shell changes folder
  // first, and exec makes gnuplot's exit status the shell's own.
  const std::vector<std::string> command{
      "/bin/sh", "-c",  "cd \"$1\" && exec \"$2\" \"$3\"", "plot", std::filesystem::absolute(plots).string(),
      gnuplot,   script};
  PoolOptions pool;
  pool.logs = out / "logs" / "plots";
  // Asks for both a clean finish and a picture on disk before the report links to the images.
  if (runAll({command}, pool) == 0 && std::filesystem::exists(plots / "impressions.png")) {
    o.plotted = true;
  } else {
    o.plotNote = fmt::format(
        "{} did not draw them (is it installed? `scripts/setup.sh gnuplot-nox`; its output is in logs/plots/)",
        gnuplot);
  }
  o.written = writeFile(out / "report.md", markdown(sweep, results, figures, o.plotted, o.plotNote), o.error);
  return o;
}

}  // namespace sim
