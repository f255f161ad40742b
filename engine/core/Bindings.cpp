/*
 * Walks a component's fields with a visitor, picks out the records shaped like a bound call and
 * tries each one against its target object and the type registry. BindingFinder keeps pointers to
 * the component's own strings rather than copies, so the component must stay alive and unchanged
 * until unresolvedBindings has written its messages. An empty result means that no bound call
 * failed to resolve.
 */
#include "engine/core/Bindings.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

// Collects the records among a component's fields that hold a text "operation", a text
// "component" and an object reference "target", with the path of each.
class BindingFinder : public FieldVisitor {
 public:
  struct Binding {
    std::string path;
    const std::string* operation = nullptr;
    const std::string* component = nullptr;
    Object* target = nullptr;
    bool hasTarget = false;
  };
  std::vector<Binding> found;

  void value(const char* name, FieldPtr ptr) override {
    // Outside a record nothing is collected, so a component's own top-level field called
    // "operation" is not taken for a bound call.
    if (levels_.empty()) return;
    Binding& b = levels_.back();
    const std::string_view n(name);
    if (auto* s = std::get_if<std::string*>(&ptr)) {
      if (n == "operation") b.operation = *s;
      if (n == "component") b.component = *s;
    } else if (auto* r = std::get_if<RefField>(&ptr); r && n == "target" && r->kind == &refKindOf<Object>()) {
      // Kept apart from the pointer because a null target still makes the record a bound call.
      b.hasTarget = true;
      b.target = static_cast<Object*>(r->ref->target());
    }
  }
  void list(const char* name, ListField& list) override {
    const std::string path = pathOf(name);
    Fields f(*this);
    for (std::size_t i = 0; i < list.size; ++i) {
      // Set anew for each element, since a list nested inside the previous one overwrites and then
      // clears it. With a list "events" in a record "door", the third element gets
      // "door.events[2]".
      element_ = fmt::format("{}[{}]", path, i);
      list.visitElement(f, i);
    }
    element_.clear();
  }
  void beginRecord(const char* name) override {
    Binding b;
    b.path = pathOf(name);
    levels_.push_back(std::move(b));
  }
  void endRecord() override {
    Binding b = std::move(levels_.back());
    levels_.pop_back();
    // Records close innermost first, so a call nested in another record is listed before the one
    // around it.
    if (b.operation && b.component && b.hasTarget) found.push_back(std::move(b));
  }

 private:
  std::string pathOf(const char* name) const {
    // An unnamed record takes the path of the list element being visited.
    if (!*name) return element_;
    const std::string base = levels_.empty() ? std::string() : levels_.back().path;
    return base.empty() ? std::string(name) : base + "." + name;
  }

  std::vector<Binding> levels_;
  std::string element_;
};

}  // namespace

std::optional<std::string> unresolvedOperation(const ComponentType& type, std::string_view operation) {
  if (type.findOperation(operation)) return std::nullopt;
  return fmt::format("{} has no operation \"{}\"", type.name, operation);
}

std::vector<std::string> unresolvedBindings(Component& component) {
  BindingFinder finder;
  Fields f(finder);
  component.fields(f);
  std::vector<std::string> problems;
  for (const auto& b : finder.found) {
    if (b.operation->empty()) continue;
    Object& target = b.target ? *b.target : component.object();
    std::optional<std::string> why;
    if (b.component->empty()) {
      bool any = false;
      // With no component named, one component on the target that has the operation is enough.
      for (const auto& c : target.components()) any = any || c->type().findOperation(*b.operation);
      if (!any) why = fmt::format("{} has no component with an operation \"{}\"", target.name(), *b.operation);
    } else if (!ComponentRegistry::instance().find(*b.component)) {
      // Tested before the target is searched, so a misspelt type name reads differently from a
      // real type the target lacks.
      why = fmt::format("no component type is named \"{}\"", *b.component);
    } else if (Component* c = target.getComponent(*b.component)) {
      why = unresolvedOperation(c->type(), *b.operation);
    } else {
      why = fmt::format("{} has no component {}", target.name(), *b.component);
    }
    if (why) problems.push_back(fmt::format("field '{}': {}", b.path, *why));
  }
  return problems;
}

}  // namespace engine
