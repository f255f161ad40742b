#pragma once
// A scene object: name, tag, physics layer, active flag, parent and children, a transform and its
// components. Objects are owned by their scene (roots), their parent, or the template library.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class World;

class Object : public Trackable {
 public:
  Object(Engine& engine, std::string name);
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31; out of range is a programming error
  // Counts the layer changes of all objects: while it stands still, no layer has changed.
  static unsigned layerChanges();

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Templates live outside every scene; their components never run.
  bool isTemplate() const { return isTemplate_; }
  // Marked to survive scene loads (only meaningful on root objects; a child's root decides).
  bool survivesSceneLoads() const;
  void setSurvivesSceneLoads(bool keep);
  bool isDestroying() const { return destroying_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  Object& root();
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Moves the object under a new parent (null: a root of its scene). With worldPositionStays the
  // world pose is kept, otherwise the local values are.
  void setParent(Object* parent, bool worldPositionStays = true);
  // A descendant by a path of names, "Arm/Fist"; null when missing.
  Object* findChild(std::string_view path) const;
  bool isChildOf(const Object& ancestor) const;

  // Components.
  template <class T>
  T& addComponent();
  Component& addComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;
  Component* getComponent(std::string_view typeName) const;

  // Visits this object and its descendants depth first (inactive ones too when asked).
  void walk(const std::function<void(Object&)>& fn, bool includeInactive);

  // Calls a named operation on the first of this object's components that has it.
  bool sendOperation(const std::string& name, const OpArg& arg = {});

  // Building hierarchies outside the scene (content loading, code-built templates): no callbacks run.
  void setActiveFlagForContent(bool active) { activeSelf_ = active; }
  Object& adoptChildForContent(std::unique_ptr<Object> child);

 private:
  friend class World;
  friend class Templates;
  friend class Transform;
  friend class Component;
  friend class ContentLoader;

  void collectInChildren(std::vector<Component*>& out, bool (*isA)(Component*), bool includeInactive,
                         bool firstOnly) const;

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool survivesSceneLoads_ = false;
  bool destroying_ = false;
  unsigned long long structureVersion_ = 0;  // on a root: see World::structureVersionOf
  bool destroyRequested_ = false;            // destroy(object) was called; done at the end of the frame
  bool inScene_ = false;
  Object* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Destruction is deferred to the end of the frame; routines and scheduled calls end with the target.
void destroy(Object& object, float delaySeconds = 0.0f);
void destroy(Component& component);

// ---- templates ----
namespace detail {
template <class T>
bool isA(Component* c) {
  return dynamic_cast<T*>(c) != nullptr;
}
}  // namespace detail

template <class T>
T& Object::addComponent() {
  return static_cast<T&>(addComponent(componentType<T>()));
}

template <class T>
T* Object::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
  std::vector<Component*> out;
  collectInChildren(out, &detail::isA<T>, includeInactive, true);
  return out.empty() ? nullptr : dynamic_cast<T*>(out.front());
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
  std::vector<Component*> out;
  collectInChildren(out, &detail::isA<T>, includeInactive, false);
  std::vector<T*> typed;
  typed.reserve(out.size());
  for (Component* c : out) typed.push_back(dynamic_cast<T*>(c));
  return typed;
}

template <class T>
T* Object::getComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_ && !o->isTemplate_) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
const RefKind& refKindOf() {
  if constexpr (std::is_same_v<T, Object>) {
    static const RefKind kind{"Object", [](Object& o) -> Trackable* { return &o; },
                              [](Trackable* t) { return static_cast<Object*>(t); }};
    return kind;
  } else {
    static const RefKind kind{componentType<T>().name.c_str(),
                              [](Object& o) -> Trackable* { return o.getComponent<T>(); },
                              [](Trackable* t) { return &static_cast<T*>(t)->object(); }};
    return kind;
  }
}

}  // namespace engine
