#pragma once
// The words of one scenario line after its step keyword, read one at a time by the step's parser.
//
// Words are separated by spaces. "Double quotes" make one word of a text with spaces; inside them
// \" is a quote, \\ a backslash, \n a line break and \t a tab. A word such as name="a b" keeps its
// quoted part. JSON arguments take the rest of the line as it stands.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

namespace app::scenario {

// A value written in a scenario: "text", 12 (integer), 1.5 (number), true/false, null, or a bare word
// (taken as text).
struct Word {
  std::string text;                            // as written, quotes removed and escapes resolved
  bool quoted = false;                         // a "text" rather than a bare word
  std::size_t quotedFrom = std::string::npos;  // where in `text` the first quoted part began

  // The value the word stands for: quoted texts and bare words are strings; numbers keep whether
  // they were written as integers.
  nlohmann::json value() const;
};

// The longest time a scenario step can span: a day of play, so every frame count fits and no
// clock leaves the range it counts in.
inline constexpr double kLongestSeconds = 86400.0;

class StepArgs {
 public:
  explicit StepArgs(std::string_view rest) : rest_(rest) {}

  bool atEnd();
  // The next word, or none at the end of the line. A broken quote sets error().
  std::optional<Word> next();
  std::optional<Word> peek();
  // Takes the next word when it is this bare keyword.
  bool accept(std::string_view keyword);
  // What is left of the line, trimmed.
  std::string rest();

  // Typed reads; each sets error() with a message naming what was expected.
  std::optional<std::string> text(std::string_view what);
  std::optional<double> number(std::string_view what);
  std::optional<std::int64_t> integer(std::string_view what);
  // A number of seconds: "2", "2.5" or "2.5s", from 0 to `most` (a day unless the step says more).
  std::optional<double> seconds(std::string_view what, double most = kLongestSeconds);

  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  void fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

 private:
  void skipSpaces();
  std::string_view rest_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Splits `name=value` (value may be quoted). None when there is no '=' before the value.
std::optional<std::pair<std::string, Word>> splitAssignment(const Word& word);

}  // namespace app::scenario
