/*
 * Cuts the argument part of a scenario line into words and turns them into typed values. A cursor,
 * pos_, moves along rest_ while next() resolves quotes and escapes; the typed reads take their
 * word from it and check how it is written. The line is only viewed, never copied whole, so its
 * text must outlive the StepArgs. The first failure is the one error_ keeps, so later ones cannot
 * hide the cause.
 */
#include "app/scenario/StepArgs.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app::scenario {

namespace {

// from_chars stops at the first character it cannot use, so the end pointer is compared too: 12x
// and 1.5 are refused. A value beyond 64 bits is refused through ec.
bool isInteger(std::string_view s) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

std::optional<double> toNumber(std::string_view s) {
  double v = 0.0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

nlohmann::json Word::value() const {
  // Quotes are checked first, so "true" or "12" in quotes stays text.
  if (quoted) return text;
  if (text == "true") return true;
  if (text == "false") return false;
  if (text == "null") return nullptr;
  // Integers are tried before doubles, so 12 stays an integer and 12.0 becomes a double.
  // 9223372036854775808 is too large for 64 bits and falls through to a double.
  if (isInteger(text)) {
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }
  if (auto d = toNumber(text)) return *d;
  return text;
}

void StepArgs::skipSpaces() {
  while (pos_ < rest_.size() && (rest_[pos_] == ' ' || rest_[pos_] == '\t')) ++pos_;
}

bool StepArgs::atEnd() {
  skipSpaces();
  return pos_ >= rest_.size();
}

std::optional<Word> StepArgs::next() {
  skipSpaces();
  if (pos_ >= rest_.size()) return std::nullopt;
  Word w;
  bool inQuote = false;
  while (pos_ < rest_.size()) {
    const char c = rest_[pos_];
    if (!inQuote && (c == ' ' || c == '\t')) break;
    ++pos_;
    if (c == '"') {
      inQuote = !inQuote;
      // Must run before quoted is set, so that only the first quote is noted: name="a b" gives the
      // text name=a b with quotedFrom 5.
      if (!w.quoted) w.quotedFrom = w.text.size();
      w.quoted = true;
      continue;
    }
    // Escapes count only inside quotes. An unknown one keeps its backslash, and a backslash that
    // ends the line is added as it is.
    if (inQuote && c == '\\' && pos_ < rest_.size()) {
      const char e = rest_[pos_++];
      switch (e) {
        case 'n':
          w.text += '\n';
          break;
        case 't':
          w.text += '\t';
          break;
        case '"':
          w.text += '"';
          break;
        case '\\':
          w.text += '\\';
          break;
        default:
          w.text += '\\';
          w.text += e;
      }
      continue;
    }
    w.text += c;
  }
  if (inQuote) {
    fail("a quoted text is not closed (a \" is missing)");
    return std::nullopt;
  }
  return w;
}

std::optional<Word> StepArgs::peek() {
  const std::size_t saved = pos_;
  const std::string savedError = error_;
  auto w = next();
  pos_ = saved;
  // Reading ahead may set an error; putting the old one back means a broken quote is reported only
  // when the word is really taken.
  error_ = savedError;
  return w;
}

bool StepArgs::accept(std::string_view keyword) {
  auto w = peek();
  if (!w || w->quoted || w->text != keyword) return false;
  next();
  return true;
}

std::string StepArgs::rest() {
  skipSpaces();
  std::string_view r = rest_.substr(std::min(pos_, rest_.size()));
  pos_ = rest_.size();
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.remove_suffix(1);
  return std::string(r);
}

std::optional<std::string> StepArgs::text(std::string_view what) {
  auto w = next();
  if (!w) {
    // After a broken quote this message is dropped, because fail() keeps the one next() has set.
    fail(fmt::format("{} is missing", what));
    return std::nullopt;
  }
  return w->text;
}

std::optional<double> StepArgs::number(std::string_view what) {
  auto w = next();
  if (!w) {
    fail(fmt::format("{} is missing", what));
    return std::nullopt;
  }
  auto v = w->quoted ? std::nullopt : toNumber(w->text);
  if (!v) fail(fmt::format("{} must be a number, not \"{}\"", what, w->text));
  return v;
}

std::optional<std::int64_t> StepArgs::integer(std::string_view what) {
  auto w = next();
  if (!w) {
    fail(fmt::format("{} is missing", what));
    return std::nullopt;
  }
  if (w->quoted || !isInteger(w->text)) {
    fail(fmt::format("{} must be a whole number, not \"{}\"", what, w->text));
    return std::nullopt;
  }
  std::int64_t v = 0;
  std::from_chars(w->text.data(), w->text.data() + w->text.size(), v);
  return v;
}

std::optional<double> StepArgs::seconds(std::string_view what, double most) {
  auto w = next();
  if (!w) {
    fail(fmt::format("{} is missing", what));
    return std::nullopt;
  }
  std::string_view t = w->text;
  // A lone "s" keeps its letter and then fails as a number.
  if (!w->quoted && t.size() > 1 && t.back() == 's') t.remove_suffix(1);
  auto v = w->quoted ? std::nullopt : toNumber(t);
  // from_chars also reads inf and nan, and a nan would pass both range checks, hence isfinite.
  if (!v || !std::isfinite(*v) || *v < 0) {
    fail(fmt::format("{} must be a number of seconds of 0 or more, not \"{}\"", what, w->text));
    return std::nullopt;
  }
  if (*v > most) {
    fail(fmt::format("{} is at most {} seconds, not \"{}\"", what, most, w->text));
    return std::nullopt;
  }
  return v;
}

std::optional<std::pair<std::string, Word>> splitAssignment(const Word& word) {
  // Only an '=' written before any quote separates: name="a=b" is name and a=b.
  const std::size_t eq = word.text.find('=');
  if (eq == std::string::npos || eq == 0 || eq >= word.quotedFrom) return std::nullopt;
  Word value;
  value.text = word.text.substr(eq + 1);
  value.quoted = word.quoted;
  // Moves the quote position into the value's own text: for name="a b", 5 - 4 - 1 = 0. It cannot
  // wrap, since eq lies before quotedFrom.
  if (value.quoted) value.quotedFrom = word.quotedFrom - eq - 1;
  return std::make_pair(word.text.substr(0, eq), value);
}

}  // namespace app::scenario
