#pragma once
// The open scene's objects and the lifecycle of their components: activation, the per-moment call
// lists, deferred destruction and the application-wide broadcasts. Owned by the engine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Object;
class Component;

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new, active root object (or child of parent) in the open scene.
  Object& createObject(std::string name, Object* parent = nullptr);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // The first active object with this name anywhere in the scene (depth first), or null.
  Object* find(std::string_view name) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const;
  void forEachObject(const std::function<void(Object&)>& fn) const;
  // Changes when what a search below `object` can find may have changed: objects and components
  // that come, go, move to another parent or are switched on or off anywhere in the hierarchy of
  // its root (not in other roots: an effect made at the top level leaves a level's count alone).
  // The numbers only grow, across every hierarchy, so a new hierarchy never repeats an old one's.
  // Searches kept between frames are made again when it moves.
  unsigned long long structureVersionOf(const Object& object) const;

  // --- used by Object, Component, Templates and the frame loop ---
  void adopt(std::unique_ptr<Object> root);         // a new root, activates it when active
  std::unique_ptr<Object> release(Object& root);    // takes a root out (for reparenting)
  void adoptQuietly(std::unique_ptr<Object> root);  // back as a root; the caller updates activity
  void hierarchyChanged(Object& object);            // recompute active flags below object
  void structureChanged(Object& object);            // a change in object's hierarchy (see structureVersionOf)
  void componentAdded(Component& c);
  void componentEnabledChanged(Component& c);
  void requestDestroy(Object& object);
  void requestDestroy(Component& component);
  void unloadSceneObjects();  // destroys every root not surviving loads

  void runStarts();
  void runUpdates();
  void runLateUpdates();
  void runFixedUpdates();
  void processDestruction();
  void broadcastPause(bool paused);
  void broadcastFocus(bool focused);
  void broadcastQuit();
  void destroyAll();

 private:
  template <void (Component::*Fn)()>
  static void runList(const std::vector<Component*>& list);
  void setHierarchyActive(Object& o, bool parentActive);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void destroyNow(Object& o);
  void destroyComponentNow(Component& c);
  void markDestroying(Object& o);
  void collectComponents(std::vector<Component*>& out, bool includeInactive, bool (*isA)(Component*),
                         bool firstOnly) const;

  Engine& engine_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> fixedUpdates_;
  std::vector<Object*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  bool needsCompaction_ = false;
  unsigned long long structureVersion_ = 0;
};

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {

template <class T>
T* World::findComponent(bool includeInactive) const {
  std::vector<Component*> out;
  collectComponents(out, includeInactive, &detail::isA<T>, true);
  return out.empty() ? nullptr : dynamic_cast<T*>(out.front());
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
  std::vector<Component*> out;
  collectComponents(out, includeInactive, &detail::isA<T>, false);
  std::vector<T*> typed;
  for (Component* c : out) typed.push_back(dynamic_cast<T*>(c));
  return typed;
}

}  // namespace engine
