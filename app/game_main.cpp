// The game. With no display it says so and offers the headless and offscreen ways to run.
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::printf("%s", app::usage(argv[0]).c_str());
      return 0;
    }
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), app::usage(argv[0]).c_str());
    return 2;
  }
  app::App game(*options);
  if (!game.launch()) return 1;
  return game.run();
}
