/*
 * Turns text into JSON values, and parse failures into messages instead of exceptions. Text first
 * streams through a depth counter that keeps no values, and is parsed for real only when it
 * passes; the stream overload collects its input into a string and takes the same path.
 * readInputFile() just returns a file's bytes, leaving the parsing to its caller. The other
 * functions take finished values, to measure their depth, print them or shorten them for messages.
 */
#include "engine/core/JsonInput.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
  // Stops quietly with tooDeep unchanged: malformed text gets its message from the real parse that
  // follows in parseJsonInput().
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Returning false makes the parser stop at once. With a limit of 2, [[1]] passes and the third
  // bracket of [[[1]]] sets tooDeep.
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
  std::string text;
  try {
    // Read in full because the text is gone through twice, once for depth and once for values.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    // The standard library reports a read error (a folder opened as a file) by throwing.
    error = fmt::format("cannot be read ({})", e.what());
    return std::nullopt;
  }
  return parseJsonInput(std::string_view(text), error, comments);
}

std::optional<std::string> readInputFile(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, since a missing path may set ec as well and would then get the vaguer
  // message.
  if (status.type() == fs::file_type::not_found) {
    error = "does not exist";
    return std::nullopt;
  }
  if (status.type() == fs::file_type::directory) {
    error = "is a folder, not a file";
    return std::nullopt;
  }
  // Only regular files are opened; opening a pipe, for one, could block until something writes to
  // it.
  if (ec || status.type() != fs::file_type::regular) {
    error = ec ? fmt::format("cannot be read ({})", ec.message()) : "is not a regular file";
    return std::nullopt;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = fmt::format("cannot be read ({})", std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread() returns 0 at the end of the file and on an error alike; ferror() tells them apart.
  // errno is saved before fclose() can overwrite it.
  const bool failed = std::ferror(f) != 0;
  const int readErrno = errno;
  std::fclose(f);
  if (failed) {
    error = fmt::format("cannot be read ({})", std::strerror(readErrno));
    return std::nullopt;
  }
  return text;
}

bool nestsDeeperThan(const nlohmann::json& value, int limit) {
  // An explicit stack, so a deep value costs heap memory and not call depth. Levels count as in
  // DepthCheck: with a limit of 1, [1] passes and [[1]] does not.
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 1}};
  while (!todo.empty()) {
    // Copied, not referenced, because pop_back() destroys the entry.
    const auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    if (depth > limit) return true;
    for (const nlohmann::json& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return false;
}

std::string printJson(const nlohmann::json& value) {
  // Prints on one line; invalid UTF-8 is replaced, where the default handler would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describeJson(const nlohmann::json& value) {
  // A few levels and a few dozen elements print in full; past that only the kind and size are told.
  std::size_t elements = 0;
  std::vector<const nlohmann::json*> todo{&value};
  // Stops at 65, enough to know the limit is passed. The value itself counts, so a list of 63
  // numbers still prints in full.
  while (!todo.empty() && elements <= 64) {
    const nlohmann::json* v = todo.back();
    todo.pop_back();
    ++elements;
    if (v->is_structured())
      for (const nlohmann::json& child : *v) todo.push_back(&child);
  }
  // A scalar counts as one element without depth, so what is not an object here is a list.
  if (elements > 64 || nestsDeeperThan(value, 8))
    return value.is_object() ? fmt::format("an object of {} keys", value.size())
                             : fmt::format("a list of {}", value.size());
  std::string s = printJson(value);
  // 61 characters become the first 57 plus three dots, 60 in all.
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace engine
