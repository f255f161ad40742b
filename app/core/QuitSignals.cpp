/*
 * Keeps the latest quit signal in one volatile sig_atomic_t, a type that a handler may write while
 * ordinary code is being interrupted.
 */
#include "app/core/QuitSignals.h"

#include <csignal>

namespace app {

namespace {
volatile std::sig_atomic_t noted = 0;

extern "C" void noteQuitSignal(int signal) { noted = signal; }
}  // namespace

void installQuitSignals() {
  struct sigaction action {};
  action.sa_handler = noteQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
}

int quitSignal() { return noted; }

}  // namespace app
