#pragma once
// Every component and record declares its fields once:
//
//   void fields(engine::Fields& f) override { f("speed", speed); f("target", target); }
//
// That one list serves copying templates, loading content files, JSON records and inspection.
// Supported: bool, int, float, double, std::string, glm vectors and quaternions, enumerations (by
// member name when the enum provides `enumNames(E)` found by argument-dependent lookup), Ref<T>,
// AssetRef<T>, std::vector of any of these, and records (types with `void fields(engine::Fields&)`).
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;
class Component;
class Fields;

// How a reference field finds its target: objects directly, components through their object.
struct RefKind {
  const char* typeName;                 // "Object" or the component's type name
  Trackable* (*fromObject)(Object& o);  // the target of this kind on an object, or null
  Object* (*toObject)(Trackable* t);    // the object a target lives on
};

struct EnumField {
  int* value;
  std::span<const char* const> names;  // empty: stored as a number
};
struct RefField {
  RefBase* ref;
  const RefKind* kind;
};
struct AssetField {
  AssetRefBase* ref;
  const char* assetType;
};

using FieldPtr = std::variant<bool*, int*, float*, double*, std::string*, Vec2*, Vec3*, Vec4*, Quat*, EnumField,
                              RefField, AssetField>;

// Visits elements of a list without knowing their type.
struct ListField {
  std::size_t size;
  std::function<void(std::size_t)> resize;
  std::function<void(Fields&, std::size_t)> visitElement;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // name is empty for list elements.
  virtual void value(const char* name, FieldPtr ptr) = 0;
  virtual void list(const char* name, ListField& list) = 0;
  virtual void beginRecord(const char* name) = 0;
  virtual void endRecord() = 0;
};

Object* objectOf(Trackable* t);  // for RefKind of components
template <class T>
const RefKind& refKindOf();

class Fields {
 public:
  explicit Fields(FieldVisitor& v) : v_(v) {}
  FieldVisitor& visitor() { return v_; }

  template <class T>
  void operator()(const char* name, T& value);

 private:
  FieldVisitor& v_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
concept Record = requires(T& t, Fields& f) {
  t.fields(f);
};
template <class T>
concept HasEnumNames = requires(T t) {
  enumNames(t);
};
}  // namespace detail

template <class T>
void Fields::operator()(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
    v_.value(name, &value);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int), "enumerated fields are int-sized");
    std::span<const char* const> names;
    if constexpr (detail::HasEnumNames<T>) names = enumNames(T{});
    v_.value(name, EnumField{reinterpret_cast<int*>(&value), names});
  } else if constexpr (std::is_base_of_v<RefBase, T>) {
    using Target = std::remove_pointer_t<decltype(value.get())>;
    v_.value(name, RefField{&value, &refKindOf<Target>()});
  } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
    using Target = std::remove_pointer_t<decltype(value.get())>;
    v_.value(name, AssetField{&value, Target::kAssetType});
  } else if constexpr (detail::IsVector<T>::value) {
    ListField lf{value.size(), [&value](std::size_t n) { value.resize(n); },
                 [&value](Fields& f, std::size_t i) { f("", value[i]); }};
    v_.list(name, lf);
  } else if constexpr (detail::Record<T>) {
    v_.beginRecord(name);
    value.fields(*this);
    v_.endRecord();
  } else {
    static_assert(sizeof(T) == 0, "this field type is not supported by engine::Fields");
  }
}

}  // namespace engine
