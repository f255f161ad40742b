/*
 * Converts between JSON and field lists in both directions. readFields() and writeFields() hand a
 * visitor to the caller's field function, which names its fields one after another; ReadVisitor
 * looks each one up and assigns it, WriteVisitor appends it to a growing document. Both keep a
 * stack of open levels, so beginRecord() and endRecord() must come in pairs. A bad value ends the
 * read with a FieldError that carries the field's path, such as "waves[2].speed".
 */
#include "engine/core/FieldJson.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/JsonInput.h"

namespace engine {

namespace {

std::string describe(const nlohmann::json& j) { return describeJson(j); }

// The range test is a negated comparison so that NaN, which compares false with everything, is
// refused too.
float toFloat(const nlohmann::json& j, const std::string& path) {
  if (!j.is_number()) throw FieldError(fmt::format("field '{}': expected a number, got {}", path, describe(j)));
  // Past a float's range the value would not convert (1e39 is no position, it is a typo).
  if (!(std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()))
    throw FieldError(fmt::format("field '{}': {} is beyond the range of a number here", path, describe(j)));
  return j.get<float>();
}

// With `colour` set and N of 4, a text or an array of three numbers is accepted as well, and alpha
// then stays at the 1 set here.
template <int N>
glm::vec<N, float> toVec(const nlohmann::json& j, const std::string& path, bool colour = false) {
  glm::vec<N, float> v(0.0f);
  if (colour && N == 4) v[N - 1] = 1.0f;
  if (colour && j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // A throw from stoi ends up at the error below, which names the field.
      try {
        // i steps over pairs of digits, and i + 1 skips the '#': "#ff8000" gives ff, 80 and 00,
        // that is 1, 0.502 and 0. The bound on i / 2 keeps the eighth digit from writing past a
        // shorter vector.
        for (std::size_t i = 0; i + 1 < s.size() && i / 2 < N; i += 2)
          v[i / 2] = static_cast<float>(std::stoi(s.substr(i + 1, 2), nullptr, 16)) / 255.0f;
        return v;
      } catch (...) {
      }
    }
    throw FieldError(fmt::format("field '{}': expected a colour \"#rrggbb\", got {}", path, describe(j)));
  }
  const bool shortColour = colour && N == 4 && j.is_array() && j.size() == 3;
  if (!j.is_array() || (j.size() != N && !shortColour))
    throw FieldError(fmt::format("field '{}': expected an array of {} numbers, got {}", path, N, describe(j)));
  for (std::size_t i = 0; i < j.size(); ++i) v[static_cast<int>(i)] = toFloat(j[i], path);
  return v;
}

// Holds pointers into the caller's JSON and a reference to the context, so both must outlive the
// visitor.
class ReadVisitor : public FieldVisitor {
 public:
  ReadVisitor(const nlohmann::json& root, const FieldReadContext& ctx) : ctx_(ctx) { push(&root, ""); }

  void value(const char* name, FieldPtr ptr) override {
    const nlohmann::json* j = lookup(name);
    if (!j) return;
    const std::string path = pathOf(name);
    // The type held in the variant picks the assign() overload, and with it the JSON forms
    // accepted.
    std::visit([&](auto p) { assign(p, *j, path); }, ptr);
  }

  void list(const char* name, ListField& l) override {
    const nlohmann::json* j = lookup(name);
    if (!j) return;
    const std::string path = pathOf(name);
    if (!j->is_array()) throw FieldError(fmt::format("field '{}': expected a list, got {}", path, describe(*j)));
    // The list takes the length of the array: an empty array empties it, while a missing key has
    // already returned and leaves it alone.
    l.resize(j->size());
    Fields f(*this);
    for (std::size_t i = 0; i < j->size(); ++i) {
      // A field with an empty name reads this element itself and is not noted in `seen`. The key
      // check is therefore off here, or every key of an object element would count as unknown.
      push(&(*j)[i], fmt::format("{}[{}]", path, i), false);
      l.visitElement(f, i);
      pop();
    }
  }

  void beginRecord(const char* name) override {
    const nlohmann::json* j = lookup(name);
    const std::string path = pathOf(name);
    if (j && !j->is_object())
      throw FieldError(fmt::format("field '{}': expected an object, got {}", path, describe(*j)));
    // An absent record is pushed too, with null, so that endRecord() has a level to pop and the
    // fields inside keep their values.
    push(j, path, true);
  }
  void endRecord() override { pop(); }

  // Closes the root level, which checks the top-level keys. It is an explicit call because pop()
  // may throw, which a destructor must not do.
  void finish() { pop(); }

 private:
  struct Level {
    const nlohmann::json* json;  // null: absent, everything below keeps its value
    std::string path;
    bool check;  // report keys no field asked for (records, not list slots)
    std::set<std::string> seen;
  };

  void push(const nlohmann::json* j, std::string path, bool check = true) {
    levels_.push_back({j, std::move(path), check, {}});
  }
  void pop() {
    Level& l = levels_.back();
    // Runs once the record's fields have all been asked for. With only "speed" asked for,
    // {"speed": 1, "sped": 2} fails on "sped" rather than silently ignoring it.
    if (ctx_.rejectUnknownFields && l.check && l.json && l.json->is_object()) {
      for (auto& [k, v] : l.json->items())
        if (!l.seen.count(k))
          throw FieldError(fmt::format("field '{}': no such field", l.path.empty() ? k : l.path + "." + k));
    }
    levels_.pop_back();
  }
  const nlohmann::json* lookup(const char* name) {
    Level& l = levels_.back();
    if (!l.json) return nullptr;
    if (*name == '\0') return l.json;
    // A named field asked of something that is no object counts as absent.
    if (!l.json->is_object()) return nullptr;
    l.seen.insert(name);
    auto it = l.json->find(name);
    return it == l.json->end() ? nullptr : &*it;
  }
  std::string pathOf(const char* name) const {
    const std::string& base = levels_.back().path;
    if (*name == '\0') return base;
    return base.empty() ? name : base + "." + name;
  }

  void assign(bool* p, const nlohmann::json& j, const std::string& path) {
    if (!j.is_boolean()) throw FieldError(fmt::format("field '{}': expected true or false, got {}", path, describe(j)));
    *p = j.get<bool>();
  }
  void assign(int* p, const nlohmann::json& j, const std::string& path) {
    if (!j.is_number()) throw FieldError(fmt::format("field '{}': expected a whole number, got {}", path, describe(j)));
    const double d = j.get<double>();
    // 3.0 is taken as 3 and 3.5 is refused. The limit keeps the cast below within an int, and
    // being symmetric it also refuses -2147483648.
    if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
      throw FieldError(fmt::format("field '{}': expected a whole number, got {}", path, describe(j)));
    *p = static_cast<int>(d);
  }
  void assign(float* p, const nlohmann::json& j, const std::string& path) { *p = toFloat(j, path); }
  void assign(double* p, const nlohmann::json& j, const std::string& path) {
    if (!j.is_number()) throw FieldError(fmt::format("field '{}': expected a number, got {}", path, describe(j)));
    *p = j.get<double>();
  }
  void assign(std::string* p, const nlohmann::json& j, const std::string& path) {
    if (!j.is_string()) throw FieldError(fmt::format("field '{}': expected a text, got {}", path, describe(j)));
    *p = j.get<std::string>();
  }
  void assign(Vec2* p, const nlohmann::json& j, const std::string& path) { *p = toVec<2>(j, path); }
  void assign(Vec3* p, const nlohmann::json& j, const std::string& path) { *p = toVec<3>(j, path); }
  void assign(Vec4* p, const nlohmann::json& j, const std::string& path) { *p = toVec<4>(j, path, true); }
  void assign(Quat* p, const nlohmann::json& j, const std::string& path) {
    // Three numbers are Euler angles, four are x, y, z, w.
    if (j.is_array() && j.size() == 3)
      *p = math::euler(toVec<3>(j, path));
    else {
      // The Quat constructor takes w first, unlike the JSON order. Normalizing turns [0, 0, 0, 2]
      // into the unit rotation [0, 0, 0, 1].
      const Vec4 v = toVec<4>(j, path);
      *p = glm::normalize(Quat(v.w, v.x, v.y, v.z));
    }
  }
  void assign(EnumField e, const nlohmann::json& j, const std::string& path) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      // The position of the name is the value: with names Idle and Run, "Run" stores 1. A number
      // is stored without comparing it to the names, which lets a value written as a number by
      // write(EnumField) be read back.
      for (std::size_t i = 0; i < e.names.size(); ++i)
        if (s == e.names[i]) {
          *e.value = static_cast<int>(i);
          return;
        }
      throw FieldError(fmt::format("field '{}': {} is not one of its names", path, describe(j)));
    }
    assign(e.value, j, path);
  }
  void assign(RefField r, const nlohmann::json& j, const std::string& path) {
    if (j.is_null()) {
      r.ref->reset();
      return;
    }
    if (!ctx_.resolveRef) throw FieldError(fmt::format("field '{}': references are not allowed here", path));
    // The resolver is not given the field's path, so its error is caught and thrown again with the
    // path in front.
    try {
      r.ref->reset(ctx_.resolveRef(j, *r.kind));
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("field '{}': {}", path, e.what()));
    }
  }
  void assign(AssetField a, const nlohmann::json& j, const std::string& path) {
    if (j.is_null()) {
      a.ref->set({}, nullptr);
      return;
    }
    std::string name;
    if (j.is_string())
      name = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
      name = j["asset"].get<std::string>();
    else
      throw FieldError(fmt::format("field '{}': expected an asset name, got {}", path, describe(j)));
    // Without an asset table in the context, every name ends in the error below; only null, which
    // clears the field, gets through.
    std::shared_ptr<Asset> asset = ctx_.assets ? ctx_.assets->find(a.assetType, name) : nullptr;
    if (!asset) throw FieldError(fmt::format("field '{}': no {} asset named \"{}\"", path, a.assetType, name));
    a.ref->set(name, std::move(asset));
  }

  const FieldReadContext& ctx_;
  std::vector<Level> levels_;
};

// The container being filled is on top of the stack, and the root object stays at the bottom until
// result() moves it out, so result() can be used once.
class WriteVisitor : public FieldVisitor {
 public:
  WriteVisitor() { stack_.push_back(nlohmann::ordered_json::object()); }
  void value(const char* name, FieldPtr ptr) override {
    nlohmann::ordered_json v = std::visit([](auto p) { return write(p); }, ptr);
    put(name, std::move(v));
  }
  void list(const char* name, ListField& l) override {
    stack_.push_back(nlohmann::ordered_json::array());
    Fields f(*this);
    // Elements reach the array through put(), which ignores names when the top is an array.
    for (std::size_t i = 0; i < l.size; ++i) l.visitElement(f, i);
    nlohmann::ordered_json arr = std::move(stack_.back());
    stack_.pop_back();
    put(name, std::move(arr));
  }
  void beginRecord(const char* name) override {
    // Only the pointer is kept, so the name must stay valid until endRecord() uses it as the key
    // in the parent.
    names_.push_back(name);
    stack_.push_back(nlohmann::ordered_json::object());
  }
  void endRecord() override {
    nlohmann::ordered_json obj = std::move(stack_.back());
    stack_.pop_back();
    put(names_.back(), std::move(obj));
    names_.pop_back();
  }
  nlohmann::ordered_json result() { return std::move(stack_.front()); }

 private:
  void put(const char* name, nlohmann::ordered_json v) {
    auto& top = stack_.back();
    if (top.is_array())
      top.push_back(std::move(v));
    else
      top[name] = std::move(v);
  }
  static nlohmann::ordered_json write(bool* p) { return *p; }
  static nlohmann::ordered_json write(int* p) { return *p; }
  static nlohmann::ordered_json write(float* p) { return *p; }
  static nlohmann::ordered_json write(double* p) { return *p; }
  static nlohmann::ordered_json write(std::string* p) { return *p; }
  static nlohmann::ordered_json write(Vec2* p) { return {p->x, p->y}; }
  static nlohmann::ordered_json write(Vec3* p) { return {p->x, p->y, p->z}; }
  static nlohmann::ordered_json write(Vec4* p) { return {p->x, p->y, p->z, p->w}; }
  static nlohmann::ordered_json write(Quat* p) { return {p->x, p->y, p->z, p->w}; }
  static nlohmann::ordered_json write(EnumField e) {
    // A value outside the names is written as its number, so it is not lost.
    if (*e.value >= 0 && static_cast<std::size_t>(*e.value) < e.names.size()) return e.names[*e.value];
    return *e.value;
  }
  static nlohmann::ordered_json write(RefField r) {
    Trackable* t = r.ref->target();
    if (!t) return nullptr;
    Object* o = r.kind->toObject(t);
    // The nested braces make an object with the one key "object", not an array. The text is empty
    // when the target belongs to no object.
    return {{"object", o ? objectName(o) : std::string()}};
  }
  static nlohmann::ordered_json write(AssetField a) {
    return a.ref->name().empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(a.ref->name());
  }
  // Defined after Object.h is included further down, since it needs the full Object type.
  static std::string objectName(Object* o);
  std::vector<nlohmann::ordered_json> stack_;
  std::vector<const char*> names_;
};

}  // namespace

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
namespace {
std::string WriteVisitor::objectName(Object* o) { return o->name(); }
}  // namespace

// Assigns straight into the caller's fields: when a FieldError is thrown, the fields read before
// it keep their new values.
void readFields(const nlohmann::json& object, const std::function<void(Fields&)>& fields, const FieldReadContext& ctx) {
  if (!object.is_object()) throw FieldError(fmt::format("expected an object of fields, got {}", describe(object)));
  ReadVisitor v(object, ctx);
  Fields f(v);
  fields(f);
  v.finish();
}

// Goes through the same field function as reading, so keys come out in the order in which it names
// the fields.
nlohmann::ordered_json writeFields(const std::function<void(Fields&)>& fields) {
  WriteVisitor v;
  Fields f(v);
  fields(f);
  return v.result();
}

}  // namespace engine
