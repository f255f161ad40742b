/*
 * Turns the loosely typed argument of a call by name into the parameter type an operation takes.
 * The wrappers built by Operations::add call the matching argTo function and run the method only
 * when it yields a value; otherwise reportBadArgument logs the refusal and its false becomes the
 * result of the call. argToString cannot fail, so text operations have no refusal path.
 */
#include "engine/core/Operations.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
std::string trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  const auto e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

std::optional<int> argToInt(const OpArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) {
    if (!std::isfinite(*f) || std::fabs(*f) > 2147483647.0f) return std::nullopt;
    // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(*f);
  }
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&a)) {
    const std::string t = trim(*s);
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole trimmed text must be consumed: " 42 " gives 42, while "42px" and "3.5" stop early
    // and are refused.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::optional<float> argToFloat(const OpArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* s = std::get_if<std::string>(&a)) {
    const std::string t = trim(*s);
    float v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

// Texts must match exactly, so "True" and "2" are refused although the int 2 counts as true; a
// float gives no value.
std::optional<bool> argToBool(const OpArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* s = std::get_if<std::string>(&a)) {
    const std::string t = trim(*s);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
  }
  return std::nullopt;
}

std::string argToString(const OpArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) return fmt::format("{}", *f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
  return {};
}

bool reportBadArgument(const std::string& op, const OpArg& a, const char* expected) {
  log::error(fmt::format("{}: \"{}\" is not {}; the call is ignored", op, argToString(a), expected));
  return false;
}

}  // namespace engine::detail
