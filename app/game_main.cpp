// The game. With no display it says so and offers the headless and offscreen ways to run.
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/App.h"

// Exits with 0 after help or version, 2 for arguments that do not parse and 1 when the game cannot
// be created or launched; otherwise `run` gives the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Scanned before parsing, so help and version answer even beside arguments that would not parse;
  // the first of them wins.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::printf("%s", app::usage(argv[0]).c_str());
      return 0;
    } else if (a == "--version") {
      std::printf("longarm %s\n", app::version());
      return 0;
    }
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), app::usage(argv[0]).c_str());
    return 2;
  }
  auto game = app::App::create(*options, error);
  if (!game) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  if (!game->launch()) {
    // An empty start scene stands for the first of the build order, so the message names it by
    // index.
    const char* scene = options->startScene.empty() ? "at build index 0" : options->startScene.c_str();
    if (game->rolesMissing())
      std::fprintf(stderr, "%s: cannot start the scene \"%s\": a component lacks a role (see the log above)\n", argv[0],
                   scene);
    else
      std::fprintf(stderr, "%s: cannot start: no scene \"%s\" (see the log above)\n", argv[0], scene);
    return 1;
  }
  return game->run();
}
