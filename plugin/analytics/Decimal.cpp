/*
 * Does decimal arithmetic on digit strings and stores only the final result as a 96-bit integer,
 * so intermediate values may be longer than the coefficient allows. Parsing, addition and float
 * conversion all pass through fromDigits, which rounds, checks the limit and drops the sign of
 * zero. Addition and comparison first pad both operands to the larger scale, then work on
 * magnitudes and settle the sign separately. Numbers that do not fit come back as an empty
 * optional.
 */
#include "plugin/analytics/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace plugin {

namespace {

// One past the largest coefficient, 79228162514264337593543950335. A 29-digit string can still
// exceed that, so fromDigits tests the value as well as the length.
constexpr unsigned __int128 kCoefficientLimit = static_cast<unsigned __int128>(1) << 96;
constexpr std::size_t kMaxCoefficientDigits = 29;  // 2^96 - 1 has 29 digits

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// An empty string or one of zeros gives "0", so the result has at least one digit.
std::string stripLeadingZeros(std::string digits) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  digits.erase(0, first);
  return digits;
}

// Adds one to a digit string in place.
void increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Every digit was 9: 999 has become 000 and now turns into 1000. The extra digit is why
  // fromDigits tests the length again after rounding.
  digits.insert(digits.begin(), '1');
}

// Magnitudes as digit strings of equal scale.
int compareMagnitudes(const std::string& a, const std::string& b) {
  // Without leading zeros the longer string is the larger number, and equal lengths compare as
  // text: "0120" beats "99" by 3 digits to 2.
  const std::string x = stripLeadingZeros(a);
  const std::string y = stripLeadingZeros(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
  std::string result;
  int carry = 0;
  // Works from the last digit, and a pending carry keeps the loop going past the longer operand:
  // 95 + 7 pushes 2, 0, 1, which is reversed to 102.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int sum = carry;
    if (i < a.size()) sum += a[a.size() - 1 - i] - '0';
    if (i < b.size()) sum += b[b.size() - 1 - i] - '0';
    result.push_back(static_cast<char>('0' + sum % 10));
    carry = sum / 10;
  }
  std::reverse(result.begin(), result.end());
  return result;
}

// a - b for magnitudes with a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
  std::string result;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0 ? 1 : 0;
    // Adding 10 brings a negative digit back into range: in 52 - 7, 2 - 7 = -5 gives 5 and a
    // borrow, then 5 - 1 = 4, so the result is 45.
    result.push_back(static_cast<char>('0' + (d + 10) % 10));
  }
  std::reverse(result.begin(), result.end());
  return stripLeadingZeros(result);
}

}  // namespace

std::string Decimal::digits() const {
  if (coefficient_ == 0) return "0";
  std::string s;
  for (unsigned __int128 c = coefficient_; c != 0; c /= 10)
    s.push_back(static_cast<char>('0' + static_cast<int>(c % 10)));
  std::reverse(s.begin(), s.end());
  return s;
}

std::optional<Decimal> Decimal::fromDigits(bool negative, std::string digits, long long scale, std::string* error) {
  digits = stripLeadingZeros(std::move(digits));
  if (digits == "0") {
    Decimal zero;
    // Zero keeps its places within the allowed range, so "0.00" is still written as "0.00".
    zero.scale_ = static_cast<int>(std::clamp<long long>(scale, 0, kMaxScale));
    return zero;
  }
  if (scale < 0) {
    // A negative scale stands for trailing zeros: "12" with scale -3 becomes "12000" at scale 0.
    // The length is tested before appending, so a huge exponent never builds a huge string.
    if (static_cast<long long>(digits.size()) - scale > static_cast<long long>(kMaxCoefficientDigits)) {
      setError(error, "the number is too large for a decimal");
      return std::nullopt;
    }
    digits.append(static_cast<std::size_t>(-scale), '0');
    scale = 0;
  }
  // Digits that must go: those past 28 places, then as many as keep the coefficient within 29 digits.
  long long drop = std::max<long long>(0, scale - kMaxScale);
  // Only places after the point may be dropped, hence the cap at scale: 31 digits at scale 5 lose
  // 2 and become 29 digits at scale 3.
  const long long length = static_cast<long long>(digits.size());
  if (length - drop > static_cast<long long>(kMaxCoefficientDigits))
    drop = std::min(scale, length - static_cast<long long>(kMaxCoefficientDigits));
  // The value is below a tenth of the last place, so it rounds to zero. For 5e-30 the scale is 30,
  // drop is 2 and length is 1.
  if (drop > length) {
    Decimal zero;
    zero.scale_ = kMaxScale;
    return zero;
  }
  if (drop > 0) {
    const std::size_t keep = static_cast<std::size_t>(length - drop);
    const char first = digits[keep];
    // True when anything but zeros follows the first dropped digit, which means the rest is more
    // than an exact half. Dropping one digit turns 25 into 2 and 35 into 4, while dropping two
    // turns 251 into 3.
    const bool sticky = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    std::string kept = digits.substr(0, keep);
    const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    if (first > '5' || (first == '5' && (sticky || lastOdd))) {
      if (kept.empty()) kept = "0";
      increment(kept);
    }
    if (kept.empty()) kept = "0";
    digits = std::move(kept);
    scale -= drop;
  }
  // At scale 0 there are no places left to give up. What passes has at most 30 digits, 29 and a
  // rounding carry, so the 128-bit sum below cannot overflow.
  if (digits.size() > kMaxCoefficientDigits && scale == 0) {
    setError(error, "the number is too large for a decimal");
    return std::nullopt;
  }
  unsigned __int128 coefficient = 0;
  for (char c : digits) coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
  if (coefficient >= kCoefficientLimit) {
    if (scale > 0) {
      // One more digit must go (rounding carried past the limit, or 29 digits above 2^96).
      std::string shorter = digits;
      const char last = shorter.back();
      shorter.pop_back();
      const bool lastOdd = !shorter.empty() && ((shorter.back() - '0') % 2 == 1);
      if (last > '5' || (last == '5' && lastOdd)) increment(shorter);
      return fromDigits(negative, shorter, scale - 1, error);
    }
    setError(error, "the number is too large for a decimal");
    return std::nullopt;
  }
  Decimal d;
  d.coefficient_ = coefficient;
  d.scale_ = static_cast<int>(scale);
  // Zero never carries a sign, which lets compare decide on differing signs alone.
  d.negative_ = negative && coefficient != 0;
  return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, std::string* error) {
  std::size_t i = 0, end = text.size();
  while (i < end && isBlank(text[i])) ++i;
  while (end > i && isBlank(text[end - 1])) --end;
  const auto bad = [&]() -> std::optional<Decimal> {
    setError(error,
             "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "..." : "") + "\" is not a decimal number");
    return std::nullopt;
  };
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  std::size_t fraction = 0;
  while (i < end && isDigit(text[i])) digits.push_back(text[i++]);
  if (i < end && text[i] == '.') {
    ++i;
    while (i < end && isDigit(text[i])) {
      digits.push_back(text[i++]);
      ++fraction;
    }
  }
  // Empty text, a lone sign and a lone point all end here.
  if (digits.empty()) return bad();
  long long exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= end || !isDigit(text[i])) return bad();
    while (i < end && isDigit(text[i])) {
      // Capped so that a long run of exponent digits cannot overflow, while the digits are still
      // consumed and checked.
      exponent = std::min<long long>(exponent * 10 + (text[i++] - '0'), 1'000'000'000);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != end) return bad();
  // "1.5e-3" arrives as digits 15 with scale 1 + 3 = 4, which is 0.0015.
  return fromDigits(negative, std::move(digits), static_cast<long long>(fraction) - exponent, error);
}

std::optional<Decimal> Decimal::fromFloat(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[32];
  // One digit before the point and six after it make the 7 significant digits. 0.004f becomes
  // 4.000000e-03, is parsed as 4000000 at scale 9, and the loop below reduces it to 4 at scale 3.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  if (result.ec != std::errc()) return std::nullopt;
  std::optional<Decimal> d = parse(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  // Finite floats too large for 96 bits, from about 7.9e28 up, also give nothing.
  if (!d) return std::nullopt;
  while (d->scale_ > 0 && d->coefficient_ % 10 == 0) {
    d->coefficient_ /= 10;
    --d->scale_;
  }
  if (d->coefficient_ == 0) d->scale_ = 0;
  return d;
}

std::optional<Decimal> Decimal::plus(const Decimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  // Zeros appended to the shorter scale line up the places: 1.5 + 0.25 adds 150 and 25, giving 175
  // at scale 2.
  const std::string a = digits() + std::string(static_cast<std::size_t>(scale - scale_), '0');
  const std::string b = other.digits() + std::string(static_cast<std::size_t>(scale - other.scale_), '0');
  if (negative_ == other.negative_) return fromDigits(negative_, addMagnitudes(a, b), scale, nullptr);
  const int c = compareMagnitudes(a, b);
  if (c == 0) return fromDigits(false, "0", scale, nullptr);
  // With opposite signs the smaller magnitude is taken from the larger, as subtractMagnitudes
  // requires, and the larger one gives the sign.
  return c > 0 ? fromDigits(negative_, subtractMagnitudes(a, b), scale, nullptr)
               : fromDigits(other.negative_, subtractMagnitudes(b, a), scale, nullptr);
}

int Decimal::compare(const Decimal& other) const {
  if (negative_ != other.negative_) return negative_ ? -1 : 1;
  const int scale = std::max(scale_, other.scale_);
  const std::string a = digits() + std::string(static_cast<std::size_t>(scale - scale_), '0');
  const std::string b = other.digits() + std::string(static_cast<std::size_t>(scale - other.scale_), '0');
  const int c = compareMagnitudes(a, b);
  // Between two negative numbers the one with the larger magnitude is the smaller.
  return negative_ ? -c : c;
}

std::string Decimal::toString() const {
  std::string s = digits();
  if (scale_ > 0) {
    // Guarantees a digit before the point: coefficient 5 at scale 3 is padded to 0005 and becomes
    // 0.005.
    if (s.size() <= static_cast<std::size_t>(scale_)) s.insert(0, static_cast<std::size_t>(scale_) + 1 - s.size(), '0');
    s.insert(s.size() - static_cast<std::size_t>(scale_), ".");
  }
  if (negative_) s.insert(0, "-");
  return s;
}

double Decimal::toDouble() const {
  // Reading the text rounds once, to the nearest double; dividing the coefficient by a power of
  // ten in floating point could round more than once.
  const std::string s = toString();
  double value = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

}  // namespace plugin
