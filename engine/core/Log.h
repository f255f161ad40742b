#pragma once
// The one log facility. Lines reach every sink unchanged, rich-text colour markup included;
// sinks are the trace and in-memory captures for tests. The console is shorter: it shows warnings,
// errors and the notices (what a player or developer running the game wants to see: how it runs,
// the level being played, pictures written), and every line only when verbose; markup becomes
// terminal colour on a terminal and is dropped elsewhere (engine/core/ConsoleText.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* toString(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line in memory; tests read them back.
class LogCapture : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();  // attaches itself
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void write(LogLevel level, std::string_view text) override;
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(std::string_view text) const;  // an exact whole line
  bool containsSubstring(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

namespace log {
void info(std::string_view text);
// An info line that the console shows without verbose; every other sink sees an info line.
void notice(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Sinks are not owned; a sink removes itself before it dies.
void addSink(LogSink* sink);
void removeSink(LogSink* sink);
// The console sink is on by default; headless tests turn it off to keep output short.
void setConsoleEnabled(bool enabled);
// Verbose: the console shows every line, not only warnings, errors and notices.
void setConsoleVerbose(bool verbose);
}  // namespace log

}  // namespace engine
