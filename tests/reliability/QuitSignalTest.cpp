// SIGTERM and SIGINT end a run cleanly in the modes without a window, as the player's system or a
// terminal sends them: the run quits at a frame boundary (the quit reaches the trace and commits the
// store) and exits with 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace fs = std::filesystem;

TEST(QuitSignal, TermAndIntQuitCleanlyAndKeepTheProgress) {
  struct Case {
    int signal;
    app::RunMode mode;
  };
  for (const Case& c : {Case{SIGTERM, app::RunMode::Headless}, Case{SIGINT, app::RunMode::Headless},
                        Case{SIGTERM, app::RunMode::Offscreen}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " in a " + engine::toString(c.mode) + " run");
    const fs::path dir = fs::temp_directory_path() / ("longarm-quit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      engine::log::setConsoleEnabled(false);
      app::AppOptions options;
      options.mode = c.mode;
      options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
      options.storeDir = dir.string();
      options.traceFile = (dir / "trace.jsonl").string();
      options.autoplay = true;
      std::string error;
      auto game = app::App::create(options, error);
      if (!game || !game->launch()) _exit(3);
      std::ofstream(dir / "running") << "1";
      const int status = game->run();  // no frame limit: only the signal ends it
      game.reset();
      _exit(status);
    }
    for (int i = 0; i < 600 && !fs::exists(dir / "running"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream trace(dir / "trace.jsonl");
    std::string line, last;
    bool quit = false;
    while (std::getline(trace, line)) {
      quit = quit || (line.find("\"kind\":\"app\"") != std::string::npos &&
                      line.find("\"event\":\"quit\"") != std::string::npos);
      last = line;
    }
    EXPECT_TRUE(quit) << "the quit reaches the trace; last record: " << last;
    engine::Store store((dir / "store.db").string());
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_FALSE(store.inMemoryOnly());
    fs::remove_all(dir);
  }
}
