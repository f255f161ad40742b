/*
 * Turns fetched texts into typed values and stores them in the matching table entries.
 * applyRemoteValues walks the pairs, write() picks the reader for the entry's type, and the two
 * readRemote functions do the parsing. Errors travel upwards as text: a reader gives the reason,
 * write() adds the entry's name, and failed() puts the message in the result along with the count
 * reached so far.
 */
#include "plugin/analytics/RemoteValues.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace plugin {

namespace {

// The result has at most 40 characters: 37 of the text plus three dots.
std::string shortened(const std::string& text) { return text.size() > 40 ? text.substr(0, 37) + "..." : text; }

std::string trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  // The backward search stops at begin, so a text of blanks only gives an empty range and not a
  // reversed one.
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
  return std::string(begin, end);
}

// The unsigned char parameter matters: passing a negative char to tolower is undefined.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Writes the value into the field of the entry's type; false (with `error`) when it does not read
// as that type, and then the entry keeps what it held.
bool write(FirebaseRemoteData& entry, const services::ConfigValue& value, std::string& error) {
  std::string reason;
  // Cases that succeed return directly; a break means that the reader refused the text, and leads
  // to the message below the switch.
  switch (entry.type) {
    case FirebaseRemoteData::DataType::NUMBER: {
      const std::optional<std::int32_t> number = readRemoteNumber(value.asString(), reason);
      if (!number) break;
      entry.DefaultValue_Number = *number;
      return true;
    }
    case FirebaseRemoteData::DataType::STRING:
      entry.DefaultValue_String = value.asString();
      return true;
    case FirebaseRemoteData::DataType::BOOLEAN: {
      const std::optional<bool> truth = readRemoteBoolean(value.asString(), reason);
      if (!truth) break;
      entry.DefaultValue_Boolean = *truth;
      return true;
    }
    case FirebaseRemoteData::DataType::JSON:
      entry.DefaultValue_Json = value.asString();
      return true;
    default:
      error = "remote entry \"" + entry.name + "\" has no known type (" + std::to_string(static_cast<int>(entry.type)) +
              ")";
      return false;
  }
  error = "remote value for \"" + entry.name + "\": " + reason;
  return false;
}

RemoteApplyResult failed(RemoteApplyResult result, std::string error) {
  result.ok = false;
  result.error = std::move(error);
  return result;
}

}  // namespace

std::optional<std::int32_t> readRemoteNumber(const std::string& text, std::string& error) {
  std::string t = trimmed(text);
  // from_chars accepts neither leading blanks nor a plus sign, so both are removed first: " +12.9
  // " is read as 12.9.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The end test refuses trailing characters, as in "12abc", where from_chars alone would succeed
  // with 12. The isfinite test is needed because from_chars also reads "inf" and "nan".
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) {
    error = "\"" + shortened(text) + "\" is not a number";
    return std::nullopt;
  }
  // The range is tested after truncation and before the cast, which would be undefined for a value
  // that does not fit. So 2147483647.9 passes as 2147483647, while 2147483648 is refused.
  const double truncated = std::trunc(value);
  if (truncated < -2147483648.0 || truncated > 2147483647.0) {
    error = "\"" + shortened(text) + "\" does not fit a 32-bit whole number";
    return std::nullopt;
  }
  return static_cast<std::int32_t>(truncated);
}

// The whole text has to match after lowercasing. Blanks are not trimmed here, unlike for numbers,
// so " true" is an error.
std::optional<bool> readRemoteBoolean(const std::string& text, std::string& error) {
  static constexpr std::array<const char*, 6> kTrue{"1", "true", "t", "yes", "y", "on"};
  static constexpr std::array<const char*, 7> kFalse{"0", "false", "f", "no", "n", "off", ""};
  const std::string t = lowered(text);
  if (std::find(kTrue.begin(), kTrue.end(), t) != kTrue.end()) return true;
  if (std::find(kFalse.begin(), kFalse.end(), t) != kFalse.end()) return false;
  error = "\"" + shortened(text) + "\" is not true or false";
  return std::nullopt;
}

RemoteApplyResult applyRemoteValues(RemoteDataList& table, const services::ConfigValues& values,
                                    engine::Object* owner) {
  // Declared outside the try block so that the count of entries written survives an exception.
  RemoteApplyResult result;
  // A subscriber's failure (an operation bound in content, a listener) stops the apply as a bad value
  // does, with its reason.
  try {
    for (const auto& [key, value] : values) {
      if (key.empty()) {
        // A nameless key would be contained in every name and overwrite the whole table.
        engine::log::warning("Remote value with an empty key ignored");
        continue;
      }
      // The length is read again after each entry: a subscriber may add entries.
      for (std::size_t i = 0; i < table.size(); ++i) {
        // Holding a share keeps the entry alive while its subscribers run, even if one of them
        // clears the table.
        const std::shared_ptr<FirebaseRemoteData> entry = table.shared(i);
        if (!entry) continue;
        if (entry->name.empty())
          return failed(result, "remote data entry at position " + std::to_string(i) + " has no name");
        // The entry's name must contain the key, not the reverse: key "Ad" reaches entries "Ad"
        // and "AdLoop", but key "AdLoop" does not reach "Ad". When several keys match one entry,
        // the last one applied wins.
        if (entry->name.find(key) == std::string::npos) continue;
        std::string error;
        if (!write(*entry, value, error)) return failed(result, error);
        // Counts writes, so an entry reached by two keys counts twice. It comes before the event,
        // so a write whose subscriber throws is still included.
        ++result.entriesWritten;
        if (entry->onFetched) entry->onFetched->Invoke(*entry, owner);
      }
    }
  } catch (const std::exception& e) {
    return failed(result, e.what());
  }
  return result;
}

}  // namespace plugin
