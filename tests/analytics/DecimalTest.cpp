/*
 * Checks decimal parsing, addition, comparison and conversion from floats, mostly by writing the
 * result back as text. Comparing text rather than value makes the number of decimal places part of
 * what is checked, so "0.0080" must not come back as "0.008". The two helpers split the work: one
 * turns a refusal into readable text, the other is for inputs that must parse.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "plugin/analytics/Decimal.h"

using plugin::Decimal;

namespace {

// A refused text comes back as "error: " plus the reason, so a failed comparison prints why
// instead of reading an empty optional.
std::string reread(const std::string& text) {
  std::string error;
  const std::optional<Decimal> d = Decimal::parse(text, &error);
  return d ? d->toString() : "error: " + error;
}

// value() throws on a refused text, so use this only for literals that must parse.
Decimal dec(const std::string& text) { return Decimal::parse(text).value(); }

}  // namespace

TEST(Decimal, ReadsOneFixedFormatAndKeepsTheScale) {
  struct Case {
    const char* text;
    const char* written;
  };
  // The two rounding cases both end in a 5 at the 29th place. The first lies midway between 0 and
  // 1 in the 28th place and goes to the even 0; the second lies between 1 and 2 and goes to 2.
  const Case cases[] = {
      {"0", "0"},
      {"0.0080", "0.0080"},
      {"  12 ", "12"},
      {"-0.5", "-0.5"},
      {"+3", "3"},
      {".25", "0.25"},
      {"3.", "3"},
      {"1.5e-3", "0.0015"},
      {"2E2", "200"},
      {"-0", "0"},
      {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
      // Past 28 places the digits are rounded half to even.
      {"0.00000000000000000000000000005", "0.0000000000000000000000000000"},
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
      {"1e-400", "0.0000000000000000000000000000"},
      {"79228162514264337593543950335", "79228162514264337593543950335"},
  };
  for (const Case& c : cases) EXPECT_EQ(reread(c.text), c.written) << c.text;
}

TEST(Decimal, RefusesWhatIsNotOneClearNumber) {
  const char* bad[] = {"",    " ",   "abc",   "1,5", "0x10", "inf",   "nan", "1e",
                       "1e+", "--1", "1.2.3", "1 2", "١٢",   "12abc", "."};
  for (const char* text : bad) EXPECT_FALSE(Decimal::parse(text)) << text;
  std::string error;
  EXPECT_FALSE(Decimal::parse("79228162514264337593543950336", &error)) << "one past the 96-bit coefficient";
  EXPECT_NE(error.find("too large"), std::string::npos);
  EXPECT_FALSE(Decimal::parse("1e999999999999"));
}

TEST(Decimal, LongTextsEndQuickly) {
  EXPECT_EQ(reread("0." + std::string(200000, '0') + "1"), "0.0000000000000000000000000000");
  EXPECT_FALSE(Decimal::parse(std::string(200000, '9')));
  EXPECT_FALSE(Decimal::parse(std::string(200000, '-')));
}

TEST(Decimal, SumsAreExactWhereBinaryFloatsAreNot) {
  EXPECT_EQ(dec("0.1").plus(dec("0.2"))->toString(), "0.3");
  Decimal sum = dec("0");
  for (int i = 0; i < 1000; ++i) sum = *sum.plus(dec("0.001"));
  EXPECT_EQ(sum.toString(), "1.000");
  EXPECT_EQ(dec("0.5").plus(dec("-0.75"))->toString(), "-0.25");
  // Cancelling to zero keeps the one decimal place and leaves no minus sign.
  EXPECT_EQ(dec("-0.5").plus(dec("0.5"))->toString(), "0.0");
  EXPECT_FALSE(dec("79228162514264337593543950335").plus(dec("1"))) << "overflow is reported, not wrapped";
  // A sum needing more than 96 bits with decimals left drops the last place.
  EXPECT_EQ(dec("7922816251426433759354395033.5").plus(dec("0.5"))->toString(), "7922816251426433759354395034");
}

TEST(Decimal, ComparesByValueNotByText) {
  EXPECT_TRUE(dec("0.009999999") < dec("0.01"));
  EXPECT_FALSE(dec("0.0100") < dec("0.01"));
  EXPECT_TRUE(dec("0.0100") == dec("0.01"));
  EXPECT_TRUE(dec("-1") < dec("0.001"));
  EXPECT_TRUE(dec("-2") < dec("-1"));
}

TEST(Decimal, FloatsBecomeTheirSevenSignificantDigits) {
  struct Case {
    float value;
    const char* written;
  };
  const Case cases[] = {
      {4000 / 1000000.0f, "0.004"},
      {1 / 1000000.0f, "0.000001"},
      {0.0f, "0"},
      {1.0f, "1"},
      {12.345678f, "12.34568"},
      {1234567 / 1000000.0f, "1.234567"},
      {-0.25f, "-0.25"},
      {123456789.0f, "123456800"},
      {1e-30f, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decimal::fromFloat(c.value)->toString(), c.written) << c.value;
  EXPECT_FALSE(Decimal::fromFloat(std::numeric_limits<float>::infinity()));
}

TEST(Decimal, TheMachinesLocaleChangesNothing) {
  // A locale with a decimal comma, where one is installed; the C locale otherwise.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the returned text, so it is copied before the locale
  // changes.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(reread("0.012"), "0.012");
  EXPECT_FALSE(Decimal::parse("0,012"));
  EXPECT_DOUBLE_EQ(dec("0.012").toDouble(), 0.012);
  std::setlocale(LC_ALL, saved.c_str());
}
