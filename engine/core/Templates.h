#pragma once
// Templates: object hierarchies kept outside every scene, whose components never run. A copy takes
// the template's current state (changing a template changes later copies), remaps references that
// point inside the copied hierarchy, and runs creation and enable for its active objects at once.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class Object;
class Component;

// Template object or component -> its copy, while one copy is made.
using RemapTable = std::unordered_map<const void*, void*>;

class Templates {
 public:
  explicit Templates(Engine& engine) : engine_(engine) {}
  ~Templates();

  // A new empty template root (content files and code build templates with this).
  Object& create(const std::string& name);
  // Takes ownership of a built hierarchy as a template.
  Object& add(const std::string& name, std::unique_ptr<Object> root);
  Object* find(const std::string& name) const;
  std::vector<std::string> names() const;
  // Templates built later (the browser page builds its content after its first frame): `load` runs
  // at the first lookup of any template, or at loadDeferred(), whichever comes first, and once.
  void deferLoad(std::function<void()> load);
  void loadDeferred() const;
  void remove(const std::string& name);

  // Copies any object (template or live) into the open scene, under parent or as a root.
  Object& instantiate(const Object& source, Object* parent = nullptr);
  Object& instantiate(const Object& source, const Vec3& position, const Quat& rotation, Object* parent = nullptr);

  // Copies the declared fields of one component onto another of the same type; references into
  // the copied hierarchy are remapped through `remap`, others are kept.
  static void copyFields(Component& from, Component& to, const RemapTable* remap);

 private:
  Object& instantiateAt(const Object& source, Object* parent, const Vec3* position, const Quat* rotation);
  std::unique_ptr<Object> cloneTree(const Object& src, RemapTable& remap,
                                    std::vector<std::pair<Component*, Component*>>& pairs);
  Engine& engine_;
  std::map<std::string, std::unique_ptr<Object>> templates_;
  mutable std::function<void()> deferred_;
};

}  // namespace engine
