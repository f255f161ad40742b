/*
 * Turns outside text into JSON values under a nesting limit and renders values for output and
 * error lines. Text is read twice: a streaming pass counts levels, and the parse that builds a
 * value runs only when that pass found the text shallow enough. The stream overload gathers its
 * input into a string and joins the same path. Checks on values already in memory keep an explicit
 * work list, so depth costs heap instead of call stack.
 */
#include "engine/core/JsonInput.h"

#include <fmt/format.h>

#include <iterator>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Counts nesting while the text streams past, so a deep document is refused before a value of it
// is ever built.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DepthCheck(int limit) : limit_(limit) {}
  bool tooDeep = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  // Broken text ends the counting pass with tooDeep as it stood; parseJsonInput then parses again
  // and reports the syntax error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Returning false stops the parser at the bracket that crosses the limit: with limit 2, "[[["
  // ends at the third one.
  bool enter() {
    if (++depth_ > limit_) tooDeep = true;
    return !tooDeep;
  }
  bool leave() {
    --depth_;
    return true;
  }
  int limit_;
  int depth_ = 0;
};

}  // namespace

bool textNestsDeeperThan(std::string_view text, int limit) {
  DepthCheck check(limit);
  // Comments allowed: a text with them nests no differently.
  nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, false, true);
  return check.tooDeep;
}

std::optional<nlohmann::json> parseJsonInput(std::string_view text, std::string& error, bool comments) {
  if (textNestsDeeperThan(text)) {
    error = fmt::format("nests deeper than {} levels", kMaxJsonDepth);
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text, nullptr, true, comments);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::optional<nlohmann::json> parseJsonInput(std::istream& in, std::string& error, bool comments) {
  // The extra parentheses around the first iterator keep this line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseJsonInput(std::string_view(text), error, comments);
}

// The outermost list or object is level 1, and plain values add none: limit 1 accepts [1] but
// refuses [[1]].
bool nestsDeeperThan(const nlohmann::json& value, int limit) {
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 1}};
  while (!todo.empty()) {
    const auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    if (depth > limit) return true;
    for (const nlohmann::json& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return false;
}

std::string printJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describeJson(const nlohmann::json& value) {
  // A few levels and a few dozen elements print in full; past that only the kind and size are told.
  std::size_t elements = 0;
  std::vector<const nlohmann::json*> todo{&value};
  // Containers count as elements too, so a list of 63 numbers makes 64 and may print, while one of
  // 64 numbers makes 65 and is only described.
  while (!todo.empty() && elements <= 64) {
    const nlohmann::json* v = todo.back();
    todo.pop_back();
    ++elements;
    if (v->is_structured())
      for (const nlohmann::json& child : *v) todo.push_back(&child);
  }
  if (elements > 64 || nestsDeeperThan(value, 8))
    return value.is_object() ? fmt::format("an object of {} keys", value.size())
                             : fmt::format("a list of {}", value.size());
  std::string s = printJson(value);
  // 57 bytes plus three dots make the promised 60.
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace engine
