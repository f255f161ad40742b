#pragma once
// Compares the trace of a replayed session with the trace of the session that was recorded, record
// by record, from the launch to the quit (start-up lines name the run mode and the GL renderer,
// which a headless replay does not share; the process going away flushes the store once more or
// less). Records the scenario runner adds (steps, pointer and platform
// steps, notes, the end) are left out of both, as are the `end` and `failure` records. Numbers
// compare within a billionth of their size: frame times set on a virtual clock may differ from
// the real clock's in the last digit.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app::scenario {

// The game's own records from the first scene load on.
std::vector<nlohmann::ordered_json> gameRecords(const std::vector<nlohmann::ordered_json>& records);
// Reads a trace file (JSON lines); none with `error` set when it cannot be read or a line is not JSON.
std::optional<std::vector<nlohmann::ordered_json>> readTrace(const std::string& path, std::string& error);
// None when both hold the same game records; otherwise where they first differ.
std::optional<std::string> firstDifference(const std::vector<nlohmann::ordered_json>& expected,
                                           const std::vector<nlohmann::ordered_json>& actual);

}  // namespace app::scenario
