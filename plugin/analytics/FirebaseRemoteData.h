#pragma once
// One named, typed value of the remote data table: the field of its type holds the configured
// default until a fetch overwrites it in place; the other three fields keep what they hold.
// Readers index the table by position (VantleAnalysisManager::remote_Data) and read the field of
// the type they expect.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "plugin/analytics/BoundCall.h"
#include "services/core/Event.h"

namespace engine {
class Object;
}

namespace plugin {

struct FirebaseRemoteData;

// Raised with the entry each time a fetch has written a value into it. Subscribers are calls bound
// in scene data (each gets the entry's value of its type as the operation's argument: a whole
// number, true/false or a text) and listeners added in code for as long as their owner lives (they
// get the entry itself).
class RemoteEvent {
 public:
  using Listener = std::function<void(FirebaseRemoteData&)>;

  std::vector<BoundCall> calls;

  // `ownerLife` as for services::Event: the listener ends with its owner (a component's lifeToken()).
  void AddListener(std::weak_ptr<const void> ownerLife, Listener listener) {
    listeners_.subscribe(std::move(ownerLife), std::move(listener));
  }
  // Removes the listeners added in code; bound calls stay, as they belong to the scene.
  void RemoveAllListeners() { listeners_.clear(); }

  // Bound calls first (in scene order), then code listeners. `owner` is the object whose bound calls
  // leave the target unset.
  void Invoke(FirebaseRemoteData& entry, engine::Object* owner = nullptr) const;

  void fields(engine::Fields& f) { f("calls", calls); }

 private:
  services::Event<FirebaseRemoteData&> listeners_;
};

struct FirebaseRemoteData {
  enum class DataType : std::int32_t { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };

  std::string name;
  DataType type = DataType::NUMBER;
  std::int32_t DefaultValue_Number = 0;
  std::string DefaultValue_String;
  bool DefaultValue_Boolean = false;
  std::string DefaultValue_Json;
  // None for an entry made in code; entries configured in scene data always have one.
  std::optional<RemoteEvent> onFetched;

  void fields(engine::Fields& f);
};

std::span<const char* const> enumNames(FirebaseRemoteData::DataType);
const char* toString(FirebaseRemoteData::DataType type);

}  // namespace plugin
