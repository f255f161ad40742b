/*
 * Gives the AdMob value types their text forms and checks text coming in. Names are matched by
 * comparing against toString, so each precision is spelled in one place for both directions.
 */
#include "services/admob/AdmobTypes.h"

#include <nlohmann/json.hpp>
#include <regex>

namespace services {

const char* toString(AdValuePrecision precision) {
  switch (precision) {
    case AdValuePrecision::Unknown:
      return "Unknown";
    case AdValuePrecision::Estimated:
      return "Estimated";
    case AdValuePrecision::PublisherProvided:
      return "PublisherProvided";
    case AdValuePrecision::Precise:
      return "Precise";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

// The match is exact and case-sensitive: "Precise" is found, "precise" gives nullopt, and the
// caller picks the fallback.
std::optional<AdValuePrecision> precisionFromString(const std::string& name) {
  for (AdValuePrecision p : {AdValuePrecision::Unknown, AdValuePrecision::Estimated,
                             AdValuePrecision::PublisherProvided, AdValuePrecision::Precise}) {
    if (name == toString(p)) return p;
  }
  return std::nullopt;
}

bool isWellFormedAdUnitId(const std::string& adUnitId) {
  // Built once, on the first call, because compiling a regex is costly. regex_match must consume
  // the whole string, so a trailing space or an eleventh final digit is refused.
  static const std::regex form("ca-app-pub-[0-9]{16}/[0-9]{10}");
  return std::regex_match(adUnitId, form);
}

const char* toString(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "topLeft";
    case AdPosition::TopRight:
      return "topRight";
    case AdPosition::BottomLeft:
      return "bottomLeft";
    case AdPosition::BottomRight:
      return "bottomRight";
    case AdPosition::Center:
      return "center";
  }
  return "top";
}

std::string ResponseInfo::toString() const {
  nlohmann::json json{{"Response ID", responseId}, {"Mediation Adapter Class Name", mediationAdapterClassName}};
  // Without a loaded adapter the key is left out altogether, not written as null.
  if (loadedAdapterResponseInfo) {
    const AdapterResponseInfo& a = *loadedAdapterResponseInfo;
    json["Loaded Adapter Response"] = {{"Adapter", a.adapterClassName},
                                       {"Ad Source Name", a.adSourceName},
                                       {"Ad Source Instance Name", a.adSourceInstanceName},
                                       {"Latency", a.latencyMillis}};
  }
  return json.dump();
}

}  // namespace services
