#pragma once
// Reading and writing declared fields as JSON: content files, plain records and inspection share it.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Fields.h"

namespace engine {

class Assets;

// A field value that does not fit; the message names the field path ("weapons[2].price").
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldReadContext {
  // Resolves {"ref": ...} and {"template": ...} values for a reference field; throws FieldError.
  std::function<Trackable*(const nlohmann::json& value, const RefKind& kind)> resolveRef;
  Assets* assets = nullptr;
  bool rejectUnknownFields = true;
};

// Reads the fields of `fields` (a record or component's field list) from a JSON object. Keys that are
// absent keep their current values. Throws FieldError.
void readFields(const nlohmann::json& object, const std::function<void(Fields&)>& fields, const FieldReadContext& ctx);
nlohmann::ordered_json writeFields(const std::function<void(Fields&)>& fields);

// Plain records: any type with `void fields(engine::Fields&)`, fields by name in declared order,
// enumerations as member names.
template <class R>
nlohmann::ordered_json toJson(R& record) {
  return writeFields([&](Fields& f) { record.fields(f); });
}
// False and a message when the document does not fit; the record keeps what was read before the fault.
template <class R>
bool fromJson(R& record, const nlohmann::json& doc, std::string* error = nullptr) {
  try {
    FieldReadContext ctx;
    ctx.rejectUnknownFields = false;
    readFields(
        doc, [&](Fields& f) { record.fields(f); }, ctx);
    return true;
  } catch (const FieldError& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine
