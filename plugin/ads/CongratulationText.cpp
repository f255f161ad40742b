/*
 * Finds an object through another component's field declarations and switches it on. The world is
 * walked for the manager, whose fields() then runs with a visitor that keeps one matching
 * reference. Nothing is held between calls, so each call searches again.
 */
#include "plugin/ads/CongratulationText.h"

#include <string_view>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace plugin {

namespace {

constexpr std::string_view kGameManagerType = "GameManager";
constexpr std::string_view kCongratulationField = "congratulationText";

// Picks one top-level object reference out of a component's field list.
class ObjectFieldFinder final : public engine::FieldVisitor {
 public:
  explicit ObjectFieldFinder(std::string_view name) : name_(name) {}
  engine::Object* found = nullptr;

  void value(const char* name, engine::FieldPtr ptr) override {
    // depth_ is above 0 inside a nested record, so a record's own field of the same name cannot
    // match.
    if (depth_ != 0 || name_ != name) return;
    const auto* ref = std::get_if<engine::RefField>(&ptr);
    if (!ref) return;
    // A reference without a target leaves found null, and the caller then does nothing.
    if (engine::Trackable* target = ref->ref->target()) found = ref->kind->toObject(target);
  }
  void list(const char*, engine::ListField&) override {}
  void beginRecord(const char*) override { ++depth_; }
  void endRecord() override { --depth_; }

 private:
  std::string_view name_;
  int depth_ = 0;
};

engine::Component* liveGameManager(engine::Engine& engine) {
  engine::Component* manager = nullptr;
  engine.world().forEachObject([&](engine::Object& object) {
    // The callback returns nothing, so the walk goes on after a match; testing manager first keeps
    // the earliest hit.
    if (manager || !object.activeInHierarchy()) return;
    engine::Component* candidate = object.getComponent(kGameManagerType);
    if (candidate && candidate->enabled()) manager = candidate;
  });
  return manager;
}

}  // namespace

void revealCongratulationText(engine::Engine& engine) {
  engine::Component* manager = liveGameManager(engine);
  if (!manager) return;
  ObjectFieldFinder finder(kCongratulationField);
  engine::Fields fields(finder);
  manager->fields(fields);
  if (finder.found) finder.found->setActive(true);
}

}  // namespace plugin
