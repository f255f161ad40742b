/*
 * Reads a remote value's stored text as a number or a truth value; text that fits neither reading
 * gives 0 or false instead of an error.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "services/remote/RemoteConfig.h"

namespace services {

double ConfigValue::asDouble() const {
  if (text_.empty()) return 0.0;
  const char* begin = text_.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return 0.0;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Blanks after the number are accepted, other leftovers are not: "1.5 " gives 1.5, while "1.5x",
  // "inf" and "nan" give 0.
  return *end == '\0' && std::isfinite(value) ? value : 0.0;
}

bool ConfigValue::asBool() const {
  std::string lower = text_;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<const char*, 6> kTrue{"1", "true", "t", "yes", "y", "on"};
  return std::any_of(kTrue.begin(), kTrue.end(), [&](const char* t) { return lower == t; });
}

}  // namespace services
