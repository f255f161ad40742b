#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderShapes.h"

namespace engine {

using bulletmath::toBt;
using bulletmath::toGlm;

namespace {

constexpr std::uint32_t none = ~std::uint32_t{0};
constexpr int kindBody = 1;
constexpr int kindCollider = 2;
constexpr float unboundedRay = 1e5f;

// Velocity kept after one step of `dt` under a drag of `drag`, as the library's damping factor.
float dampingFor(float drag, float dt)
{
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    float kept = std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

template <typename Entry>
struct Slots {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> freeList;

    template <typename Id>
    std::pair<Id, Entry*> allocate()
    {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(entries.size());
            entries.emplace_back();
        }
        Entry& e = entries[index];
        std::uint32_t generation = e.generation + 1;
        e = Entry{};
        e.generation = generation;
        e.alive = true;
        return {Id{index, generation}, &e};
    }

    template <typename Id>
    Entry* find(Id id)
    {
        if (!id || id.index >= entries.size())
            return nullptr;
        Entry& e = entries[id.index];
        return e.alive && e.generation == id.generation ? &e : nullptr;
    }

    template <typename Id>
    const Entry* find(Id id) const
    {
        return const_cast<Slots*>(this)->find(id);
    }

    void release(std::uint32_t index)
    {
        entries[index].alive = false;
        freeList.push_back(index);
    }
};

struct BodyEntry {
    std::uint32_t generation = 0;
    bool alive = false;
    std::uint32_t sequence = 0;
    BodyDef def;
    glm::vec3 centerOfMass{0.0f}; // in effect, local to the object origin
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<std::uint32_t> solids;   // collider slots, in the compound's child order
    std::vector<std::uint32_t> triggers; // collider slots with objects of their own
    std::vector<std::uint32_t> detached; // disabled collider slots
    std::vector<std::uint32_t> joints;   // joint slots naming this body on either side
    glm::vec3 stepStartVelocity{0.0f};
    glm::vec3 stepStartAngularVelocity{0.0f};
};

struct ColliderEntry {
    std::uint32_t generation = 0;
    bool alive = false;
    std::uint32_t sequence = 0;
    ColliderDef def;
    std::uint32_t body = none;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static colliders and triggers
    bool attached = false;
};

struct JointEntry {
    std::uint32_t generation = 0;
    bool alive = false;
    JointDef def;
    std::unique_ptr<btConeTwistConstraint> constraint;
};

struct PairRecord {
    std::uint64_t key;
    std::uint32_t a, b; // collider slots, a created first
    bool trigger;
    glm::vec3 point;
    glm::vec3 normal; // from b toward a
};

} // namespace

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
        {
            return impl->pairAllowed(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     *static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    // Members in creation order, so they are torn down in reverse.
    PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Filter filter;
    Slots<BodyEntry> bodies;
    Slots<ColliderEntry> colliders;
    Slots<JointEntry> joints;
    std::uint32_t nextSequence = 1;
    std::uint64_t steps = 0;
    std::vector<std::uint64_t> touching; // sorted pair keys after the last step
    std::vector<PairRecord> scratch;
    std::vector<ContactBegin> contactEvents;
    std::vector<TriggerBegin> triggerEvents;

    explicit Impl(const PhysicsSettings& s) : settings(s)
    {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(toBt(settings.gravity));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = settings.solverIterations;
    }

    ~Impl()
    {
        for (auto& j : joints.entries)
            if (j.alive && j.constraint)
                world.removeConstraint(j.constraint.get());
        for (auto& c : colliders.entries)
            if (c.alive && c.object && c.attached)
                world.removeCollisionObject(c.object.get());
        for (auto& b : bodies.entries)
            if (b.alive)
                world.removeRigidBody(b.body.get());
    }

    // --- lookups ---

    BodyEntry& body(BodyId id)
    {
        BodyEntry* e = bodies.find(id);
        assert(e && "body handle is none or was destroyed");
        return *e;
    }
    const BodyEntry& body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
    ColliderEntry& collider(ColliderId id)
    {
        ColliderEntry* e = colliders.find(id);
        assert(e && "collider handle is none or was destroyed");
        return *e;
    }
    JointEntry& joint(JointId id)
    {
        JointEntry* e = joints.find(id);
        assert(e && "joint handle is none or was destroyed");
        return *e;
    }
    BodyId bodyId(std::uint32_t slot) const
    {
        return slot == none ? BodyId{} : BodyId{slot, bodies.entries[slot].generation};
    }
    ColliderId colliderId(std::uint32_t slot) const { return ColliderId{slot, colliders.entries[slot].generation}; }

    struct ObjectInfo {
        std::uint32_t owner; // body slot, or none
        int layer;
        bool planar;
        bool trigger;
    };

    ObjectInfo info(const btCollisionObject& o) const
    {
        std::uint32_t slot = static_cast<std::uint32_t>(o.getUserIndex());
        if (o.getUserIndex2() == kindBody) {
            const BodyEntry& b = bodies.entries[slot];
            return {slot, b.def.layer, b.def.planar, false};
        }
        const ColliderEntry& c = colliders.entries[slot];
        if (c.body != none) {
            const BodyEntry& b = bodies.entries[c.body];
            return {c.body, b.def.layer, b.def.planar, c.def.isTrigger};
        }
        return {none, c.def.layer, isPlanarShape(c.def.shape), c.def.isTrigger};
    }

    struct FirstHit : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        std::uint32_t layerMask;
        bool hitTriggers;
        const btCollisionObject* object = nullptr;
        int childIndex = -1;
        btVector3 normal;

        FirstHit(const Impl* i, std::uint32_t mask, bool triggers) : impl(i), layerMask(mask), hitTriggers(triggers) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            ObjectInfo i = impl->info(o);
            if (i.planar || (i.trigger && !hitTriggers))
                return false;
            if (o.getUserIndex2() == kindBody && impl->bodies.entries[static_cast<std::uint32_t>(o.getUserIndex())].solids.empty())
                return false;
            return (layerMask >> i.layer) & 1u;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            if (r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            object = r.m_collisionObject;
            childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };

    bool pairAllowed(const btCollisionObject& o0, const btCollisionObject& o1) const
    {
        ObjectInfo a = info(o0), b = info(o1);
        if (a.owner == b.owner) // the same body, or two pieces of static scenery
            return false;
        if (a.planar != b.planar)
            return false;
        return settings.layers.collides(a.layer, b.layer);
    }

    // The collider behind a manifold side: a standalone object is one, a body's child index names one.
    std::uint32_t colliderOf(const btCollisionObject& o, int childIndex) const
    {
        std::uint32_t slot = static_cast<std::uint32_t>(o.getUserIndex());
        if (o.getUserIndex2() == kindCollider)
            return slot;
        const BodyEntry& b = bodies.entries[slot];
        if (b.solids.empty())
            return none;
        if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size()))
            childIndex = 0;
        return b.solids[static_cast<std::size_t>(childIndex)];
    }

    // --- bodies ---

    btTransform centerOfMassTransform(const BodyEntry& b, glm::vec3 position, glm::quat rotation) const
    {
        return toBt(position + rotation * b.centerOfMass, rotation);
    }

    Pose poseOf(const BodyEntry& b) const
    {
        const btTransform& t = b.body->getWorldTransform();
        glm::quat r = toGlm(t.getRotation());
        return {toGlm(t.getOrigin()) - r * b.centerOfMass, r};
    }

    void applyFactors(BodyEntry& b)
    {
        btRigidBody& rb = *b.body;
        glm::vec3 angular = b.def.freezeRotation ? glm::vec3(0.0f) : (b.def.planar ? glm::vec3(0, 0, 1) : glm::vec3(1.0f));
        rb.setLinearFactor(b.def.planar ? btVector3(1, 1, 0) : btVector3(1, 1, 1));
        rb.setAngularFactor(toBt(angular));
        if (b.def.freezeRotation)
            rb.setAngularVelocity(btVector3(0, 0, 0));
    }

    void applyDamping(BodyEntry& b)
    {
        b.body->setDamping(dampingFor(b.def.drag, settings.fixedDeltaTime),
                           dampingFor(b.def.angularDrag, settings.fixedDeltaTime));
    }

    void applyGravity(BodyEntry& b)
    {
        b.body->setGravity(b.def.useGravity ? toBt(settings.gravity) : btVector3(0, 0, 0));
    }

    glm::vec3 automaticCenterOfMass(const BodyEntry& b) const
    {
        glm::vec3 sum(0.0f);
        float volume = 0.0f;
        for (std::uint32_t slot : b.solids) {
            const ColliderDef& d = colliders.entries[slot].def;
            float v = std::max(colliderVolume(d), 1e-9f);
            sum += toGlm(colliderShapeTransform(d).getOrigin()) * v;
            volume += v;
        }
        return volume > 0.0f ? sum / volume : glm::vec3(0.0f);
    }

    // Recomputes the centre of mass, the children's offsets from it and the inertia, keeping the
    // object's pose where it is.
    void refreshMass(BodyEntry& b)
    {
        Pose pose = poseOf(b);
        const btTransform& before = b.body->getInterpolationWorldTransform();
        glm::quat beforeRotation = toGlm(before.getRotation());
        glm::vec3 beforePosition = toGlm(before.getOrigin()) - beforeRotation * b.centerOfMass;
        b.centerOfMass = b.def.centerOfMass ? *b.def.centerOfMass : automaticCenterOfMass(b);
        btTransform shift(btQuaternion::getIdentity(), toBt(-b.centerOfMass));
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            const ColliderDef& d = colliders.entries[b.solids[i]].def;
            b.compound->updateChildTransform(static_cast<int>(i), shift * colliderShapeTransform(d), false);
        }
        b.compound->recalculateLocalAabb();
        useSimplestShape(b);

        btRigidBody& rb = *b.body;
        btTransform t = centerOfMassTransform(b, pose.position, pose.rotation);
        rb.setWorldTransform(t);
        // A kinematic body's velocity comes from the move since the last step; keep that move.
        rb.setInterpolationWorldTransform(centerOfMassTransform(b, beforePosition, beforeRotation));
        if (b.def.isKinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            // A zero mass marks the body static, and the world never simulates a body that was
            // static when it was added, even after it turns dynamic: it stays merely kinematic.
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        } else {
            btVector3 inertia(1, 1, 1);
            float mass = std::max(b.def.mass, 1e-7f);
            if (!b.solids.empty())
                rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            else
                inertia *= mass / 6.0f;
            rb.setMassProps(mass, inertia);
        }
        rb.updateInertiaTensor();
        world.updateSingleAabb(&rb);
    }

    // A body of one collider sitting on its centre of mass uses that shape itself: the library's
    // pair tests on a bare shape are much cheaper than through a compound (ragdoll limbs).
    void useSimplestShape(BodyEntry& b)
    {
        btCollisionShape* wanted = b.compound.get();
        if (b.solids.size() == 1) {
            const btTransform& child = b.compound->getChildTransform(0);
            btQuaternion turn = child.getRotation();
            if (child.getOrigin().length2() < 1e-12f && std::abs(std::abs(turn.w()) - 1.0f) < 1e-7f)
                wanted = colliders.entries[b.solids[0]].shape.get();
        }
        btRigidBody& rb = *b.body;
        btCollisionShape* current = rb.getCollisionShape();
        if (current == wanted)
            return;
        rb.setCollisionShape(wanted);
        // Pair tests are chosen by shape type; a different type needs them chosen again.
        if (current->getShapeType() != wanted->getShapeType() && rb.getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(), &dispatcher);
    }

    void applyKinematic(BodyEntry& b)
    {
        btRigidBody& rb = *b.body;
        int flags = rb.getCollisionFlags();
        if (b.def.isKinematic) {
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.clearForces();
        refreshMass(b);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }

    // Re-enters a body into the broadphase so its pairs are filtered anew.
    void reinsert(BodyEntry& b)
    {
        int state = b.body->getActivationState();
        world.removeRigidBody(b.body.get());
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.body->forceActivationState(state);
        for (std::uint32_t slot : b.triggers)
            reinsert(colliders.entries[slot]);
    }

    void reinsert(ColliderEntry& c)
    {
        if (!c.object || !c.attached)
            return;
        world.removeCollisionObject(c.object.get());
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // --- colliders ---

    btTransform standaloneTransform(const ColliderEntry& c) const
    {
        if (c.body == none)
            return colliderShapeTransform(c.def);
        const BodyEntry& b = bodies.entries[c.body];
        Pose p = poseOf(b);
        return toBt(p.position, p.rotation) * colliderShapeTransform(c.def);
    }

    bool standsAlone(const ColliderEntry& c) const { return c.body == none || c.def.isTrigger; }

    void attach(std::uint32_t slot)
    {
        ColliderEntry& c = colliders.entries[slot];
        assert(!c.attached);
        if (standsAlone(c)) {
            c.object = std::make_unique<btCollisionObject>();
            btCollisionObject& o = *c.object;
            o.setCollisionShape(c.shape.get());
            o.setUserIndex(static_cast<int>(slot));
            o.setUserIndex2(kindCollider);
            int flags = c.body == none ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (c.def.isTrigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o.setCollisionFlags(flags);
            o.setFriction(c.def.friction);
            o.setRestitution(c.def.restitution);
            o.setWorldTransform(standaloneTransform(c));
            o.setInterpolationWorldTransform(o.getWorldTransform());
            // Static scenery sleeps, so pairs of it with resting bodies cost nothing.
            o.forceActivationState(c.body == none ? ISLAND_SLEEPING : ACTIVE_TAG);
            world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            if (c.body != none)
                bodies.entries[c.body].triggers.push_back(slot);
        } else {
            BodyEntry& b = bodies.entries[c.body];
            btTransform shift(btQuaternion::getIdentity(), toBt(-b.centerOfMass));
            b.compound->addChildShape(shift * colliderShapeTransform(c.def), c.shape.get());
            b.solids.push_back(slot);
            if (b.solids.size() == 1) {
                b.body->setFriction(c.def.friction);
                b.body->setRestitution(c.def.restitution);
            }
            refreshMass(b);
            b.body->activate(true);
        }
        if (c.body != none)
            std::erase(bodies.entries[c.body].detached, slot);
        c.attached = true;
    }

    // What rests on a collider that goes away would otherwise sleep on in the air.
    void wakeTouching(const btCollisionObject* o)
    {
        btDispatcher* d = world.getDispatcher();
        for (int i = 0; i < d->getNumManifolds(); ++i) {
            btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
            if (other)
                const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    void detach(std::uint32_t slot)
    {
        ColliderEntry& c = colliders.entries[slot];
        if (!c.attached)
            return;
        wakeTouching(c.object ? c.object.get() : static_cast<const btCollisionObject*>(bodies.entries[c.body].body.get()));
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
            if (c.body != none)
                std::erase(bodies.entries[c.body].triggers, slot);
        } else {
            BodyEntry& b = bodies.entries[c.body];
            auto it = std::find(b.solids.begin(), b.solids.end(), slot);
            assert(it != b.solids.end());
            int index = static_cast<int>(it - b.solids.begin());
            // The compound moves its last child into the freed place; mirror that.
            b.compound->removeChildShapeByIndex(index);
            b.solids[static_cast<std::size_t>(index)] = b.solids.back();
            b.solids.pop_back();
            refreshMass(b);
            b.body->activate(true);
        }
        if (c.body != none)
            bodies.entries[c.body].detached.push_back(slot);
        c.attached = false;
    }

    // Puts a reshaped collider's new shape in place of the old one without touching its pairs.
    void swapShape(std::uint32_t slot, std::unique_ptr<btCollisionShape> shape)
    {
        ColliderEntry& c = colliders.entries[slot];
        if (c.attached && c.object) {
            c.object->setCollisionShape(shape.get());
            world.updateSingleAabb(c.object.get());
        } else if (c.attached) {
            BodyEntry& b = bodies.entries[c.body];
            auto it = std::find(b.solids.begin(), b.solids.end(), slot);
            int index = static_cast<int>(it - b.solids.begin());
            b.compound->getChildList()[index].m_childShape = shape.get();
            // The body may be using the old shape itself until refreshMass hands it the new one.
            std::unique_ptr<btCollisionShape> old = std::exchange(c.shape, std::move(shape));
            refreshMass(b);
            b.body->activate(true);
            return;
        }
        c.shape = std::move(shape);
    }

    void movePose(std::uint32_t slot)
    {
        ColliderEntry& c = colliders.entries[slot];
        if (!c.attached)
            return;
        if (c.object) {
            c.object->setWorldTransform(standaloneTransform(c));
            world.updateSingleAabb(c.object.get());
        } else {
            refreshMass(bodies.entries[c.body]);
            bodies.entries[c.body].body->activate(true);
        }
    }

    void updateCollider(std::uint32_t slot, const ColliderDef& next)
    {
        ColliderEntry& c = colliders.entries[slot];
        const ColliderDef previous = c.def;
        bool structural = previous.isTrigger != next.isTrigger || (previous.shape == ColliderShape::Floor) != (next.shape == ColliderShape::Floor);
        if (structural || previous.enabled != next.enabled) {
            detach(slot);
            c.def = next;
            c.shape = makeColliderShape(next);
            if (next.enabled)
                attach(slot);
            return;
        }
        c.def = next;
        if (!sameGeometry(previous, next)) {
            if (previous.shape != next.shape && c.attached && c.object) {
                // A different kind of shape needs a different pair algorithm: start its pairs over.
                detach(slot);
                c.shape = makeColliderShape(next);
                attach(slot);
            } else {
                swapShape(slot, makeColliderShape(next));
            }
        }
        if (previous.position != next.position || previous.rotation != next.rotation || previous.center != next.center)
            movePose(slot);
        if (c.object) {
            c.object->setFriction(next.friction);
            c.object->setRestitution(next.restitution);
            if (previous.layer != next.layer && c.body == none)
                reinsert(c);
        }
    }

    void destroyCollider(std::uint32_t slot)
    {
        detach(slot);
        ColliderEntry& c = colliders.entries[slot];
        if (c.body != none)
            std::erase(bodies.entries[c.body].detached, slot);
        c.shape.reset();
        colliders.release(slot);
    }

    // --- joints ---

    void buildConstraint(JointEntry& j)
    {
        if (j.constraint) {
            world.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        BodyEntry& a = body(j.def.body);
        glm::vec3 x = glm::normalize(j.def.axis);
        glm::vec3 y = j.def.swingAxis - x * glm::dot(j.def.swingAxis, x);
        if (glm::dot(y, y) < 1e-8f)
            y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        y = glm::normalize(y - x * glm::dot(y, x));
        glm::vec3 z = glm::cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform frameA(basis, toBt(j.def.anchor - a.centerOfMass));
        btTransform jointWorld = a.body->getWorldTransform() * frameA;

        // The library's twist limit is symmetric: centre the frame on the middle of the range.
        float low = glm::radians(std::min(j.def.lowTwistLimit, j.def.highTwistLimit));
        float high = glm::radians(std::max(j.def.lowTwistLimit, j.def.highTwistLimit));
        btTransform centred = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high)));

        BodyEntry* b = bodies.find(j.def.connectedBody);
        if (b) {
            btTransform frameB = b->body->getWorldTransform().inverse() * jointWorld;
            j.constraint = std::make_unique<btConeTwistConstraint>(*a.body, *b->body, centred, frameB);
        } else {
            // The one-body form of the constraint anchors at the world origin; name the world's
            // fixed body instead so the anchor stays where the joint is.
            j.constraint = std::make_unique<btConeTwistConstraint>(*a.body, btTypedConstraint::getFixedBody(), centred, jointWorld);
        }
        auto span = [](float degrees) { return glm::radians(std::clamp(degrees, 0.5f, 177.0f)); };
        j.constraint->setLimit(span(j.def.swing2Limit), span(j.def.swing1Limit),
                               std::max(0.5f * (high - low), glm::radians(0.5f)));
        // The library's default lets joined limbs drift apart by a hand's width under a blow;
        // a stiffer positional correction keeps a struck ragdoll in one piece.
        for (int axis = 0; axis < 3; ++axis)
            j.constraint->setParam(BT_CONSTRAINT_ERP, 0.8f, axis);
        world.addConstraint(j.constraint.get(), !j.def.enableCollision);
        a.body->activate(true);
        if (b)
            b->body->activate(true);
    }

    void destroyJoint(std::uint32_t slot)
    {
        JointEntry& j = joints.entries[slot];
        if (j.constraint)
            world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        if (BodyEntry* a = bodies.find(j.def.body))
            std::erase(a->joints, slot);
        if (BodyEntry* b = bodies.find(j.def.connectedBody))
            std::erase(b->joints, slot);
        joints.release(slot);
    }

    // --- stepping ---

    void beforeStep()
    {
        for (auto& b : bodies.entries) {
            if (!b.alive)
                continue;
            b.stepStartVelocity = toGlm(b.body->getLinearVelocity());
            b.stepStartAngularVelocity = toGlm(b.body->getAngularVelocity());
            if (b.triggers.empty())
                continue;
            bool awake = b.body->isActive();
            for (std::uint32_t slot : b.triggers) {
                btCollisionObject& o = *colliders.entries[slot].object;
                o.setWorldTransform(standaloneTransform(colliders.entries[slot]));
                o.forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
                world.updateSingleAabb(&o);
            }
        }
    }

    bool reportable(const ColliderEntry& a, const ColliderEntry& b) const
    {
        bool dynamicA = a.body != none && !bodies.entries[a.body].def.isKinematic;
        bool dynamicB = b.body != none && !bodies.entries[b.body].def.isKinematic;
        if (a.def.isTrigger || b.def.isTrigger || dynamicA || dynamicB)
            return true;
        bool bothBodies = a.body != none && b.body != none;
        return bothBodies ? settings.reportKinematicKinematic : settings.reportKinematicStatic;
    }

    glm::vec3 pointVelocity(std::uint32_t bodySlot, glm::vec3 point) const
    {
        if (bodySlot == none)
            return glm::vec3(0.0f);
        const BodyEntry& b = bodies.entries[bodySlot];
        glm::vec3 centre = toGlm(b.body->getCenterOfMassPosition());
        return b.stepStartVelocity + glm::cross(b.stepStartAngularVelocity, point - centre);
    }

    void collectEvents()
    {
        scratch.clear();
        contactEvents.clear();
        triggerEvents.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            int points = manifold.getNumContacts();
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = manifold.getContactPoint(p);
                std::uint32_t c0 = colliderOf(*manifold.getBody0(), pt.m_index0);
                std::uint32_t c1 = colliderOf(*manifold.getBody1(), pt.m_index1);
                if (c0 == none || c1 == none || c0 == c1)
                    continue;
                const ColliderEntry& e0 = colliders.entries[c0];
                const ColliderEntry& e1 = colliders.entries[c1];
                if (!reportable(e0, e1))
                    continue;
                bool firstIs0 = e0.sequence < e1.sequence;
                PairRecord r;
                r.a = firstIs0 ? c0 : c1;
                r.b = firstIs0 ? c1 : c0;
                std::uint32_t seqA = colliders.entries[r.a].sequence, seqB = colliders.entries[r.b].sequence;
                r.key = (std::uint64_t{seqA} << 32) | seqB;
                r.trigger = e0.def.isTrigger || e1.def.isTrigger;
                r.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
                glm::vec3 normalTowardBody0 = toGlm(pt.m_normalWorldOnB);
                r.normal = firstIs0 ? normalTowardBody0 : -normalTowardBody0;
                scratch.push_back(r);
            }
        }
        std::stable_sort(scratch.begin(), scratch.end(), [](const PairRecord& l, const PairRecord& r) { return l.key < r.key; });
        scratch.erase(std::unique(scratch.begin(), scratch.end(), [](const PairRecord& l, const PairRecord& r) { return l.key == r.key; }),
                      scratch.end());

        std::vector<std::uint64_t> now;
        now.reserve(scratch.size());
        auto previous = touching.begin();
        for (const PairRecord& r : scratch) {
            now.push_back(r.key);
            while (previous != touching.end() && *previous < r.key)
                ++previous;
            if (previous != touching.end() && *previous == r.key)
                continue;
            const ColliderEntry& a = colliders.entries[r.a];
            const ColliderEntry& b = colliders.entries[r.b];
            if (r.trigger) {
                triggerEvents.push_back({colliderId(r.a), colliderId(r.b)});
            } else {
                ContactBegin e;
                e.a = colliderId(r.a);
                e.b = colliderId(r.b);
                e.bodyA = bodyId(a.body);
                e.bodyB = bodyId(b.body);
                e.point = r.point;
                float len = glm::length(r.normal);
                e.normal = len > 0.0f ? r.normal / len : glm::vec3(0, 1, 0);
                e.relativeVelocity = pointVelocity(a.body, r.point) - pointVelocity(b.body, r.point);
                contactEvents.push_back(e);
            }
        }
        touching = std::move(now);
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::setGravity(glm::vec3 gravity)
{
    impl_->settings.gravity = gravity;
    impl_->world.setGravity(toBt(gravity));
    for (auto& b : impl_->bodies.entries)
        if (b.alive) {
            impl_->applyGravity(b);
            b.body->activate(true);
        }
}

void PhysicsWorld::setFixedDeltaTime(float dt)
{
    assert(dt > 0.0f && "a physics step lasts a positive time");
    impl_->settings.fixedDeltaTime = dt;
    for (auto& b : impl_->bodies.entries)
        if (b.alive)
            impl_->applyDamping(b); // drag is defined per second, its factor per step
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide)
{
    LayerMatrix layers = impl_->settings.layers;
    layers.setCollides(a, b, collide);
    setLayerMatrix(layers);
}

void PhysicsWorld::setLayerMatrix(const LayerMatrix& layers)
{
    if (layers == impl_->settings.layers)
        return;
    impl_->settings.layers = layers;
    for (auto& b : impl_->bodies.entries)
        if (b.alive)
            impl_->reinsert(b);
    for (auto& c : impl_->colliders.entries)
        if (c.alive && c.body == none)
            impl_->reinsert(c);
}

// --- bodies ---

BodyId PhysicsWorld::createBody(const BodyDef& def)
{
    assert(def.layer >= 0 && def.layer < LayerMatrix::layerCount && "physics layers are 0..31");
    auto [id, e] = impl_->bodies.allocate<BodyId>();
    e->sequence = impl_->nextSequence++;
    e->def = def;
    e->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(std::max(def.mass, 1e-7f), nullptr, e->compound.get());
    info.m_linearSleepingThreshold = impl_->settings.sleepLinearSpeed;
    info.m_angularSleepingThreshold = impl_->settings.sleepAngularSpeed;
    e->body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *e->body;
    rb.setUserIndex(static_cast<int>(id.index));
    rb.setUserIndex2(kindBody);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setRollingFriction(impl_->settings.rollingFriction);
    rb.setSpinningFriction(impl_->settings.rollingFriction);
    e->centerOfMass = def.centerOfMass.value_or(glm::vec3(0.0f));
    btTransform t = impl_->centerOfMassTransform(*e, def.position, def.rotation);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    impl_->world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    impl_->applyKinematic(*e);
    impl_->applyFactors(*e);
    impl_->applyDamping(*e);
    impl_->applyGravity(*e);
    if (!def.isKinematic) {
        rb.setLinearVelocity(toBt(def.velocity) * rb.getLinearFactor());
        rb.setAngularVelocity(toBt(def.angularVelocity) * rb.getAngularFactor());
    }
    return id;
}

void PhysicsWorld::destroyBody(BodyId id)
{
    BodyEntry& b = impl_->body(id);
    std::vector<std::uint32_t> jointSlots = b.joints;
    for (std::uint32_t slot : jointSlots) {
        JointEntry& j = impl_->joints.entries[slot];
        if (j.def.body == id) {
            impl_->destroyJoint(slot);
        } else {
            std::erase(b.joints, slot);
            j.def.connectedBody = {};
            impl_->buildConstraint(j);
        }
    }
    std::vector<std::uint32_t> owned = b.solids;
    owned.insert(owned.end(), b.triggers.begin(), b.triggers.end());
    owned.insert(owned.end(), b.detached.begin(), b.detached.end());
    for (std::uint32_t slot : owned)
        impl_->destroyCollider(slot);
    impl_->wakeTouching(b.body.get());
    impl_->world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    impl_->bodies.release(id.index);
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.find(id) != nullptr; }
std::uint64_t PhysicsWorld::user(BodyId id) const { return impl_->body(id).def.user; }
Pose PhysicsWorld::pose(BodyId id) const { return impl_->poseOf(impl_->body(id)); }

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation, bool teleport)
{
    BodyEntry& b = impl_->body(id);
    btRigidBody& rb = *b.body;
    btTransform t = impl_->centerOfMassTransform(b, position, rotation);
    if (t == rb.getWorldTransform())
        return;
    rb.setWorldTransform(t);
    if (!b.def.isKinematic || teleport)
        rb.setInterpolationWorldTransform(t);
    rb.activate(true);
    impl_->world.updateSingleAabb(&rb);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const { return toGlm(impl_->body(id).body->getLinearVelocity()); }

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 v)
{
    BodyEntry& b = impl_->body(id);
    if (b.def.isKinematic)
        return;
    b.body->setLinearVelocity(toBt(v) * b.body->getLinearFactor());
    b.body->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const { return toGlm(impl_->body(id).body->getAngularVelocity()); }

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 v)
{
    BodyEntry& b = impl_->body(id);
    if (b.def.isKinematic)
        return;
    b.body->setAngularVelocity(toBt(v) * b.body->getAngularFactor());
    b.body->activate(true);
}

void PhysicsWorld::addForce(BodyId id, glm::vec3 force, ForceMode mode)
{
    addForceAtPosition(id, force, worldCenterOfMass(id), mode);
}

void PhysicsWorld::addForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint, ForceMode mode)
{
    BodyEntry& b = impl_->body(id);
    if (b.def.isKinematic)
        return;
    btRigidBody& rb = *b.body;
    btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
    btVector3 f = toBt(force);
    float mass = std::max(b.def.mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force: rb.applyForce(f, rel); break;
    case ForceMode::Acceleration: rb.applyForce(f * mass, rel); break;
    case ForceMode::Impulse: rb.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb.applyImpulse(f * mass, rel); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 torque, ForceMode mode)
{
    BodyEntry& b = impl_->body(id);
    if (b.def.isKinematic)
        return;
    btRigidBody& rb = *b.body;
    btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
        // Scale by the inertia so the change is the same whatever the body's shape.
        btVector3 inertia = rb.getInvInertiaDiagLocal();
        btVector3 local = rb.getWorldTransform().getBasis().transpose() * t;
        for (int i = 0; i < 3; ++i)
            local[i] = inertia[i] > 0 ? local[i] / inertia[i] : 0;
        btVector3 scaled = rb.getWorldTransform().getBasis() * local;
        if (mode == ForceMode::Acceleration)
            rb.applyTorque(scaled);
        else
            rb.applyTorqueImpulse(scaled);
        break;
    }
    }
    rb.activate(true);
}

bool PhysicsWorld::isKinematic(BodyId id) const { return impl_->body(id).def.isKinematic; }

void PhysicsWorld::setKinematic(BodyId id, bool kinematic)
{
    BodyEntry& b = impl_->body(id);
    if (b.def.isKinematic == kinematic)
        return;
    b.def.isKinematic = kinematic;
    impl_->applyKinematic(b);
}

bool PhysicsWorld::usesGravity(BodyId id) const { return impl_->body(id).def.useGravity; }

void PhysicsWorld::setUseGravity(BodyId id, bool use)
{
    BodyEntry& b = impl_->body(id);
    b.def.useGravity = use;
    impl_->applyGravity(b);
    b.body->activate(true);
}

float PhysicsWorld::mass(BodyId id) const { return impl_->body(id).def.mass; }

void PhysicsWorld::setMass(BodyId id, float mass)
{
    BodyEntry& b = impl_->body(id);
    b.def.mass = mass;
    impl_->refreshMass(b);
}

float PhysicsWorld::drag(BodyId id) const { return impl_->body(id).def.drag; }
float PhysicsWorld::angularDrag(BodyId id) const { return impl_->body(id).def.angularDrag; }

void PhysicsWorld::setDrag(BodyId id, float drag)
{
    BodyEntry& b = impl_->body(id);
    b.def.drag = drag;
    impl_->applyDamping(b);
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag)
{
    BodyEntry& b = impl_->body(id);
    b.def.angularDrag = drag;
    impl_->applyDamping(b);
}

bool PhysicsWorld::freezesRotation(BodyId id) const { return impl_->body(id).def.freezeRotation; }

void PhysicsWorld::setFreezeRotation(BodyId id, bool freeze)
{
    BodyEntry& b = impl_->body(id);
    b.def.freezeRotation = freeze;
    impl_->applyFactors(b);
}

glm::vec3 PhysicsWorld::centerOfMass(BodyId id) const { return impl_->body(id).centerOfMass; }

void PhysicsWorld::setCenterOfMass(BodyId id, glm::vec3 local)
{
    BodyEntry& b = impl_->body(id);
    b.def.centerOfMass = local;
    impl_->refreshMass(b);
}

void PhysicsWorld::resetCenterOfMass(BodyId id)
{
    BodyEntry& b = impl_->body(id);
    b.def.centerOfMass.reset();
    impl_->refreshMass(b);
}

glm::vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const
{
    return toGlm(impl_->body(id).body->getCenterOfMassPosition());
}

int PhysicsWorld::layer(BodyId id) const { return impl_->body(id).def.layer; }

void PhysicsWorld::setLayer(BodyId id, int layer)
{
    assert(layer >= 0 && layer < LayerMatrix::layerCount && "physics layers are 0..31");
    BodyEntry& b = impl_->body(id);
    if (b.def.layer == layer)
        return;
    b.def.layer = layer;
    impl_->reinsert(b);
}

bool PhysicsWorld::isSleeping(BodyId id) const
{
    return impl_->body(id).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(BodyId id) { impl_->body(id).body->activate(true); }

// --- colliders ---

ColliderId PhysicsWorld::createCollider(const ColliderDef& def, BodyId bodyId)
{
    assert(def.layer >= 0 && def.layer < LayerMatrix::layerCount && "physics layers are 0..31");
    std::uint32_t bodySlot = none;
    if (bodyId) {
        impl_->body(bodyId);
        bodySlot = bodyId.index;
    }
    auto [id, e] = impl_->colliders.allocate<ColliderId>();
    e->sequence = impl_->nextSequence++;
    e->def = def;
    e->body = def.shape == ColliderShape::Floor ? none : bodySlot; // a floor is scenery, never carried
    e->shape = makeColliderShape(def);
    if (def.enabled)
        impl_->attach(id.index);
    else if (e->body != none)
        impl_->bodies.entries[e->body].detached.push_back(id.index);
    return id;
}

void PhysicsWorld::destroyCollider(ColliderId id)
{
    impl_->collider(id);
    impl_->destroyCollider(id.index);
}

bool PhysicsWorld::isValid(ColliderId id) const { return impl_->colliders.find(id) != nullptr; }
std::uint64_t PhysicsWorld::user(ColliderId id) const { return impl_->collider(id).def.user; }
BodyId PhysicsWorld::bodyOf(ColliderId id) const { return impl_->bodyId(impl_->collider(id).body); }
const ColliderDef& PhysicsWorld::definition(ColliderId id) const { return impl_->collider(id).def; }

void PhysicsWorld::updateCollider(ColliderId id, const ColliderDef& def)
{
    impl_->collider(id);
    impl_->updateCollider(id.index, def);
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled)
{
    ColliderDef def = impl_->collider(id).def;
    def.enabled = enabled;
    impl_->updateCollider(id.index, def);
}

void PhysicsWorld::setColliderScale(ColliderId id, glm::vec3 scale)
{
    ColliderDef def = impl_->collider(id).def;
    def.scale = scale;
    impl_->updateCollider(id.index, def);
}

// --- joints ---

JointId PhysicsWorld::createJoint(const JointDef& def)
{
    impl_->body(def.body);
    assert(def.body != def.connectedBody && "a joint needs two different bodies");
    auto [id, e] = impl_->joints.allocate<JointId>();
    e->def = def;
    if (!impl_->bodies.find(def.connectedBody))
        e->def.connectedBody = {};
    impl_->body(def.body).joints.push_back(id.index);
    if (BodyEntry* b = impl_->bodies.find(e->def.connectedBody))
        b->joints.push_back(id.index);
    impl_->buildConstraint(*e);
    return id;
}

void PhysicsWorld::destroyJoint(JointId id)
{
    impl_->joint(id);
    impl_->destroyJoint(id.index);
}

bool PhysicsWorld::isValid(JointId id) const { return impl_->joints.find(id) != nullptr; }

void PhysicsWorld::connect(JointId id, BodyId bodyId)
{
    JointEntry& j = impl_->joint(id);
    assert(bodyId != j.def.body && "a joint cannot connect its body to itself");
    if (BodyEntry* old = impl_->bodies.find(j.def.connectedBody))
        std::erase(old->joints, id.index);
    j.def.connectedBody = impl_->bodies.find(bodyId) ? bodyId : BodyId{};
    if (BodyEntry* b = impl_->bodies.find(j.def.connectedBody))
        b->joints.push_back(id.index);
    impl_->buildConstraint(j);
}

BodyId PhysicsWorld::connectedBody(JointId id) const { return impl_->joint(id).def.connectedBody; }
const JointDef& PhysicsWorld::definition(JointId id) const { return impl_->joint(id).def; }

// --- queries ---


std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, TriggerQuery triggers) const
{
    float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z))
        return std::nullopt; // no direction, or nothing to measure along

    glm::vec3 dir = direction / length;
    float distance = std::min(maxDistance, unboundedRay);
    bool hitTriggers = triggers == TriggerQuery::UseSetting ? impl_->settings.queriesHitTriggers : triggers == TriggerQuery::Hit;
    Impl::FirstHit hit(impl_.get(), layerMask, hitTriggers);
    btVector3 from = toBt(origin), to = toBt(origin + dir * distance);
    impl_->world.rayTest(from, to, hit);
    if (!hit.object)
        return std::nullopt;
    std::uint32_t slot = impl_->colliderOf(*hit.object, hit.childIndex);
    if (slot == none)
        return std::nullopt;
    RayHit result;
    result.distance = hit.m_closestHitFraction * distance;
    result.point = origin + dir * result.distance;
    result.normal = glm::normalize(toGlm(hit.normal));
    result.collider = impl_->colliderId(slot);
    result.body = impl_->bodyId(impl_->colliders.entries[slot].body);
    return result;
}

// --- stepping ---

void PhysicsWorld::step()
{
    impl_->beforeStep();
    impl_->world.stepSimulation(impl_->settings.fixedDeltaTime, 0, impl_->settings.fixedDeltaTime);
    ++impl_->steps;
    impl_->collectEvents();
}

const std::vector<ContactBegin>& PhysicsWorld::contactsBegun() const { return impl_->contactEvents; }
const std::vector<TriggerBegin>& PhysicsWorld::triggersBegun() const { return impl_->triggerEvents; }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

int PhysicsWorld::awakeBodyCount() const
{
    int count = 0;
    for (const auto& b : impl_->bodies.entries)
        if (b.alive && !b.def.isKinematic && b.body->isActive())
            ++count;
    return count;
}

} // namespace engine
