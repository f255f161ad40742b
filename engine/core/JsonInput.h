#pragma once
// JSON that comes from outside (content, settings, remote values, scenario files) is read through
// here: it is refused when it is not valid JSON or nests deeper than kMaxJsonDepth. The game's own
// documents nest about ten levels; far deeper input is an attack or a mistake, and copying, printing
// or walking such a value recurses once per level.
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; on failure returns nothing and `error` says why ("nests deeper than 64 levels", or
// the parser's message). `comments` allows // and /* */ comments.
std::optional<nlohmann::json> parseJsonInput(std::string_view text, std::string& error, bool comments = false);
std::optional<nlohmann::json> parseJsonInput(std::istream& in, std::string& error, bool comments = false);

// The whole of a file from outside. Nothing, and `error` says why ("is a folder, not a file", "does
// not exist", ...), when the path names anything but a regular file or the file cannot be read.
std::optional<std::string> readInputFile(const std::string& path, std::string& error);

// True when the JSON text opens more than `limit` levels (read as it streams past; the text need not
// be valid JSON after that point).
bool textNestsDeeperThan(std::string_view text, int limit = kMaxJsonDepth);

// True when `value` nests deeper than `limit` levels (counted without recursion).
bool nestsDeeperThan(const nlohmann::json& value, int limit = kMaxJsonDepth);

// The value as JSON text; text that is not UTF-8 prints with U+FFFD in place of the bad bytes instead
// of throwing (texts from outside may hold anything).
std::string printJson(const nlohmann::json& value);

// A value for an error line, at most 60 characters, without printing all of a large or deep value.
std::string describeJson(const nlohmann::json& value);

}  // namespace engine
