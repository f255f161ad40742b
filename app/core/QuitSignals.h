#pragma once
// SIGTERM and SIGINT end a run cleanly in every mode: the handler only notes the signal, and the frame
// loop quits at the next frame boundary (quitting commits the store). SIGXFSZ is ignored, so a
// file-size limit reaches the store as a failed write it reports instead of ending the process.
namespace app {

// Installs the handlers (again is harmless). Call before the platform starts, so that a window's
// library sees them in place and leaves them.
void installQuitSignals();
// The signal that asked to quit, or 0.
int quitSignal();

}  // namespace app
