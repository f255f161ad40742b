#pragma once
// Compares trace records with what a check expects: `name=value` pairs against a record's fields.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario/StepArgs.h"

namespace app::scenario {

struct FieldExpectation {
  std::string path;  // dotted, "args.placement" or "parameters" names for analytics
  Word value;
};

// The value at a dotted path ("args.adUnit", "list.0.name"), or null when there is none.
const nlohmann::ordered_json* fieldAt(const nlohmann::ordered_json& record, const std::string& path);

// Texts and booleans compare exactly; numbers within a millionth of their size, since the trace
// keeps single-precision values as they widen (0.1 reads 0.10000000149011612).
bool valueMatches(const nlohmann::ordered_json& actual, const nlohmann::json& expected);

// Every expectation holds at its path below `base`.
bool fieldsMatch(const nlohmann::ordered_json& base, const std::vector<FieldExpectation>& fields);

// An analytics record's parameters hold every expectation, name, type and value: level=7 wants the
// integer 7, level=7.0 the double 7, level="7" the text.
bool parametersMatch(const nlohmann::ordered_json& record, const std::vector<FieldExpectation>& fields);

// The type name the trace gives a written value ("int", "double", "string", "bool").
std::string typeNameOf(const nlohmann::json& value);
// "name=value name2=value2" as the scenario wrote it.
std::string describe(const std::vector<FieldExpectation>& fields);
// A record without its times, for "seen" texts.
std::string brief(const nlohmann::ordered_json& record);

}  // namespace app::scenario
