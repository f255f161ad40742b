#pragma once
// Writing fetched remote values into the remote data table. Each (key, value) pair, in the order
// given, reaches every entry whose name contains the key (case-sensitive substring), converted to
// the entry's type; each written entry then raises its onFetched event.
//
// Conversions: NUMBER — the text read as a number and truncated toward zero (12.9 → 12, −3.7 → −3);
// BOOLEAN — "1", "true", "t", "yes", "y", "on" are true, "0", "false", "f", "no", "n", "off" and
// the empty text are false (any case); STRING and JSON — the text as it is.
// A value that does not convert (not a number, out of the 32-bit range, not a truth value) or an
// entry without a name stops the application there: entries written before keep their new values,
// the bad entry and all later ones keep theirs, and the result carries the message.
#include <cstdint>
#include <optional>
#include <string>

#include "plugin/analytics/RemoteDataList.h"
#include "services/remote/RemoteConfig.h"

namespace plugin {

struct RemoteApplyResult {
  bool ok = true;
  std::string error;  // why the application stopped
  int entriesWritten = 0;
};

// `owner` is the object whose bound calls leave their target unset.
RemoteApplyResult applyRemoteValues(RemoteDataList& table, const services::ConfigValues& values,
                                    engine::Object* owner = nullptr);

std::optional<std::int32_t> readRemoteNumber(const std::string& text, std::string& error);
std::optional<bool> readRemoteBoolean(const std::string& text, std::string& error);

}  // namespace plugin
