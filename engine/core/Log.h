#pragma once
// The one log facility. Lines reach every sink unchanged, rich-text colour markup included;
// sinks are the console, the trace and in-memory captures for tests.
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
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Sinks are not owned; a sink removes itself before it dies.
void addSink(LogSink* sink);
void removeSink(LogSink* sink);
// The console sink is on by default; headless tests turn it off to keep output short.
void setConsoleEnabled(bool enabled);
}  // namespace log

}  // namespace engine
