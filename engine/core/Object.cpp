/*
 * Keeps the object tree: a parent owns its children, while roots are handed to and taken from the
 * world. Changes to activity, links or components are made here first and then reported to the
 * world, and setParent also reports before it unlinks. Searches follow the links directly and
 * judge a template by its own active flag. destroy frees nothing itself but passes a request to
 * the world or, with a delay, to the engine.
 */
#include "engine/core/Object.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
  endLife();
  // Children first, then components, each losing its life token before its memory goes.
  children_.clear();
  // A pass of its own, so every component's life has ended before the first one is freed.
  for (auto& c : components_) c->endLifeForOwner();
  components_.clear();
}

namespace {
unsigned layerChangeCount = 0;
}  // namespace

void Object::setLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  layer_ = std::clamp(layer, 0, 31);
  // Counts calls, even ones that keep the same layer, so a new count means a possible change.
  ++layerChangeCount;
}

unsigned Object::layerChanges() { return layerChangeCount; }

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->world().hierarchyChanged(*this);
}

bool Object::survivesSceneLoads() const {
  const Object* r = this;
  while (r->parent_) r = r->parent_;
  return r->survivesSceneLoads_;
}

// The flag is set on the root alone. A root later moved under a parent keeps its mark, but the new
// root's flag decides.
void Object::setSurvivesSceneLoads(bool keep) {
  Object& r = root();
  r.survivesSceneLoads_ = keep;
}

Object& Object::root() {
  Object* r = this;
  while (r->parent_) r = r->parent_;
  return *r;
}

void Object::setParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert(!(parent && parent->isChildOf(*this)) && parent != this && "setParent: would make a cycle");
  // Repeats the check for builds without asserts: a cycle of owning pointers would cut the objects
  // off from the scene.
  if (parent && (parent == this || parent->isChildOf(*this))) return;
  assert(!isTemplate_ && (!parent || !parent->isTemplate_) && "setParent: templates are not reparented");
  // Read before parent_ changes, since the world pose depends on the parent.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  // The hierarchy it leaves has changed as well as the one it joins.
  if (inScene_ && !isTemplate_) engine_->world().structureChanged(*this);

  // Holds the object while no list owns it; erasing its slot without the move would delete it.
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    self = std::move(*it);
    v.erase(it);
  } else {
    self = engine_->world().release(*this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    // A root again: kept as a root of the open scene, without running activation twice.
    engine_->world().adoptQuietly(std::move(self));
  }
  if (worldPositionStays) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    // World scale 2 under parent scale 4 becomes local 0.5; a parent axis of scale 0 gives 0
    // instead of a division by zero.
    const Vec3 parentScale = parent ? parent->transform_.lossyScale() : Vec3(1.0f);
    transform_.setLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f));
  } else {
    // The local values stay, but under another parent they mean another world pose.
    transform_.changed();
  }
  engine_->world().hierarchyChanged(*this);
}

Object& Object::adoptChildForContent(std::unique_ptr<Object> child) {
  assert(!inScene_ && "adoptChildForContent: only for hierarchies outside the scene");
  child->parent_ = this;
  child->isTemplate_ = isTemplate_;
  Object& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

// An empty path gives this object. The first child with a matching name is followed with no way
// back: if two are called "Arm" and only the second holds "Fist", "Arm/Fist" gives null.
Object* Object::findChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

bool Object::isChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

Component& Object::addComponent(const ComponentType& type) {
  std::unique_ptr<Component> c = type.create();
  c->object_ = this;
  c->type_ = &type;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->world().componentAdded(ref);
  return ref;
}

Component* Object::getComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->type_->name == typeName && !c->destroying_) return c.get();
  return nullptr;
}

// Only the first component that has the operation is called; its result is final even when false.
bool Object::sendOperation(const std::string& name, const OpArg& arg) {
  for (auto& c : components_)
    if (c->type_->findOperation(name)) return c->callOperation(name, arg);
  log::warning(fmt::format("{} has no operation \"{}\"", name_, name));
  return false;
}

void Object::walk(const std::function<void(Object&)>& fn, bool includeInactive) {
  if (!includeInactive && !(isTemplate_ ? activeSelf_ : activeInHierarchy_)) return;
  fn(*this);
  // The index and the freshly read size let fn add children, which may move the vector's storage;
  // children added to this object are visited too.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->walk(fn, includeInactive);
}

void Object::collectInChildren(std::vector<Component*>& out, bool (*isA)(Component*), bool includeInactive,
                               bool firstOnly) const {
  const bool active = isTemplate_ ? activeSelf_ : activeInHierarchy_;
  // An inactive object hides its whole subtree, children with their own flag set included.
  if (!includeInactive && !active) return;
  for (auto& c : components_)
    if (!c->destroying_ && isA(c.get())) {
      out.push_back(c.get());
      if (firstOnly) return;
    }
  for (auto& ch : children_) {
    ch->collectInChildren(out, isA, includeInactive, firstOnly);
    // A non-empty out means found, so a firstOnly search must start with an empty one.
    if (firstOnly && !out.empty()) return;
  }
}

void destroy(Object& object, float delaySeconds) {
  if (delaySeconds > 0.0f) {
    object.engine().destroyLater(object, delaySeconds);
    return;
  }
  if (object.isTemplate()) {
    log::error(fmt::format("destroy: {} is a template; templates are not destroyed", object.name()));
    return;
  }
  object.engine().world().requestDestroy(object);
}

void destroy(Component& component) { component.engine().world().requestDestroy(component); }

}  // namespace engine
