#pragma once
// Plain data the AdMob SDK hands over: errors, paid values, response information, sizes, positions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct AdError {
  int code = 0;
  std::string domain = "sandbox";
  std::string message;
};

enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* toString(AdValuePrecision precision);
std::optional<AdValuePrecision> precisionFromString(const std::string& name);

// A paid event's value: `valueMicros` millionths of the currency unit.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode = "USD";
  AdValuePrecision precision = AdValuePrecision::Unknown;
};

struct AdapterResponseInfo {
  std::string adapterClassName;
  std::string adSourceId;
  std::string adSourceName;
  std::string adSourceInstanceId;
  std::string adSourceInstanceName;
  std::int64_t latencyMillis = 0;
};

struct ResponseInfo {
  std::string responseId;
  std::string mediationAdapterClassName;
  std::optional<AdapterResponseInfo> loadedAdapterResponseInfo;

  // The SDK's own text form of the response (a JSON document).
  std::string toString() const;
};

// An ad request; the system sends empty ones.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* toString(AdPosition position);

struct AdSize {
  static constexpr int FullWidth = -1;
  enum class Type { Standard, AnchoredAdaptive };

  int width = 320;
  int height = 50;
  Type type = Type::Standard;

  static AdSize banner() { return {}; }
};

struct Reward {
  std::string type = "coins";
  double amount = 1.0;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::Ready;
  std::string description;
  int latencyMillis = 0;
};

// Adapter class name → its start-up state.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// "ca-app-pub-" + 16 digits + "/" + 10 digits: the SDK refuses loads of anything else.
bool isWellFormedAdUnitId(const std::string& adUnitId);

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

}  // namespace services
