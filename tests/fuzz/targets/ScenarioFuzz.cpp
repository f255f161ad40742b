// Fuzz target: a scenario file as someone might write it. It either parses into steps or every bad
// line is reported with its line number; nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/scenario/ScenarioParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::scenario::ParseResult parsed = app::scenario::parseScenario(text, "fuzz.scenario");
  if (!parsed.scenario && parsed.errors.empty()) std::abort();
  return 0;
}
