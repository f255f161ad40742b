#include "plugin/analytics/FirebaseRemoteData.h"

#include <array>

namespace plugin {

namespace {
// Indexed by the enumerator's number, so the order has to follow DataType: 0 is NUMBER, 3 is JSON.
constexpr std::array<const char*, 4> kDataTypeNames{"NUMBER", "STRING", "BOOLEAN", "JSON"};
}

std::span<const char* const> enumNames(FirebaseRemoteData::DataType) { return kDataTypeNames; }

const char* toString(FirebaseRemoteData::DataType type) {
  // A negative number becomes a huge unsigned index, so one bound test covers both sides: -1 and 4
  // both give "unknown".
  const auto index = static_cast<std::size_t>(type);
  return index < kDataTypeNames.size() ? kDataTypeNames[index] : "unknown";
}

void RemoteEvent::Invoke(FirebaseRemoteData& entry, engine::Object* owner) const {
  // A copy: a subscriber may add or remove subscribers while it runs (the listeners' raise copes).
  const std::vector<BoundCall> bound = calls;
  if (!bound.empty()) {
    engine::OpArg value;
    switch (entry.type) {
      case FirebaseRemoteData::DataType::NUMBER:
        value = static_cast<int>(entry.DefaultValue_Number);
        break;
      case FirebaseRemoteData::DataType::STRING:
        value = entry.DefaultValue_String;
        break;
      case FirebaseRemoteData::DataType::BOOLEAN:
        value = entry.DefaultValue_Boolean;
        break;
      case FirebaseRemoteData::DataType::JSON:
        value = entry.DefaultValue_Json;
        break;
    }
    runBoundCalls(bound, owner, value, "remote entry \"" + entry.name + "\"");
  }
  listeners_.raise(entry);
}

void FirebaseRemoteData::fields(engine::Fields& f) {
  f("name", name);
  f("type", type);
  f("DefaultValue_Number", DefaultValue_Number);
  f("DefaultValue_String", DefaultValue_String);
  f("DefaultValue_Boolean", DefaultValue_Boolean);
  f("DefaultValue_Json", DefaultValue_Json);
  // Serialised entries always carry an event object, as scene data can bind calls to it.
  if (!onFetched) onFetched.emplace();
  f("onFetched", *onFetched);
}

}  // namespace plugin
