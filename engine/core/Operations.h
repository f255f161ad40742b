#pragma once
// Operations a component type makes callable by name: scheduled calls ("invoke"), UI buttons, the
// scenario runner and the debug menu. Names are resolved once, at type registration.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Component;

// The argument of a call by name. Texts are converted to the operation's parameter type.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

struct Operation {
  std::string name;
  // Returns false (and logs) when the argument cannot be converted.
  std::function<bool(Component&, const OpArg&)> call;
};

namespace detail {
std::optional<int> argToInt(const OpArg& a);
std::optional<float> argToFloat(const OpArg& a);
std::optional<bool> argToBool(const OpArg& a);
std::string argToString(const OpArg& a);
bool reportBadArgument(const std::string& op, const OpArg& a, const char* expected);
}  // namespace detail

template <class T>
class Operations {
 public:
  void add(std::string name, void (T::*fn)()) {
    ops_.push_back({std::move(name), [fn](Component& c, const OpArg&) {
                      (static_cast<T&>(c).*fn)();
                      return true;
                    }});
  }
  void add(std::string name, void (T::*fn)(int)) {
    std::string n = name;
    ops_.push_back({std::move(name), [fn, n](Component& c, const OpArg& a) {
                      auto v = detail::argToInt(a);
                      if (!v) return detail::reportBadArgument(n, a, "a whole number");
                      (static_cast<T&>(c).*fn)(*v);
                      return true;
                    }});
  }
  void add(std::string name, void (T::*fn)(float)) {
    std::string n = name;
    ops_.push_back({std::move(name), [fn, n](Component& c, const OpArg& a) {
                      auto v = detail::argToFloat(a);
                      if (!v) return detail::reportBadArgument(n, a, "a number");
                      (static_cast<T&>(c).*fn)(*v);
                      return true;
                    }});
  }
  void add(std::string name, void (T::*fn)(bool)) {
    std::string n = name;
    ops_.push_back({std::move(name), [fn, n](Component& c, const OpArg& a) {
                      auto v = detail::argToBool(a);
                      if (!v) return detail::reportBadArgument(n, a, "true or false");
                      (static_cast<T&>(c).*fn)(*v);
                      return true;
                    }});
  }
  void add(std::string name, void (T::*fn)(std::string)) {
    ops_.push_back({std::move(name), [fn](Component& c, const OpArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argToString(a));
                      return true;
                    }});
  }
  void add(std::string name, void (T::*fn)(const std::string&)) {
    ops_.push_back({std::move(name), [fn](Component& c, const OpArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argToString(a));
                      return true;
                    }});
  }
  std::vector<Operation>& list() { return ops_; }

 private:
  std::vector<Operation> ops_;
};

}  // namespace engine
