// longarm-scenario: plays scenario files (or folders of them) against the game headless and checks
// what it does; the exit status is non-zero when any scenario fails. See docs/scenarios.md.
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenario/ScenarioRunner.h"
#include "app/scenario/StepKinds.h"

// POSIX leaves this declaration to the program; runChild() passes it on so that each child gets
// the same environment.
extern char** environ;

namespace {

using app::scenario::RunSettings;

std::string usage(const char* program) {
  return fmt::format(
      "usage: {} [options] SCENARIO_OR_FOLDER...\n"
      "  --trace FILE     write the trace (JSON lines, docs/trace.md); for folders, a folder of NAME.jsonl\n"
      "  --store DIR      the store folder, kept after the run (default: a fresh one per scenario)\n"
      "  --seed N         seed of the random source (wins over the scenario's own)\n"
      "  --headless       no rendering (the default unless a scenario says \"mode offscreen\")\n"
      "  --offscreen      render into pictures (SDL_VIDEODRIVER=offscreen), for screenshots\n"
      "  --content DIR    the content folder (default: the game's)\n"
      "  --output DIR     where screenshots go (default: the working folder)\n"
      "  --verbose        show the game's log lines as they come\n"
      "  --list-steps     show every step kind\n"
      "  --same-trace FILE  pass only when the game's records equal those of this trace (a replayed recording)\n"
      "  --allow-folder DIR  a scenario's store and content paths may also name DIR (by default they stay\n"
      "                   inside the scenario's folder and the game's content)\n",
      program);
}

struct CommandLine {
  RunSettings settings;
  std::vector<std::string> paths;
  bool listSteps = false;
};

// Reads the arguments from left to right; an option given twice keeps its last value, except
// --allow-folder, which collects them. On failure the result is empty and `error` holds the
// message that main() prints above the usage.
std::optional<CommandLine> parse(int argc, char** argv, std::string& error) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it again
    // as an option or a path. It is taken whatever it looks like, even with a leading dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--trace") {
      if (!value(c.settings.traceFile)) return std::nullopt;
    } else if (a == "--store") {
      if (!value(c.settings.storeDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(c.settings.contentDir)) return std::nullopt;
    } else if (a == "--output") {
      if (!value(c.settings.outputDir)) return std::nullopt;
    } else if (a == "--same-trace") {
      if (!value(c.settings.sameTraceAs)) return std::nullopt;
    } else if (a == "--allow-folder") {
      std::string folder;
      if (!value(folder)) return std::nullopt;
      if (folder.empty()) {
        error = "--allow-folder needs a folder, not an empty text";
        return std::nullopt;
      }
      c.settings.allowedFolders.push_back(folder);
    } else if (a == "--seed") {
      std::string v;
      if (!value(v)) return std::nullopt;
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      // The whole text must be an unsigned 64-bit number: 12x stops before the end, while -1 and
      // an empty text set ec, as does a number that is too large.
      if (ec != std::errc() || p != v.data() + v.size()) {
        error = fmt::format("--seed does not take \"{}\"", v);
        return std::nullopt;
      }
      c.settings.seed = seed;
    } else if (a == "--headless")
      c.settings.mode = app::RunMode::Headless;
    else if (a == "--offscreen")
      c.settings.mode = app::RunMode::Offscreen;
    else if (a == "--verbose")
      c.settings.verbose = true;
    else if (a == "--list-steps")
      c.listSteps = true;
    else if (!a.empty() && a[0] == '-') {
      error = fmt::format("unknown option \"{}\"", a);
      return std::nullopt;
    } else
      c.paths.push_back(a);
  }
  // --list-steps is complete without a scenario; every other call needs at least one path.
  if (c.paths.empty() && !c.listSteps) {
    error = "no scenario given";
    return std::nullopt;
  }
  return c;
}

// Runs one scenario in a process of its own; returns its exit status (or 128 + the signal).
int runChild(const std::string& file, const RunSettings& s, const std::string& traceFile, const std::string& storeDir) {
  // The child is this same program with exactly one scenario file, so its main() takes the
  // one-file branch and plays it there instead of starting a further process.
  std::vector<std::string> args = {"/proc/self/exe", file};
  // Trace and store come from the parameters, not from `s`: there they name the folders for the
  // whole run, here the places of this one scenario.
  if (!traceFile.empty()) args.insert(args.end(), {"--trace", traceFile});
  if (!storeDir.empty()) args.insert(args.end(), {"--store", storeDir});
  if (s.seed) args.insert(args.end(), {"--seed", std::to_string(*s.seed)});
  // An unset mode is left out, so the child can tell "not given" from an explicit --headless.
  if (s.mode) args.push_back(*s.mode == app::RunMode::Offscreen ? "--offscreen" : "--headless");
  if (!s.contentDir.empty()) args.insert(args.end(), {"--content", s.contentDir});
  if (!s.outputDir.empty()) args.insert(args.end(), {"--output", s.outputDir});
  if (s.verbose) args.push_back("--verbose");
  if (!s.sameTraceAs.empty()) args.insert(args.end(), {"--same-trace", s.sameTraceAs});
  for (const std::string& f : s.allowedFolders) args.insert(args.end(), {"--allow-folder", f});
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must not grow or change from here until
  // the spawn. The list has to end with a null pointer.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Empties this process's buffer first, so that lines printed earlier come out before the child's
  // when the output goes to a file or pipe.
  std::fflush(stdout);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
    std::printf("FAIL %s: cannot start a process for it\n", file.c_str());
    return 1;
  }
  int status = 0;
  // A signal can interrupt the wait and make it return -1, so it is asked again until the child's
  // status is in.
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {
    std::printf("FAIL %s: the run crashed (signal %d)\n", file.c_str(), WTERMSIG(status));
    // The sum cannot be 0, so a crash counts as a failure in main(); signal 11, for example, gives
    // 139.
    return 128 + WTERMSIG(status);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The path of `file` below `root`, with a new extension, placed below `into`.
std::string beside(const std::string& into, const std::string& root, const std::string& file, const char* extension) {
  // With root "runs", file "runs/a/b.scenario", into "out" and ".jsonl" the result is
  // out/a/b.jsonl; keeping the subfolder keeps files of the same name in different folders apart.
  std::filesystem::path rel = std::filesystem::relative(file, root);
  // A file outside the root would lead out of `into` through "..", so only its name is used, as it
  // is when no relative path can be formed.
  if (rel.empty() || rel.native().rfind("..", 0) == 0) rel = std::filesystem::path(file).filename();
  // An empty extension removes the old one, which gives a store folder named after the scenario,
  // such as out/a/b.
  rel.replace_extension(extension);
  return (std::filesystem::path(into) / rel).string();
}

}  // namespace

int main(int argc, char** argv) {
  // Help is looked for before parsing, so it is shown even when other arguments are wrong.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::printf("%s", usage(argv[0]).c_str());
      return 0;
    }
  std::string error;
  auto command = parse(argc, argv, error);
  if (!command) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), usage(argv[0]).c_str());
    // Status 2 stands for a call that cannot be carried out, 1 for scenarios that failed.
    return 2;
  }
  if (command->listSteps) {
    for (const auto& kind : app::scenario::StepKinds::standard().all()) std::printf("%s\n", kind.usage.c_str());
    // With paths given as well, the list is printed and the scenarios are still played.
    if (command->paths.empty()) return 0;
  }

  // One file: play it here.
  if (command->paths.size() == 1 && std::filesystem::is_regular_file(command->paths.front())) {
    // Children started by runChild() arrive here too, and their 0 or 1 is what the parent counts.
    // The trace setting is used as a file here, but as a folder in the branch below.
    const auto result = app::scenario::runScenarioFile(command->paths.front(), command->settings);
    std::printf("%s", result.report.c_str());
    return result.passed ? 0 : 1;
  }

  // Several: each in its own process; a folder's traces and stores go one per scenario.
  struct Item {
    // `root` is the folder that beside() measures the file's path from.
    std::string file, root;
  };
  std::vector<Item> items;
  for (const std::string& p : command->paths) {
    if (std::filesystem::is_directory(p)) {
      const auto files = app::scenario::scenarioFiles(p);
      if (files.empty()) {
        // An empty folder ends the run before any scenario starts, so a wrong path cannot pass as
        // "0 failed".
        std::fprintf(stderr, "%s: no *.scenario files in %s\n", argv[0], p.c_str());
        return 2;
      }
      for (const auto& f : files) items.push_back({f, p});
    } else if (std::filesystem::is_regular_file(p)) {
      // With its own folder as root, a single file's trace lands directly in the trace folder.
      items.push_back({p, std::filesystem::path(p).parent_path().string()});
    } else {
      std::fprintf(stderr, "%s: %s is neither a scenario file nor a folder\n", argv[0], p.c_str());
      return 2;
    }
  }
  std::vector<std::string> failed;
  // The scenarios run one after another, and a failure does not stop the ones behind it.
  for (const Item& item : items) {
    const RunSettings& s = command->settings;
    const std::string trace = s.traceFile.empty() ? std::string() : beside(s.traceFile, item.root, item.file, ".jsonl");
    const std::string store = s.storeDir.empty() ? std::string() : beside(s.storeDir, item.root, item.file, "");
    if (runChild(item.file, s, trace, store) != 0) failed.push_back(item.file);
  }
  std::printf("%zu scenario(s): %zu passed, %zu failed\n", items.size(), items.size() - failed.size(), failed.size());
  for (const std::string& f : failed) std::printf("  failed: %s\n", f.c_str());
  return failed.empty() ? 0 : 1;
}
