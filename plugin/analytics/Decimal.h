#pragma once
// An exact decimal number for money amounts that must add up without binary rounding: a 96-bit
// coefficient and a scale of 0 to 28 decimal places (value = coefficient / 10^scale).
//
// Text form, whatever the machine's locale: optional blanks, an optional sign, digits with an
// optional '.', an optional exponent (e or E, optional sign, digits), optional blanks.
// "12", "-0.5", ".25", "3.", "1.5e-3" read; "1,5", "0x10", "inf", "" do not. Digits beyond 28
// decimal places are rounded half to even; a number too large for 96 bits is an error.
// Written as plain digits with '.' and the number's own scale ("0.0120" stays "0.0120").
#include <optional>
#include <string>
#include <string_view>

namespace plugin {

class Decimal {
 public:
  static constexpr int kMaxScale = 28;

  Decimal() = default;

  // The reading of `text`, or nothing with `error` saying why.
  static std::optional<Decimal> parse(std::string_view text, std::string* error = nullptr);
  // A float as a decimal of at most 7 significant digits, trailing zeros dropped
  // (0.004f reads 0.004, not 0.004000000189989805). Nothing for infinities and NaN.
  static std::optional<Decimal> fromFloat(float value);

  // Exact sums; nothing when the sum does not fit 96 bits.
  std::optional<Decimal> plus(const Decimal& other) const;
  // -1, 0 or 1.
  int compare(const Decimal& other) const;
  bool operator<(const Decimal& other) const { return compare(other) < 0; }
  bool operator==(const Decimal& other) const { return compare(other) == 0; }

  std::string toString() const;
  // The nearest double.
  double toDouble() const;
  int scale() const { return scale_; }

 private:
  // Digits (no sign, no point) with `scale` of them after the point, rounded to fit.
  static std::optional<Decimal> fromDigits(bool negative, std::string digits, long long scale, std::string* error);
  std::string digits() const;

  unsigned __int128 coefficient_ = 0;
  int scale_ = 0;
  bool negative_ = false;
};

}  // namespace plugin
