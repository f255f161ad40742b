#include "engine/physics/PhysicsSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

Collider* colliderOf(const PhysicsWorld& world, ColliderId id) {
  return reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(world.user(id)));
}

// The enabled rigid body at or above the object, which the object's colliders belong to.
Rigidbody* bodyAbove(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->enabled() && !o->isDestroying()) return body;
  return nullptr;
}

int depthOf(const Object& object) {
  int depth = 0;
  for (const Object* o = object.parent(); o; o = o->parent()) ++depth;
  return depth;
}

// Calls `deliver` on every component of the receiving side that listens for the moment.
template <typename Deliver>
void deliverTo(Collider& receiver, Moment moment, Deliver deliver) {
  Object* targets[2] = {&receiver.object(), nullptr};
  if (Rigidbody* body = receiver.attachedRigidbody(); body && &body->object() != targets[0])
    targets[1] = &body->object();
  for (Object* target : targets) {
    if (!target || !target->activeInHierarchy() || target->isDestroying()) continue;
    // Callbacks may add components: index, do not iterate.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
      Component& c = *target->components()[i];
      if (c.type().overrides(moment)) deliver(c);
    }
  }
}

// The passes over every body on every step touch each body's component, object and transform
// once, scattered over the heap; with hundreds of bodies that memory is no longer in the caches
// after the library's step, and one body at a time would wait for every fetch in turn. So the
// memory is asked for ahead of use: a component well ahead, then (its pointers being there by
// then) what it points at. A few dozen bodies stay in the caches: there it would only cost.
constexpr std::size_t kFarAhead = 16, kNearAhead = 8;
constexpr std::size_t kPrefetchFrom = 256;  // bodies or colliders in a pass

void prefetch(const void* p) { __builtin_prefetch(p); }

// Its object's layer and parent, and the transform right behind them.
void prefetchObject(const Component& c) {
  const Transform& t = c.object().transform();
  prefetch(reinterpret_cast<const char*>(&t) - 16);
  prefetch(reinterpret_cast<const char*>(&t) + sizeof(Transform) - 1);
}

Object& ownerObject(Collider& collider) {
  Rigidbody* body = collider.attachedRigidbody();
  return body ? body->object() : collider.object();
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine)
    : engine_(engine), world_(physicsSettingsFrom(engine.settings(), engine.time().fixedDeltaTime())) {}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system must not call back into it.
  for (Rigidbody* b : bodies_) b->parked_ = stateOf(*b), b->system_ = nullptr, b->id_ = {};
  for (Collider* c : colliders_) c->system_ = nullptr, c->id_ = {};
  for (CharacterJoint* j : joints_) j->system_ = nullptr, j->id_ = {};
}

PhysicsSystem& PhysicsSystem::of(Engine& engine) {
  if (PhysicsSystem* existing = engine.system<PhysicsSystem>()) return *existing;
  return engine.addSystem<PhysicsSystem>(engine);
}

template <typename T>
void PhysicsSystem::enlist(std::vector<T*>& list, T& item) {
  if (item.slot_ < list.size() && list[item.slot_] == &item) return;
  item.slot_ = list.size();
  list.push_back(&item);
}

template <typename T>
void PhysicsSystem::delist(std::vector<T*>& list, T& item) {
  if (item.slot_ >= list.size() || list[item.slot_] != &item) return;
  list[item.slot_] = list.back();
  list[item.slot_]->slot_ = item.slot_;
  list.pop_back();
}

// --- bodies ---

BodyStepState& PhysicsSystem::stateOf(const Rigidbody& body) { return states_[body.slot_]; }

void PhysicsSystem::enlistBody(Rigidbody& body) {
  enlist(bodies_, body);
  states_.resize(bodies_.size());
  states_[body.slot_] = body.parked_;
  states_[body.slot_].transform = &body.transform();
}

void PhysicsSystem::delistBody(Rigidbody& body) {
  if (body.slot_ >= bodies_.size() || bodies_[body.slot_] != &body) return;
  body.parked_ = states_[body.slot_];
  states_[body.slot_] = states_.back();
  states_.pop_back();
  delist(bodies_, body);
}

void PhysicsSystem::addBody(Rigidbody& body) {
  body.system_ = this;
  if (body.id_) return;
  const Transform& t = body.transform();
  BodyDef def = body.def_;
  def.position = t.position();
  def.rotation = t.rotation();
  def.layer = body.object().layer();
  body.id_ = world_.createBody(def);
  body.def_.velocity = glm::vec3(0.0f);
  body.def_.angularVelocity = glm::vec3(0.0f);
  body.syncedLayer_ = def.layer;
  enlistBody(body);
  BodyStepState& state = stateOf(body);
  state.syncedVersion = t.version();
  state.writtenPose = world_.pose(body.id_);
  state.seenPlacements = world_.placements(body.id_);
  orderDirty_ = true;

  // Colliders below that are now part of this body move over to it.
  for (Collider* c : body.object().getComponentsInChildren<Collider>())
    if (c->isActiveAndEnabled() && bodyAbove(c->object()) == &body) addCollider(*c);
  for (CharacterJoint* j : joints_)
    if (&j->object() == &body.object() || j->connectedBody() == &body) buildJoint(*j);
}

void PhysicsSystem::removeBody(Rigidbody& body) {
  if (!body.id_) return;
  std::vector<Collider*> carried = body.colliders_;
  body.def_.velocity = world_.velocity(body.id_);
  body.def_.angularVelocity = world_.angularVelocity(body.id_);
  world_.destroyBody(body.id_);  // its colliders and joints go with it
  body.id_ = {};
  body.colliders_.clear();
  stateOf(body).collidersElsewhere = 0;
  delistBody(body);
  orderDirty_ = true;  // bodies below may have named it as their parent
  for (Collider* c : carried) {
    c->id_ = {};
    c->body_ = nullptr;
  }
  for (CharacterJoint* j : joints_)
    if (j->id_ && !world_.isValid(j->id_)) j->id_ = {};
  // Colliders that stay on fall back to the next body up, or become scenery; those going with
  // their object (a level torn down) are not made again only to be removed in the same pass.
  for (Collider* c : carried)
    if (c->isActiveAndEnabled() && !c->object().isDestroying()) placeCollider(*c);
}

// --- colliders ---

ColliderDef PhysicsSystem::definitionOf(const Collider& collider, const Rigidbody* body, const glm::vec3* scale) const {
  ColliderDef def = collider.shape();
  def.center = collider.center_;
  def.isTrigger = collider.isTrigger_;
  def.enabled = true;
  const Transform& t = collider.transform();
  def.scale = scale ? *scale : t.lossyScale();
  def.layer = collider.object().layer();
  def.user = reinterpret_cast<std::uintptr_t>(&collider);
  if (!body) {
    def.position = t.position();
    def.rotation = t.rotation();
    return def;
  }
  // The pose in the body's frame, composed from the local transforms below the body's object so
  // that an unchanged hierarchy gives bit-identical values (no needless rebuilds).
  glm::vec3 position(0.0f);
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  const Object* bodyObject = &body->object();
  for (const Object* o = &collider.object(); o && o != bodyObject; o = o->parent()) {
    const Transform& local = o->transform();
    position = local.localPosition() + local.localRotation() * (local.localScale() * position);
    rotation = local.localRotation() * rotation;
  }
  const bool onBodyObject = &collider.object() == bodyObject;
  def.position = (scale && onBodyObject ? *scale : bodyObject->transform().lossyScale()) * position;
  def.rotation = rotation;
  return def;
}

void PhysicsSystem::addCollider(Collider& collider) {
  collider.system_ = this;
  enlist(colliders_, collider);
  placeCollider(collider);
}

void PhysicsSystem::unplaceCollider(Collider& collider) {
  if (collider.id_) world_.destroyCollider(collider.id_);
  collider.id_ = {};
  if (Rigidbody* body = collider.body_) {
    std::erase(body->colliders_, &collider);
    if (&collider.object() != &body->object()) --stateOf(*body).collidersElsewhere;
  }
  collider.body_ = nullptr;
}

void PhysicsSystem::placeCollider(Collider& collider) {
  unplaceCollider(collider);
  const Transform& t = collider.transform();
  collider.syncedVersion_ = t.version();
  collider.syncedLayer_ = collider.object().layer();
  Rigidbody* body = bodyAbove(collider.object());
  if (body && !body->id_) return;  // the body is still waking up; it takes the collider in when it does
  collider.id_ = world_.createCollider(definitionOf(collider, body), body ? body->id_ : BodyId{});
  if (body && world_.bodyOf(collider.id_)) {
    collider.body_ = body;
    body->colliders_.push_back(&collider);
    if (&collider.object() != &body->object()) ++stateOf(*body).collidersElsewhere;
  }
}

void PhysicsSystem::removeCollider(Collider& collider) {
  unplaceCollider(collider);
  delist(colliders_, collider);
}

void PhysicsSystem::refreshCollider(Collider& collider) {
  if (collider.id_) world_.updateCollider(collider.id_, definitionOf(collider, collider.body_));
}

// --- joints ---

void PhysicsSystem::buildJoint(CharacterJoint& joint) {
  if (joint.id_ && world_.isValid(joint.id_)) world_.destroyJoint(joint.id_);
  joint.id_ = {};
  Rigidbody* own = joint.object().getComponent<Rigidbody>();
  if (!own || !own->id_) return;  // built when the body arrives
  JointDef def = joint.limits_;
  def.body = own->id_;
  def.anchor = joint.anchor_ * joint.transform().lossyScale();
  Rigidbody* other = joint.connectedBody();
  def.connectedBody = other && other != own ? other->id_ : BodyId{};
  // The joint is attached at today's poses: bodies moved since the last step are placed first
  // (a grab moves the holder to the hit point and connects in one go), without a sweep that
  // would fling the body it takes hold of.
  takeInTransform(*own, true);
  if (def.connectedBody) takeInTransform(*other, true);
  joint.id_ = world_.createJoint(def);
}

void PhysicsSystem::addJoint(CharacterJoint& joint) {
  joint.system_ = this;
  enlist(joints_, joint);
  if (!joint.object().getComponent<Rigidbody>())
    log::warning(
        fmt::format("CharacterJoint on \"{}\" has no Rigidbody on its object: it holds nothing until one is added",
                    joint.object().name()));
  buildJoint(joint);
}

void PhysicsSystem::removeJoint(CharacterJoint& joint) {
  if (joint.id_ && world_.isValid(joint.id_)) world_.destroyJoint(joint.id_);
  joint.id_ = {};
  delist(joints_, joint);
}

void PhysicsSystem::refreshJoint(CharacterJoint& joint) {
  if (joint.slot_ < joints_.size() && joints_[joint.slot_] == &joint) buildJoint(joint);
}

void PhysicsSystem::reconnectJoint(CharacterJoint& joint) {
  if (!joint.id_ || !world_.isValid(joint.id_)) {
    refreshJoint(joint);
    return;
  }
  Rigidbody* own = joint.object().getComponent<Rigidbody>();
  Rigidbody* other = joint.connectedBody();
  if (own && own->id_) takeInTransform(*own, true);
  if (other && other->id_) takeInTransform(*other, true);
  world_.connect(joint.id_, other && other->id_ != world_.definition(joint.id_).body ? other->id_ : BodyId{});
}

// --- stepping ---

// Whether the object hangs elsewhere than when the order was made: a new parent, or a new depth
// (an object above it moved under another).
bool PhysicsSystem::hierarchyChanged(const Rigidbody& body) const {
  const Object& o = body.object();
  return o.parent() != body.sortedParent_ || depthOf(o) != body.sortedDepth_;
}

// The world placement of a body's object, the same values the transform gives, but found from
// the parent part's placement when that part hangs where the order says: an animated ragdoll
// then costs one step down the hierarchy per part instead of a walk up from every part.
void PhysicsSystem::place(Rigidbody& body) {
  if (body.placedStamp_ == takeInPass_) return;
  const Transform& t = body.transform();
  Rigidbody* parent = body.parentBody_;
  const bool fromParent = parent && !orderDirty_ && body.object().parent() == body.sortedParent_;
  if (fromParent) place(*parent);
  // The inputs of the placement: when they are those of the last one, bit for bit, so is the
  // placement, and it is not computed again.
  const glm::vec3 position = t.localPosition(), scale = t.localScale();
  const glm::quat rotation = t.localRotation();
  const Transform* parentTransform = fromParent ? nullptr : t.parent();
  const void* what = fromParent ? static_cast<const void*>(parent) : parentTransform;
  const std::uint64_t from = fromParent ? parent->placedCount_ : parentTransform ? parentTransform->version() : 0;
  body.placedStamp_ = takeInPass_;
  if (body.placedKnown_ && what == body.placedFromWhat_ && from == body.placedFromParent_ &&
      std::memcmp(&position, &body.placedFromPosition_, sizeof position) == 0 &&
      std::memcmp(&rotation, &body.placedFromRotation_, sizeof rotation) == 0 &&
      std::memcmp(&scale, &body.placedFromScale_, sizeof scale) == 0)
    return;
  if (fromParent) {
    body.placedMatrix_ = parent->placedMatrix_ * math::trs(position, rotation, scale);
    body.placedPosition_ = glm::vec3(parent->placedMatrix_ * glm::vec4(position, 1.0f));
    body.placedRotation_ = glm::normalize(parent->placedRotation_ * rotation);
    body.placedScale_ = parent->placedScale_ * scale;
  } else {
    body.placedMatrix_ = t.localToWorldMatrix();
    body.placedPosition_ = t.position();
    body.placedRotation_ = t.rotation();
    body.placedScale_ = t.lossyScale();
  }
  body.placedFromPosition_ = position;
  body.placedFromRotation_ = rotation;
  body.placedFromScale_ = scale;
  body.placedFromWhat_ = what;
  body.placedFromParent_ = from;
  body.placedKnown_ = true;
  ++body.placedCount_;
}

void PhysicsSystem::takeInTransform(Rigidbody& body, bool teleport) {
  takeInTransformAt(body, body.transform().version(), teleport);
}

void PhysicsSystem::takeInTransformAt(Rigidbody& body, unsigned version, bool teleport) {
  const Object& o = body.object();
  if (o.layer() != body.syncedLayer_) {
    world_.setLayer(body.id_, o.layer());
    body.syncedLayer_ = o.layer();
  }
  const Transform& t = o.transform();
  body.seenVersion_ = version;
  BodyStepState& state = stateOf(body);
  if (version == state.syncedVersion) return;
  state.syncedVersion = version;
  // Most moves are animation and carried parts; only a move to another place in the hierarchy
  // can change the order parents are written in.
  if (!orderDirty_ && hierarchyChanged(body)) orderDirty_ = true;
  if (teleport) {
    world_.setPose(body.id_, t.position(), t.rotation(), true);
    state.posedPlacement = 0;
  } else {
    place(body);
    // A kinematic part placed where its pose was last set from, and moved by nothing else since
    // (the world counts every placement; the step does not move kinematic bodies): it is there.
    if (state.posedPlacement == body.placedCount_ && body.def_.isKinematic &&
        world_.placements(body.id_) == state.seenPlacements)
      return;
    world_.setPose(body.id_, body.placedPosition_, body.placedRotation_);
    state.posedPlacement = body.placedCount_;
  }
  // Read back, so the body's own rounding is not mistaken for a move after the step.
  state.writtenPose = world_.pose(body.id_);
  state.seenPlacements = world_.placements(body.id_);
}

// What a pass reads of a body: its object pointer (in the base) and the state right behind it.
void PhysicsSystem::prefetchState(const Rigidbody& b) {
  prefetch(&b);
  prefetch(&b.id_);
  prefetch(reinterpret_cast<const char*>(&b.seenStamp_ + 1) - 1);
}

// Bodies well ahead; nearer, what their pointers lead to: the object and transform, and the
// parent part (parts come after all the parts a level up, so it is no longer at hand).
void PhysicsSystem::prefetchAhead(std::size_t i) const {
  if (i + kFarAhead < bodies_.size()) prefetchState(*bodies_[i + kFarAhead]);
  if (i + kNearAhead < bodies_.size()) {
    const Rigidbody& near = *bodies_[i + kNearAhead];
    prefetchObject(near);
    if (const Rigidbody* parent = near.parentBody_) prefetchState(*parent);
  }
}

void PhysicsSystem::prefetchColliderAhead(std::size_t i) const {
  if (i + kFarAhead < colliders_.size()) {
    const Collider& far = *colliders_[i + kFarAhead];
    prefetch(&far);
    prefetch(&far.syncedVersion_);
  }
  if (i + kNearAhead < colliders_.size()) prefetchObject(*colliders_[i + kNearAhead]);
}

void PhysicsSystem::takeInTransforms() {
  // Nothing to take in when no transform and no layer anywhere changed since everything was last
  // taken in (and no body came or went): a pass would find every reading as it was. A crowd of
  // ragdolls that only the step moves, or a second ray cast in the same frame, costs nothing here.
  if (allTakenIn()) return;
  // The parent links are used below; bodies that came or went since the last pass change them.
  if (orderDirty_) sortBodiesParentsFirst();
  ++takeInPass_;
  const bool ahead = bodies_.size() >= kPrefetchFrom;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (ahead) prefetchAhead(i);
    Rigidbody* body = bodies_[i];
    // A part hanging right under its parent part, read earlier in this pass (parents come first):
    // its transform's version is the newer of its own and the parent's, without a walk up the
    // hierarchy from every part.
    const Transform& t = body->transform();
    Rigidbody* parent = body->parentBody_;
    const bool underParent =
        parent && parent->seenStamp_ == takeInPass_ && body->object().parent() == &parent->object();
    takeInTransformAt(*body, underParent ? std::max(t.ownVersion(), parent->seenVersion_) : t.version());
    body->seenStamp_ = takeInPass_;
  }
  const bool collidersAhead = colliders_.size() >= kPrefetchFrom;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    if (collidersAhead) prefetchColliderAhead(i);
    Collider& c = *colliders_[i];
    // Most colliders sit on their body's own object: its reading is this collider's too.
    bool onBodyObject = c.body_ && &c.body_->object() == &c.object();
    unsigned version = onBodyObject ? c.body_->seenVersion_ : c.transform().version();
    int layer = c.object().layer();
    // What the body's write-back left its transform at counts as seen (the pose it put there is
    // the body's own): colliders on the body's object need no word of it.
    const bool seen = version == c.syncedVersion_ || (onBodyObject && version == stateOf(*c.body_).writtenVersion);
    const bool sameLayer = layer == c.syncedLayer_;
    if (seen && sameLayer) continue;
    c.syncedVersion_ = version;
    c.syncedLayer_ = layer;
    // A collider on its body's own object keeps that body whatever happens above it.
    Rigidbody* body = onBodyObject ? c.body_ : bodyAbove(c.object());
    if (body != c.body_ || !c.id_) {
      placeCollider(c);
    } else if (onBodyObject && body->placedStamp_ == takeInPass_) {
      // On its body's own object a collider's definition depends on the transform only through
      // the body's scale: an animated part that turned or moved leaves it as it is.
      const glm::vec3 scale = world_.definition(c.id_).scale;
      if (sameLayer && std::memcmp(&scale, &body->placedScale_, sizeof scale) == 0) continue;
      world_.updateCollider(c.id_, definitionOf(c, body, &body->placedScale_));
    } else {
      world_.updateCollider(c.id_, definitionOf(c, body));
    }
  }
  markTakenIn();
}

bool PhysicsSystem::allTakenIn() const {
  return takenIn_ && !orderDirty_ && Transform::newestVersion() == takenInVersion_ &&
         Object::layerChanges() == takenInLayers_;
}

void PhysicsSystem::markTakenIn() {
  takenIn_ = true;
  takenInVersion_ = Transform::newestVersion();
  takenInLayers_ = Object::layerChanges();
}

void PhysicsSystem::sortBodiesParentsFirst() {
  // Writing a parent moves its children, so parents are written first.
  std::vector<std::pair<int, Rigidbody*>> byDepth;
  byDepth.reserve(bodies_.size());
  for (Rigidbody* b : bodies_) byDepth.emplace_back(depthOf(b->object()), b);
  std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  sortedIds_.clear();
  std::vector<BodyStepState> states;
  states.reserve(states_.size());
  for (std::size_t i = 0; i < byDepth.size(); ++i) {
    bodies_[i] = byDepth[i].second;
    states.push_back(states_[bodies_[i]->slot_]);
    sortedIds_.push_back(bodies_[i]->id_);
  }
  states_ = std::move(states);
  for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
  for (Rigidbody* b : bodies_) {
    Object* parent = b->object().parent();
    b->sortedParent_ = parent;
    b->sortedDepth_ = depthOf(b->object());
    b->parentBody_ = nullptr;
    if (parent)
      for (Rigidbody* candidate : parent->getComponents<Rigidbody>())
        if (candidate->id_) b->parentBody_ = candidate;
    stateOf(*b).parent = b->parentBody_ ? static_cast<std::uint32_t>(b->parentBody_->slot_) : BodyStepState::noParent;
  }
  orderDirty_ = false;
}

void PhysicsSystem::writeTransforms() {
  if (orderDirty_) sortBodiesParentsFirst();
  // Whether everything was taken in up to the library's step; if so, and nothing below is left
  // for the next take-in to find, it stays so after these writes.
  const bool cleanBefore = allTakenIn();
  bool leftToTakeIn = false;
  ++writePass_;
  // The lossy scale of a body, found once per pass: from its parent part's when that is known.
  auto scaleOf = [this](BodyStepState& b) {
    if (b.passScaleStamp != writePass_) {
      const BodyStepState* parent = b.parent == BodyStepState::noParent ? nullptr : &states_[b.parent];
      b.passScale = parent && parent->passScaleStamp == writePass_ ? parent->passScale * b.transform->localScale()
                                                                   : b.transform->lossyScale();
      b.passScaleStamp = writePass_;
    }
    return b.passScale;
  };
  // Writes the body's pose into its transform when it moved; says whether it did.
  auto write = [&](BodyStepState& body, BodyStepState* parent, const BodyReading& reading, BodyId id) {
    // A body asleep since the last pass has not moved (the step that put it to sleep did,
    // hence the look one pass back).
    bool awake = !reading.sleeping;
    bool wasAwake = std::exchange(body.awakeAtLastWrite, awake);
    if (!awake && !wasAwake) return false;
    // Nor has a kinematic body that nothing placed since its pose was last looked at: most
    // kinematic bodies (animated parts) are only ever placed from their transforms.
    if (reading.kinematic && reading.placements == body.seenPlacements) return false;
    body.seenPlacements = reading.placements;
    body.posedPlacement = 0;
    Pose pose = reading.posed ? reading.pose : world_.pose(id);
    if (pose.position == body.writtenPose.position && pose.rotation == body.writtenPose.rotation) return false;
    Transform& t = *body.transform;
    if (parent && !parent->kinematicAtWrite) {
      // A part under a dynamic part (a ragdoll's limbs): the parent's pose is known, so the
      // local values follow without walking the chain of matrices.
      const Pose& p = parent->writtenPose;
      glm::quat inverse = glm::inverse(p.rotation);
      t.setLocalPosition((inverse * (pose.position - p.position)) / scaleOf(*parent));
      t.setLocalRotation(inverse * pose.rotation);
    } else {
      t.setPositionAndRotation(pose.position, pose.rotation);
    }
    body.writtenPose = pose;
    return true;
  };
  readings_.resize(bodies_.size());
  world_.read(sortedIds_, readings_);
  // The states are walked in order; what they point at (the transform) is asked for ahead.
  const bool ahead = bodies_.size() >= kPrefetchFrom;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (ahead && i + kNearAhead < states_.size()) {
      const Transform* next = states_[i + kNearAhead].transform;
      prefetch(next);
      prefetch(reinterpret_cast<const char*>(next) + sizeof(Transform) - 1);
    }
    BodyStepState& body = states_[i];
    BodyStepState* parent = body.parent == BodyStepState::noParent ? nullptr : &states_[body.parent];
    const BodyReading& reading = readings_[i];
    body.kinematicAtWrite = reading.kinematic;  // read by the parts below, later in this pass
    const bool written = write(body, parent, reading, sortedIds_[i]);
    // What was written is known; only later changes count as moves from outside: the written
    // bodies, and dynamic ones carried along by a written parent. Kinematic bodies carried along
    // are left out: they must follow the parent.
    // The versions, as the transforms give them now: the numbers only grow and parents are
    // written first, so a written body's own number is the newest up its chain, and a body
    // carried along has its parent body's (nothing between them changed since).
    const bool carried = parent && parent->writtenStamp == writePass_;
    if (!written && (!carried || body.kinematicAtWrite)) {
      leftToTakeIn = leftToTakeIn || carried;
      continue;
    }
    body.writtenStamp = writePass_;  // its children count as carried too
    unsigned version = written ? body.transform->ownVersion() : parent->syncedVersion;
    body.syncedVersion = version;
    body.writtenVersion = version;
    if (body.collidersElsewhere > 0)
      for (Collider* c : bodies_[i]->colliders_)
        if (&c->object() != &bodies_[i]->object()) c->syncedVersion_ = c->transform().version();
  }
  if (cleanBefore && !leftToTakeIn) markTakenIn();
}

void PhysicsSystem::deliverEvents() {
  struct Pending {
    Ref<Collider> a, b;
    bool trigger;
    ContactBegin contact;
  };
  // Resolved before any callback runs: callbacks may disable or add colliders.
  std::vector<Pending> pending;
  for (const ContactBegin& c : world_.contactsBegun())
    pending.push_back({colliderOf(world_, c.a), colliderOf(world_, c.b), false, c});
  for (const TriggerBegin& t : world_.triggersBegun())
    pending.push_back({colliderOf(world_, t.a), colliderOf(world_, t.b), true, {}});

  for (const Pending& p : pending) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    if (p.trigger) {
      deliverTo(*a, kTriggerEnter, [&](Component& c) { c.OnTriggerEnter(*b); });
      if (Collider* stillA = p.a.get(); stillA && p.b.get())
        deliverTo(*b, kTriggerEnter, [&](Component& c) { c.OnTriggerEnter(*stillA); });
      continue;
    }
    auto recordFor = [&](Collider& other, float sign) {
      Collision collision;
      collision.object = &ownerObject(other);
      collision.transform = &collision.object->transform();
      collision.collider = &other;
      collision.rigidbody = other.attachedRigidbody();
      collision.relativeVelocity = sign * p.contact.relativeVelocity;
      collision.contacts.push_back({p.contact.point, sign * p.contact.normal});
      return collision;
    };
    const Collision forA = recordFor(*b, 1.0f);
    deliverTo(*a, kCollisionEnter, [&](Component& c) { c.OnCollisionEnter(forA); });
    Collider* stillA = p.a.get();
    Collider* stillB = p.b.get();
    if (!stillA || !stillB) continue;
    const Collision forB = recordFor(*stillA, -1.0f);
    deliverTo(*stillB, kCollisionEnter, [&](Component& c) { c.OnCollisionEnter(forB); });
  }
}

void PhysicsSystem::physicsStep(float dt) {
  if (dt != world_.settings().fixedDeltaTime) world_.setFixedDeltaTime(dt);
  takeInTransforms();
  world_.step();
  writeTransforms();
  deliverEvents();
}

bool PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                            std::uint32_t layerMask, TriggerQuery triggers) {
  takeInTransforms();
  std::optional<RayHit> found = world_.raycast(origin, direction, maxDistance, layerMask, triggers);
  if (!found) return false;
  Collider* collider = colliderOf(world_, found->collider);
  hit.point = found->point;
  hit.normal = found->normal;
  hit.distance = found->distance;
  hit.collider = collider;
  hit.rigidbody = collider->attachedRigidbody();
  hit.object = &ownerObject(*collider);
  hit.transform = &hit.object->transform();
  return true;
}

}  // namespace engine
