// Fuzz target: remote values applied to a table of every entry type. The input is split into
// (key, value) pairs at newlines and tabs ("key\tvalue\n..."). Either everything applies, or the
// application stops at one entry, which keeps exactly what it held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "plugin/analytics/RemoteValues.h"

namespace {

plugin::RemoteDataList makeTable() {
  using T = plugin::FirebaseRemoteData::DataType;
  plugin::RemoteDataList table;
  const std::pair<const char*, T> entries[] = {{"interstitial_after_level", T::BOOLEAN},
                                               {"banner_enabled", T::BOOLEAN},
                                               {"app_open", T::BOOLEAN},
                                               {"interstitial_level", T::NUMBER},
                                               {"loop_no", T::NUMBER},
                                               {"banner_loop", T::NUMBER},
                                               {"rewarded_skip", T::BOOLEAN},
                                               {"interstitial_cooldown", T::NUMBER},
                                               {"Device_Settings", T::JSON},
                                               {"title", T::STRING}};
  for (const auto& [name, type] : entries) {
    plugin::FirebaseRemoteData e;
    e.name = name;
    e.type = type;
    e.DefaultValue_Number = 5;
    e.onFetched.emplace();
    table.Add(std::move(e));
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setConsoleEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  services::ConfigValues values;
  std::size_t start = 0;
  while (start <= text.size() && values.size() < 64) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    values.emplace_back(line.substr(0, tab), services::ConfigValue(tab == std::string::npos ? "" : line.substr(tab + 1),
                                                                   services::ConfigValueSource::Remote));
    start = end + 1;
  }
  plugin::RemoteDataList table = makeTable();
  const plugin::RemoteApplyResult result = plugin::applyRemoteValues(table, values);
  if (!result.ok && result.error.empty()) std::abort();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const plugin::FirebaseRemoteData& e = table[i];
    std::string error;
    // A number entry only ever holds what a remote value converts to, or its default.
    if (e.type == plugin::FirebaseRemoteData::DataType::NUMBER && e.DefaultValue_Number != 5) {
      bool fromSomeValue = false;
      for (const auto& [key, value] : values)
        if (!key.empty() && e.name.find(key) != std::string::npos)
          if (auto n = plugin::readRemoteNumber(value.asString(), error); n && *n == e.DefaultValue_Number)
            fromSomeValue = true;
      if (!fromSomeValue) std::abort();
    }
  }
  return 0;
}
