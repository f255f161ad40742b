/*
 * Keeps named object trees outside the scene and builds live copies of these or of other objects.
 * A copy takes two phases: cloneTree builds bare objects and components and notes each original
 * with its copy in a remap table, then copyFields carries the values over, using that table to
 * point references at the copies. The pose comes next, and last the hand-over to the parent or the
 * world.
 */
#include "engine/core/Templates.h"

#include <fmt/format.h>

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Copying runs the field list twice: once over the source to note where each value lives, once over
// the destination (of the same type, so the same sequence) to assign them.
struct Gathered {
  FieldPtr ptr;
  std::size_t listSize = 0;
  bool isList = false;
};

class GatherVisitor : public FieldVisitor {
 public:
  std::vector<Gathered> out;
  void value(const char*, FieldPtr p) override { out.push_back({p, 0, false}); }
  void list(const char*, ListField& l) override {
    // The size goes in ahead of the elements so that the second pass can resize its list before
    // visiting them. The null pointer only fills the slot; AssignVisitor::list reads just
    // listSize.
    out.push_back({static_cast<bool*>(nullptr), l.size, true});
    Fields f(*this);
    for (std::size_t i = 0; i < l.size; ++i) l.visitElement(f, i);
  }
  void beginRecord(const char*) override {}
  void endRecord() override {}
};

// Replays the gathered entries, moving pos_ one step per value or list. An int followed by a list
// of two floats makes four entries: the int, the size 2, then both floats. Both passes must meet
// the same fields in the same order; a different pointer type at a position makes std::get throw.
class AssignVisitor : public FieldVisitor {
 public:
  AssignVisitor(const std::vector<Gathered>& in, const RemapTable* remap) : in_(in), remap_(remap) {}
  void value(const char*, FieldPtr dst) override {
    const FieldPtr& src = in_[pos_++].ptr;
    std::visit(
        [&](auto d) {
          using P = decltype(d);
          const P s = std::get<P>(src);
          if constexpr (std::is_same_v<P, EnumField>) {
            *d.value = *s.value;
          } else if constexpr (std::is_same_v<P, RefField>) {
            Trackable* t = s.ref->target();
            // A target outside the copied tree has no entry and is kept, so copy and source share
            // it. Null stays null.
            if (t && remap_) {
              auto it = remap_->find(t);
              if (it != remap_->end()) t = static_cast<Trackable*>(it->second);
            }
            d.ref->reset(t);
          } else if constexpr (std::is_same_v<P, AssetField>) {
            *d.ref = *s.ref;
          } else {
            *d = *s;
          }
        },
        dst);
  }
  void list(const char*, ListField& l) override {
    const std::size_t n = in_[pos_++].listSize;
    l.resize(n);
    Fields f(*this);
    for (std::size_t i = 0; i < n; ++i) l.visitElement(f, i);
  }
  void beginRecord(const char*) override {}
  void endRecord() override {}

 private:
  const std::vector<Gathered>& in_;
  const RemapTable* remap_;
  std::size_t pos_ = 0;
};

}  // namespace

Templates::~Templates() = default;

// The full name is the key, while the root object takes the part after the last slash: "ui/Button"
// gives "Button". Without a slash, npos + 1 wraps to 0 and the whole name is kept.
Object& Templates::create(const std::string& name) {
  auto root = std::make_unique<Object>(engine_, name.substr(name.rfind('/') + 1));
  return add(name, std::move(root));
}

Object& Templates::add(const std::string& name, std::unique_ptr<Object> root) {
  root->walk(
      [](Object& o) {
        o.isTemplate_ = true;
        o.inScene_ = false;
        o.activeInHierarchy_ = false;
      },
      true);
  Object& ref = *root;
  // If the name is already in use, its old tree is destroyed here and pointers into it become
  // invalid.
  templates_[name] = std::move(root);
  return ref;
}

void Templates::deferLoad(std::function<void()> load) { deferred_ = std::move(load); }

void Templates::loadDeferred() const {
  if (!deferred_) return;
  // Taken out first: the load adds templates, and a lookup inside it finds those made so far.
  const std::function<void()> load = std::move(deferred_);
  // A moved-from std::function may still hold a target, so it is cleared by hand; otherwise a
  // lookup inside the load could start it again.
  deferred_ = nullptr;
  load();
}

Object* Templates::find(const std::string& name) const {
  loadDeferred();
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Templates::names() const {
  loadDeferred();
  std::vector<std::string> out;
  for (auto& [k, v] : templates_) out.push_back(k);
  return out;
}

void Templates::remove(const std::string& name) { templates_.erase(name); }

void Templates::copyFields(Component& from, Component& to, const RemapTable* remap) {
  assert(&from.type() == &to.type() && "copyFields: components of different types");
  // The buffer is reused between calls to save allocations, so a component's fields() must not
  // call copyFields itself.
  thread_local GatherVisitor g;
  g.out.clear();
  Fields gf(g);
  from.fields(gf);
  AssignVisitor a(g.out, remap);
  Fields af(a);
  to.fields(af);
}

std::unique_ptr<Object> Templates::cloneTree(const Object& src, RemapTable& remap,
                                             std::vector<std::pair<Component*, Component*>>& pairs) {
  auto copy = std::make_unique<Object>(engine_, src.name_);
  copy->tag_ = src.tag_;
  copy->layer_ = src.layer_;
  copy->activeSelf_ = src.activeSelf_;
  copy->transform_.localPosition_ = src.transform_.localPosition_;
  copy->transform_.localRotation_ = src.transform_.localRotation_;
  copy->transform_.localScale_ = src.transform_.localScale_;
  // The fields above were written without the setters, so the version is stamped by hand.
  copy->transform_.changed();
  remap[static_cast<const Trackable*>(&src)] = static_cast<Trackable*>(copy.get());
  copy->components_.reserve(src.components_.size());
  for (auto& sc : src.components_) {
    if (sc->destroying_) continue;
    std::unique_ptr<Component> c = sc->type_->create();
    c->object_ = copy.get();
    c->type_ = sc->type_;
    c->enabled_ = sc->enabled_;
    remap[static_cast<const Trackable*>(sc.get())] = static_cast<Trackable*>(c.get());
    pairs.emplace_back(sc.get(), c.get());
    copy->components_.push_back(std::move(c));
  }
  copy->children_.reserve(src.children_.size());
  for (auto& ch : src.children_) {
    if (ch->destroying_) continue;
    auto cc = cloneTree(*ch, remap, pairs);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

Object& Templates::instantiate(const Object& source, Object* parent) {
  return instantiateAt(source, parent, nullptr, nullptr);
}

Object& Templates::instantiate(const Object& source, const Vec3& position, const Quat& rotation, Object* parent) {
  return instantiateAt(source, parent, &position, &rotation);
}

Object& Templates::instantiateAt(const Object& source, Object* parent, const Vec3* position, const Quat* rotation) {
  RemapTable remap;
  remap.reserve(512);
  std::vector<std::pair<Component*, Component*>> pairs;
  pairs.reserve(256);
  std::unique_ptr<Object> root = cloneTree(source, remap, pairs);
  // Fields wait until the whole tree exists: a root component may refer to the last child, which
  // would not be in remap any earlier.
  for (auto& [from, to] : pairs) copyFields(*from, *to, &remap);
  Object& ref = *root;
  // The pose is set before creation runs: the copy's components expect to wake up in place.
  if (parent) {
    assert(!parent->isTemplate_ && "instantiate: the parent is a template");
    // The link must precede setPosition, which converts a world position through the parent. Under
    // an unrotated, unscaled parent at x = 5, a position of x = 7 is stored as local x = 2.
    root->parent_ = parent;
    root->walk([](Object& o) { o.inScene_ = true; }, true);
    parent->children_.push_back(std::move(root));
  }
  if (position) ref.transform_.setPosition(*position);
  if (rotation) ref.transform_.setRotation(*rotation);
  if (parent)
    engine_.world().hierarchyChanged(ref);
  else
    engine_.world().adopt(std::move(root));
  return ref;
}

}  // namespace engine
