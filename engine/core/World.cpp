/*
 * Keeps the scene's objects alive through a list of roots and drives their components from first
 * activation to destruction. Activation runs Awake and OnEnable and queues the component;
 * runStarts later calls Start and enters it in the update lists. Those lists hold raw pointers and
 * keep switched-off components, so running_ decides whether an entry is called. Destruction is
 * deferred: requests only queue, and processDestruction marks the victims, runs their callbacks,
 * purges the lists and then frees the memory. Callbacks can re-enter this class, so state flags
 * are set before the callbacks run.
 */
#include "engine/core/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Destruction callbacks run in this body, while the member lists they may reach still exist.
World::~World() { destroyAll(); }

// Under a parent the new object inherits the scene and template flags. Below a template it is
// never activated, so no component callback can come from it.
Object& World::createObject(std::string name, Object* parent) {
  auto obj = std::make_unique<Object>(engine_, std::move(name));
  Object& ref = *obj;
  if (parent) structureChanged(*parent);
  if (parent) {
    obj->parent_ = parent;
    obj->inScene_ = parent->inScene_;
    obj->isTemplate_ = parent->isTemplate_;
    parent->children_.push_back(std::move(obj));
    if (!ref.isTemplate_) setHierarchyActive(ref, parent->activeInHierarchy_);
  } else {
    adopt(std::move(obj));
  }
  return ref;
}

// Takes ownership of a detached hierarchy. The flags and the entry in roots_ are set before
// activation, because Awake and OnEnable may search the scene or add components, and
// componentAdded ignores objects that are not in the scene.
void World::adopt(std::unique_ptr<Object> root) {
  Object& r = *root;
  structureChanged(r);
  r.parent_ = nullptr;
  r.walk(
      [](Object& o) {
        o.inScene_ = true;
        o.isTemplate_ = false;
      },
      true);
  roots_.push_back(std::move(root));
  setHierarchyActive(r, true);
}

void World::adoptQuietly(std::unique_ptr<Object> root) {
  // Must precede the clearing of parent_: the version goes to whatever root the parent chain still
  // leads to.
  structureChanged(*root);
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
}

std::unique_ptr<Object> World::release(Object& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &root; });
  assert(it != roots_.end() && "release: the object is not a root of the open scene");
  std::unique_ptr<Object> out = std::move(*it);
  roots_.erase(it);
  return out;
}

Object* World::find(std::string_view name) const {
  Object* found = nullptr;
  for (auto& r : roots_) {
    r->walk(
        [&](Object& o) {
          // The walk goes on after a match, so the test on found keeps a later namesake from
          // replacing the first.
          if (!found && o.activeInHierarchy_ && o.name_ == name) found = &o;
        },
        false);
    if (found) return found;
  }
  return nullptr;
}

// Indexing with a fresh size check tolerates fn adding roots: the vector may reallocate, and the
// new roots are visited too.
void World::forEachObject(const std::function<void(Object&)>& fn) const {
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->walk(fn, true);
}

void World::collectComponents(std::vector<Component*>& out, bool includeInactive, bool (*isA)(Component*),
                              bool firstOnly) const {
  for (auto& r : roots_) {
    r->collectInChildren(out, isA, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

// One counter serves all hierarchies, but only the affected root is stamped. With the counter at
// 7, a change under A gives A 8 and a later one under B gives B 9, while A stays at 8.
void World::structureChanged(Object& o) { o.root().structureVersion_ = ++structureVersion_; }

unsigned long long World::structureVersionOf(const Object& o) const {
  const Object* root = &o;
  while (root->parent_) root = root->parent_;
  return root->structureVersion_;
}

void World::hierarchyChanged(Object& o) {
  if (o.isTemplate_ || !o.inScene_) return;
  structureChanged(o);
  // A root has no parent to switch it off, so its own activeSelf_ alone decides.
  setHierarchyActive(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

// An object is active when its parent is active and its own switch is on. The new flag is stored
// before any callback, and an object's own components react before its children do.
void World::setHierarchyActive(Object& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_;
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // Components may add components or children while reacting: index, do not iterate.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (now)
        activateComponent(c);
      else
        deactivateComponent(c);
      if (o.activeInHierarchy_ != now) return;  // a callback flipped it back; that call finished the job
    }
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) setHierarchyActive(*o.children_[i], o.activeInHierarchy_);
}

// Awake runs once, even for a disabled component, as soon as its object is active; awoken_ is set
// first so that a nested activation cannot repeat it. OnEnable and the Start queue also need
// enabled_.
void World::activateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    if (c.type_->overrides(kAwake)) c.Awake();
    // Awake may have switched its own object off, in which case OnEnable must not follow.
    if (!c.object_->activeInHierarchy_) return;
  }
  if (c.enabled_) {
    c.running_ = true;
    if (c.type_->overrides(kOnEnable)) c.OnEnable();
    // Switching off and on again before Start runs must not queue the component twice.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  }
}

// Clearing running_ first makes the update lists skip the component at once, though it stays in
// them. Routines are stopped after OnDisable so that those it starts end too.
void World::deactivateComponent(Component& c) {
  c.running_ = false;
  if (c.awoken_ && c.enabled_ && c.type_->overrides(kOnDisable)) c.OnDisable();
  c.stopAllRoutines();
}

void World::componentAdded(Component& c) {
  if (c.object_->isTemplate_ || !c.object_->inScene_) return;
  structureChanged(*c.object_);
  if (c.object_->activeInHierarchy_) activateComponent(c);
}

void World::componentEnabledChanged(Component& c) {
  Object& o = *c.object_;
  // While the object is inactive or the component not yet awoken, nothing happens here;
  // activateComponent reads enabled_ when its turn comes.
  if (o.isTemplate_ || !o.inScene_ || !o.activeInHierarchy_ || !c.awoken_ || c.destroying_) return;
  c.running_ = c.enabled_;
  if (c.enabled_) {
    if (c.type_->overrides(kOnEnable)) c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  } else if (c.type_->overrides(kOnDisable)) {
    c.OnDisable();
  }
}

void World::runStarts() {
  // Components queued while Start calls run are started in this same phase.
  std::vector<Component*> waiting;
  // The size is read anew each round. With A inactive and B ready, if B's Start causes C to be
  // queued, C starts in this pass too, and only A is left in the queue for the next call.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c->destroying_ || c->endsBeforeStart()) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(c);
      continue;
    }
    c->startQueued_ = false;
    c->started_ = true;
    const ComponentType& t = *c->type_;
    // Registered before Start and only once, as started_ keeps the component from being queued
    // again. The update order is therefore the order of starting.
    if (t.overrides(kUpdate)) updates_.push_back(c);
    if (t.overrides(kLateUpdate)) lateUpdates_.push_back(c);
    if (t.overrides(kFixedUpdate)) fixedUpdates_.push_back(c);
    if (t.overrides(kStart)) c->Start();
  }
  pendingStart_.swap(waiting);
}

template <void (Component::*Fn)()>
void World::runList(const std::vector<Component*>& list) {
  // Entries appended during the pass wait for the next one. running_ is read just before each
  // call, so a component switched off by an earlier one is skipped.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->running_) (c->*Fn)();
  }
}

void World::runUpdates() { runList<&Component::Update>(updates_); }
void World::runLateUpdates() { runList<&Component::LateUpdate>(lateUpdates_); }
void World::runFixedUpdates() { runList<&Component::FixedUpdate>(fixedUpdates_); }

// Only queues; the object stays alive until processDestruction. Repeated requests may sit in the
// queue and are filtered there.
void World::requestDestroy(Object& o) {
  if (o.destroying_) return;
  o.destroyRequested_ = true;
  destroyObjects_.push_back(&o);
}

void World::requestDestroy(Component& c) {
  if (c.destroying_) return;
  c.destroyRequested_ = true;
  destroyComponents_.push_back(&c);
}

// Marks the whole subtree before any callback runs, so that activateComponent and further destroy
// requests ignore it.
void World::markDestroying(Object& o) {
  o.walk(
      [](Object& x) {
        x.destroying_ = true;
        for (auto& c : x.components_) c->destroying_ = true;
      },
      true);
}

// Works in separate walks: updates off everywhere, then every OnDisable, then every OnDestroy. An
// OnDestroy can thus rely on the whole subtree having been disabled. Memory is freed later by
// processDestruction.
void World::destroyNow(Object& o) {
  o.walk(
      [](Object& x) {
        for (auto& c : x.components_) c->running_ = false;
      },
      true);
  // Callbacks first, with every object of the subtree still in place.
  o.walk(
      [&](Object& x) {
        for (std::size_t i = 0; i < x.components_.size(); ++i) {
          Component& c = *x.components_[i];
          if (x.activeInHierarchy_ && c.awoken_ && c.enabled_ && c.type_->overrides(kOnDisable)) c.OnDisable();
          c.stopAllRoutines();
        }
      },
      true);
  o.walk(
      [&](Object& x) {
        for (std::size_t i = 0; i < x.components_.size(); ++i) {
          Component& c = *x.components_[i];
          if (c.awoken_ && c.type_->overrides(kOnDestroy)) c.OnDestroy();
          // Stopped a second time because OnDestroy may have started routines.
          c.stopAllRoutines();
        }
        engine_.notifyObjectDestroyed(x);
      },
      true);
  needsCompaction_ = true;
}

void World::destroyComponentNow(Component& c) {
  Object& o = *c.object_;
  c.running_ = false;
  if (o.activeInHierarchy_ && c.awoken_ && c.enabled_ && c.type_->overrides(kOnDisable)) c.OnDisable();
  c.stopAllRoutines();
  if (c.awoken_ && c.type_->overrides(kOnDestroy)) c.OnDestroy();
  c.stopAllRoutines();
  needsCompaction_ = true;
}

void World::processDestruction() {
  // Destruction callbacks may destroy more: repeat until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Object*> objects;
    // Swapping empties the member queues, so requests made by callbacks collect there for the next
    // round of the outer loop.
    objects.swap(destroyObjects_);
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    // Drop requests covered by an ancestor's destruction, and repeats.
    std::vector<Object*> tops;
    // For requests child, parent, parent, the child is covered and the second parent is a repeat,
    // leaving just one parent in tops.
    for (Object* o : objects) {
      if (o->destroying_) continue;
      bool covered = false;
      for (Object* other : objects)
        if (other != o && o->isChildOf(*other)) covered = true;
      if (!covered && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
    }
    // Stamped while the parent links are intact, since the version belongs to the root above.
    for (Object* o : tops) structureChanged(*o);
    for (Component* c : comps) structureChanged(*c->object_);
    for (Object* o : tops) markDestroying(*o);
    std::vector<Component*> lone;
    // Components inside a doomed subtree are already marked and get their callbacks from
    // destroyNow. Marking here also drops repeated requests for one component.
    for (Component* c : comps)
      if (!c->destroying_) {
        c->destroying_ = true;
        lone.push_back(c);
      }
    for (Object* o : tops) destroyNow(*o);
    for (Component* c : lone) destroyComponentNow(*c);
    // Out of the call lists before the memory goes.
    auto dead = [](Component* c) { return c->destroying_; };
    for (auto* list : {&updates_, &lateUpdates_, &fixedUpdates_, &pendingStart_})
      list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    for (Component* c : lone) {
      auto& v = c->object_->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
    }
    for (Object* o : tops) {
      // Ownership leaves the container before the object is deleted, so the list is already
      // consistent when destructors run.
      std::unique_ptr<Object> owned;
      if (o->parent_) {
        auto& v = o->parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == o; });
        owned = std::move(*it);
        v.erase(it);
      } else {
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == o; });
        if (it != roots_.end()) {
          owned = std::move(*it);
          roots_.erase(it);
        }
      }
      owned.reset();
    }
  }
  needsCompaction_ = false;
}

void World::unloadSceneObjects() {
  // Only the flag on the root counts; a child's own flag does not save it.
  for (auto& r : roots_)
    if (!r->survivesSceneLoads_) requestDestroy(*r);
  processDestruction();
}

void World::destroyAll() {
  for (auto& r : roots_) requestDestroy(*r);
  processDestruction();
}

namespace {
// Collects the targets before calling any, so callbacks may change the hierarchy freely. Going
// through Ref and testing for null covers targets that an earlier callback destroyed.
template <class Fn>
void broadcast(const std::vector<std::unique_ptr<Object>>& roots, Moment m, Fn fn) {
  std::vector<Component*> targets;
  for (auto& r : roots)
    r->walk(
        [&](Object& o) {
          for (auto& c : o.components()) {
            if (c->type().overrides(m) && !c->object().isDestroying()) targets.push_back(c.get());
          }
        },
        true);
  std::vector<Ref<Component>> refs(targets.begin(), targets.end());
  for (auto& r : refs)
    if (Component* c = r.get()) fn(*c);
}
}  // namespace

void World::broadcastPause(bool paused) {
  broadcast(roots_, kPause, [&](Component& c) {
    // Tested at delivery, not at collection, so a component switched off by an earlier callback is
    // passed over.
    if (c.isActiveAndEnabled()) c.OnApplicationPause(paused);
  });
}
void World::broadcastFocus(bool focused) {
  broadcast(roots_, kFocus, [&](Component& c) {
    if (c.isActiveAndEnabled()) c.OnApplicationFocus(focused);
  });
}
void World::broadcastQuit() {
  broadcast(roots_, kQuit, [&](Component& c) {
    if (c.isActiveAndEnabled()) c.OnApplicationQuit();
  });
}

}  // namespace engine
