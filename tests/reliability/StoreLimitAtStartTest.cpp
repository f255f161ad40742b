// The game started under a file-size limit: its first writes (the store, the trace) fail and are
// retried or reported, and the process goes on instead of being ended by SIGXFSZ.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/core/App.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

TEST(StoreFaults, AFileSizeLimitAtStartIsAFailedWriteNotTheEndOfTheGame) {
  const fs::path dir = fs::temp_directory_path() / ("longarm-fsize-start-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // As a shell with `ulimit -f 0` starts it: the signal's default action, no byte may be written.
    std::signal(SIGXFSZ, SIG_DFL);
    engine::log::setConsoleEnabled(false);
    rlimit limit{0, 0};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    app::AppOptions options;
    options.mode = app::RunMode::Headless;
    options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
    options.storeDir = dir.string();
    options.frames = 60;
    options.autoplay = true;
    std::string error;
    auto game = app::App::create(options, error);
    if (!game || !game->launch()) _exit(3);
    const int status = game->run();
    game.reset();
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::remove_all(dir);
}
