/*
 * Hands each log line to the console and to the attached sinks, through one shared state that
 * holds the sink list and the two console switches. The level functions all end in writeLine,
 * which prints first and then calls the sinks in the order they were added. Both switches touch
 * the console alone, so sinks get the raw text even when nothing is printed.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/ConsoleText.h"

namespace engine {

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

namespace {
struct LogState {
  std::vector<LogSink*> sinks;
  bool console = true;
  bool verbose = false;
};

// Built on first use, so a sink may attach even while other static objects are still being
// constructed.
LogState& state() {
  static LogState s;
  return s;
}

// Asked once, on the first call, and kept for the whole run; anything but stdout counts as stderr.
bool isTerminal(std::FILE* out) {
  static const bool stdoutTerminal = isatty(fileno(stdout)) != 0;
  static const bool stderrTerminal = isatty(fileno(stderr)) != 0;
  return out == stdout ? stdoutTerminal : stderrTerminal;
}

void writeLine(LogLevel level, std::string_view text, bool notice) {
  LogState& s = state();
  // A notice travels at Info level, so the level alone cannot let it through and the flag is
  // needed.
  if (s.console && (s.verbose || notice || level != LogLevel::Info)) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Error ? "ERROR: " : level == LogLevel::Warning ? "WARNING: " : "";
    const std::string shown = consoleText(text, isTerminal(out));
    std::fprintf(out, "%s%s\n", prefix, shown.c_str());
  }
  // Copy: a sink may detach during the write.
  const std::vector<LogSink*> sinks = s.sinks;
  for (LogSink* sink : sinks) sink->write(level, text);
}
}  // namespace

namespace log {
void write(LogLevel level, std::string_view text) { writeLine(level, text, false); }
void info(std::string_view text) { write(LogLevel::Info, text); }
void notice(std::string_view text) { writeLine(LogLevel::Info, text, true); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }
void addSink(LogSink* sink) { state().sinks.push_back(sink); }
// Drops every entry for the sink, so one call undoes repeated adds; an unknown sink changes
// nothing.
void removeSink(LogSink* sink) {
  auto& v = state().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void setConsoleEnabled(bool enabled) { state().console = enabled; }
void setConsoleVerbose(bool verbose) { state().verbose = verbose; }
}  // namespace log

LogCapture::LogCapture() { log::addSink(this); }
LogCapture::~LogCapture() { log::removeSink(this); }
void LogCapture::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
bool LogCapture::containsSubstring(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}
std::size_t LogCapture::count(std::string_view text) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

}  // namespace engine
