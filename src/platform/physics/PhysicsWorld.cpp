#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

namespace {
PhysicsWorld* g_current = nullptr;

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr btScalar TouchDistance = 1e-3f;

btTransform NodeTransform(const SceneNode& n) {
    return btTransform(detail::ToBt(n.Rotation()), detail::ToBt(n.Position()));
}

btTransform ColliderTransform(const Collider& c) {
    const SceneNode& n = c.Node();
    return btTransform(detail::ToBt(n.Rotation()), detail::ToBt(n.TransformPoint(c.Center())));
}

Vec3 AbsScale(const SceneNode& n) {
    return glm::abs(n.LossyScale());
}

detail::PairKey Key(std::uint64_t a, std::uint64_t b) {
    return a < b ? detail::PairKey{a, b} : detail::PairKey{b, a};
}

// Sends a hook to every live component of the collider's object and, when it differs, of the
// object of the body it moves with (a compound body hears about all of its colliders).
template <class F>
void SendTo(Collider& c, Rigidbody* body, const char* hook, F&& f) {
    Engine& engine = Engine::Current();
    auto send = [&](SceneObject& o) {
        const auto& comps = o.Components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (!comp->IsActiveAndEnabled()) continue;
            engine.Call(comp, hook, [&] { f(*comp); });
        }
    };
    send(c.Object());
    if (body && &body->Object() != &c.Object()) send(body->Object());
}
}  // namespace

// Keeps layer pairs the matrix forbids out of the broadphase. A compound body's proxy carries
// the union of its colliders' layers; ChildPairAllowed refines that per collider.
class detail::LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto l0 = static_cast<std::uint32_t>(o0->getUserIndex()),
                   m0 = static_cast<std::uint32_t>(o0->getUserIndex2());
        const auto l1 = static_cast<std::uint32_t>(o1->getUserIndex()),
                   m1 = static_cast<std::uint32_t>(o1->getUserIndex2());
        return (l0 & m1) && (l1 & m0);
    }
};

namespace detail {

WorldImpl::WorldImpl(PhysicsWorld& o, const Vec3& g) : owner(o), gravity(g) {
    std::fill(std::begin(layerRows), std::end(layerRows), 0xFFFFFFFFu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(ToBt(g));
    // Static colliders and triggers are kept asleep and their bounds refreshed only when they move.
    world->setForceUpdateAllAabbs(false);
    filter = std::make_unique<LayerFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    gCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
    queryStack.reserve(128);
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world: detach them without hooks.
    for (Collider* c : colliders) {
        auto& s = *c->_state;
        if (s.inWorld) world->removeCollisionObject(s.object.get());
        s.inWorld = false;
        s.body = nullptr;
        s.world = nullptr;
    }
    for (Rigidbody* b : bodies) {
        auto& s = *b->_state;
        if (s.inWorld) world->removeRigidBody(s.body.get());
        s.inWorld = false;
        s.body->setCollisionShape(&s.empty);
        s.compound.reset();
        s.children.clear();
        s.world = nullptr;
    }
    world.reset();
}

bool WorldImpl::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->_state->world) return true;
    return c0->_state->world->Impl().Collides(c0->_state->layer, c1->_state->layer);
}

ColliderState& WorldImpl::StateOf(const Collider& c) {
    return *c._state;
}

Collider* WorldImpl::LeafCollider(const btCollisionObject* obj, int childIndex) {
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        if (n == 0) return nullptr;
        if (childIndex < 0 || childIndex >= n) childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

Collider* WorldImpl::ColliderOf(const btCollisionObjectWrapper* wrap) {
    // Compound children and mesh triangles come wrapped; the collider's own shape is an ancestor.
    for (const btCollisionObjectWrapper* w = wrap; w; w = w->m_parent)
        if (auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer())) return c;
    return LeafCollider(wrap->getCollisionObject(), -1);
}

Rigidbody* WorldImpl::FindAttachedBody(const Collider& c) const {
    for (const SceneNode* n = &c.Node(); n; n = n->Parent())
        for (const auto& comp : n->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->_state->world == &owner) return rb;
    return nullptr;
}

Rigidbody* WorldImpl::AttachedBodyOf(const Collider& c) {
    auto& s = *c._state;
    if (s.attachedStamp != attachStamp) {
        s.attachedBody = FindAttachedBody(c);
        s.attachedStamp = attachStamp;
    }
    return s.attachedBody;
}

void WorldImpl::AddCollider(Collider& c) {
    auto& s = *c._state;
    if (s.world) return;
    s.world = &owner;
    s.id = nextId++;
    s.trigger = c.IsTrigger();
    s.attachedStamp = 0;  // stamps of another world mean nothing here
    colliders.push_back(&c);
    if (s.trigger) triggers.push_back(&c);
    dirty = true;
}

void WorldImpl::RemoveCollider(Collider& c, bool report) {
    auto& s = *c._state;
    if (s.world != &owner) return;
    std::erase(colliders, &c);
    std::erase(triggers, &c);
    if (s.inWorld) world->removeCollisionObject(s.object.get());
    s.inWorld = false;
    if (Rigidbody* b = s.body) {
        // The compound points at this collider's shape: rebuild it now, before the shape goes.
        s.body = nullptr;
        s.childIndex = -1;
        RebuildBody(*b);
    }
    Rigidbody* attached = AttachedBodyOf(c);
    const std::uint64_t id = s.id;
    std::erase_if(contactPairs, [id](const PairKey& k) { return k.a == id || k.b == id; });
    std::vector<TriggerPair> ended;
    std::erase_if(triggerPairs, [&](const TriggerPair& p) {
        if (p.trigger != &c && p.other != &c) return false;
        ended.push_back(p);
        return true;
    });
    s.world = nullptr;
    // Whatever rested on it must notice it is gone.
    for (Rigidbody* b : bodies) b->_state->body->activate(true);
    if (!report) return;
    for (const TriggerPair& p : ended) {
        Rigidbody* tb = p.trigger == &c ? attached : AttachedBodyOf(*p.trigger);
        Rigidbody* ob = p.other == &c ? attached : AttachedBodyOf(*p.other);
        pendingExits.push_back({p.trigger, p.other, tb, ob});
    }
    // Inside a hook of this step the exit waits until that hook's event has reached everyone,
    // so no component hears an exit before the enter it belongs to.
    if (delivering == 0) DrainExits();
}

void WorldImpl::DeliverExit(const PendingExit& e) {
    SendTo(*e.trigger, e.triggerBody, "TriggerExit", [&](Component& k) { k.TriggerExit(*e.other); });
    SendTo(*e.other, e.otherBody, "TriggerExit", [&](Component& k) { k.TriggerExit(*e.trigger); });
}

void WorldImpl::DrainExits() {
    ++delivering;
    for (std::size_t i = 0; i < pendingExits.size(); ++i) {
        const PendingExit e = pendingExits[i];  // the list may grow meanwhile
        DeliverExit(e);
    }
    pendingExits.clear();
    --delivering;
}

void WorldImpl::MatrixChanged() {
    // Existing broadphase pairs were admitted under the old matrix: re-add everything.
    for (Collider* c : colliders) c->_state->layer = -1;
    for (Rigidbody* r : bodies) r->_state->rebuild = true;
    dirty = true;
}

void WorldImpl::ColliderChanged(Collider& c) {
    c._state->shapeDirty = true;
    dirty = true;
}

void WorldImpl::AddBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.world) return;
    s.world = &owner;
    s.id = nextId++;
    s.rebuild = true;
    bodies.push_back(&b);
    ++attachStamp;
    dirty = true;
}

void WorldImpl::RemoveBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.world != &owner) return;
    std::erase(bodies, &b);
    ++attachStamp;
    if (s.inWorld) world->removeRigidBody(s.body.get());
    s.inWorld = false;
    for (Collider* c : s.children) {
        c->_state->body = nullptr;
        c->_state->childIndex = -1;
    }
    s.children.clear();
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    s.world = nullptr;
    // Its colliders stay in the world as static ones from the next flush on.
    dirty = true;
}

void WorldImpl::ApplyBodySettings(Rigidbody& b) {
    auto& s = *b._state;
    btRigidBody& rb = *s.body;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b._kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(b._mass, b._mass, b._mass);
        if (s.compound && s.compound->getNumChildShapes() > 0)
            s.compound->calculateLocalInertia(b._mass, inertia);
        rb.setMassProps(b._mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // setMassProps marks a massless body static; the flags decide.
    rb.setCollisionFlags(flags);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b._useGravity && !b._kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    rb.setAngularFactor(btVector3(b._freezeX ? 0 : 1, b._freezeY ? 0 : 1, b._freezeZ ? 0 : 1));
    rb.updateInertiaTensor();
}

void WorldImpl::RebuildBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.inWorld) world->removeRigidBody(s.body.get());
    s.inWorld = false;
    s.rebuild = false;
    s.children.clear();
    for (Collider* c : colliders)
        if (c->_state->body == &b) s.children.push_back(c);
    const btTransform bodyT = NodeTransform(b.Node());
    const btTransform toLocal = bodyT.inverse();
    // A flat child list: our compounds are small, and a tree would allocate on every ray.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.children.size()));
    s.layers = 0;
    s.collideMask = 0;
    const std::uint64_t bodyVersion = b.Node().Version();
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        Collider* c = s.children[i];
        auto& cs = *c->_state;
        cs.childIndex = static_cast<int>(i);
        compound->addChildShape(toLocal * ColliderTransform(*c), cs.shape->shape.get());
        s.layers |= 1u << cs.layer;
        s.collideMask |= Row(cs.layer);
        cs.version = c->Node().Version() - bodyVersion;
    }
    btRigidBody& rb = *s.body;
    rb.setCollisionShape(s.children.empty() ? static_cast<btCollisionShape*>(&s.empty) : compound.get());
    s.compound = std::move(compound);  // the old one goes only after the body stopped using it
    if (s.children.empty()) {
        // A body without colliders still falls; it just touches nothing.
        s.layers = 1u << b.Object().Layer();
        s.collideMask = 0;
    }
    rb.setUserIndex(static_cast<int>(s.layers));
    rb.setUserIndex2(static_cast<int>(s.collideMask));
    const btVector3 v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
    rb.setCenterOfMassTransform(bodyT);
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    s.version = b.Node().Version();
    ApplyBodySettings(b);
    if (b._kinematic)
        world->addRigidBody(&rb, btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    else
        world->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Bullet never lets a kinematic body sleep once added; ours may (see ApplyBodySettings).
    rb.forceActivationState(ACTIVE_TAG);
    s.inWorld = true;
}

void WorldImpl::Flush() {
    if (!dirty) return;
    dirty = false;
    // Colliders may have been re-parented since the last look.
    ++attachStamp;
    std::vector<Rigidbody*> touched;
    for (Collider* c : colliders) {
        auto& s = *c->_state;
        Rigidbody* rb = AttachedBodyOf(*c);
        const bool isMesh = dynamic_cast<MeshCollider*>(c) != nullptr;
        Rigidbody* want = (s.trigger || isMesh) ? nullptr : rb;
        const Vec3 scale = AbsScale(c->Node());
        const int layer = c->Object().Layer();
        const bool rebuildShape = s.shapeDirty || !s.shape || scale != s.builtScale;
        const bool placed = s.inWorld || s.body;
        if (placed && !rebuildShape && want == s.body && layer == s.layer) {
            if (s.body && s.body->_state->rebuild) touched.push_back(s.body);
            continue;
        }
        if (s.inWorld) world->removeCollisionObject(s.object.get());
        s.inWorld = false;
        if (s.body) touched.push_back(s.body);
        s.body = nullptr;
        s.childIndex = -1;
        if (rebuildShape) {
            s.shape = c->BuildShape(scale);
            s.builtScale = scale;
            s.shapeDirty = false;
            if (s.shape) s.shape->shape->setUserPointer(c);
        }
        s.layer = layer;
        if (!s.shape) continue;
        if (want) {
            s.body = want;
            touched.push_back(want);
            continue;
        }
        if (!s.object) s.object = std::make_unique<btCollisionObject>();
        btCollisionObject& obj = *s.object;
        obj.setCollisionShape(s.shape->shape.get());
        obj.setWorldTransform(ColliderTransform(*c));
        obj.setUserPointer(c);
        obj.setUserIndex(static_cast<int>(1u << layer));
        obj.setUserIndex2(static_cast<int>(s.trigger ? 0u : Row(layer)));
        obj.setFriction(detail::DefaultFriction);
        obj.setRestitution(0);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj.setCollisionFlags(flags);
        // Triggers never pair in the broadphase; they are tested explicitly after each step.
        if (s.trigger)
            world->addCollisionObject(&obj, btBroadphaseProxy::SensorTrigger, 0);
        else
            world->addCollisionObject(&obj, btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        obj.forceActivationState(ISLAND_SLEEPING);
        s.version = c->Node().Version();
        s.inWorld = true;
    }
    for (Rigidbody* b : bodies)
        if (b->_state->rebuild || !b->_state->inWorld) touched.push_back(b);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (Rigidbody* b : touched)
        if (b->_state->world == &owner) RebuildBody(*b);
}

void WorldImpl::DetectChanges() {
    for (Collider* c : colliders) {
        auto& s = *c->_state;
        if (c->Object().Layer() != s.layer) {
            dirty = true;
            if (s.body) s.body->_state->rebuild = true;
        }
        if (s.inWorld) {
            if (c->Node().Version() != s.version && AbsScale(c->Node()) != s.builtScale) dirty = true;
        } else if (s.body) {
            // A child collider moved relative to its body (or was rescaled): re-lay the compound.
            if (c->Node().Version() - s.body->Node().Version() != s.version) {
                s.body->_state->rebuild = true;
                dirty = true;
            }
        }
    }
    for (Rigidbody* b : bodies)
        if (b->_state->rebuild) dirty = true;
}

void WorldImpl::SyncBodiesIn(float dt) {
    // Static colliders written directly move with their nodes.
    for (Collider* c : colliders) {
        auto& s = *c->_state;
        if (!s.inWorld || s.trigger) continue;
        const std::uint64_t v = c->Node().Version();
        if (v == s.version) continue;
        s.object->setWorldTransform(ColliderTransform(*c));
        world->updateSingleAabb(s.object.get());
        s.version = v;
    }
    for (Rigidbody* b : bodies) {
        auto& s = *b->_state;
        if (!s.inWorld) continue;
        btRigidBody& rb = *s.body;
        const bool written = b->Node().Version() != s.version;
        if (b->_kinematic) {
            btTransform t = rb.getWorldTransform();
            if (written && !s.movePosition && !s.moveRotation) {
                // A teleport: no implied velocity.
                t = NodeTransform(b->Node());
                rb.setWorldTransform(t);
                rb.setInterpolationWorldTransform(t);
            }
            if (s.movePosition) t.setOrigin(ToBt(s.targetPosition));
            if (s.moveRotation) t.setRotation(ToBt(s.targetRotation));
            if (s.movePosition || s.moveRotation) rb.setWorldTransform(t);
            if (written || s.movePosition || s.moveRotation) rb.activate(true);
            s.moved = s.movePosition || s.moveRotation;
            s.version = b->Node().Version();
            s.preStepVelocity =
                FromBt((t.getOrigin() - rb.getInterpolationWorldTransform().getOrigin()) / dt);
        } else {
            if (written || s.movePosition || s.moveRotation) {
                btTransform t = written ? NodeTransform(b->Node()) : rb.getWorldTransform();
                if (s.movePosition) t.setOrigin(ToBt(s.targetPosition));
                if (s.moveRotation) t.setRotation(ToBt(s.targetRotation));
                rb.setCenterOfMassTransform(t);
                rb.activate(true);
            }
            // Bullet damps as v *= (1 - d)^dt; pick d so that equals 1 / (1 + drag * dt).
            auto damping = [dt](float drag) {
                if (drag <= 0) return btScalar(0);
                return btScalar(std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f));
            };
            rb.setDamping(damping(b->_drag), damping(b->_angularDrag));
            s.preStepVelocity = FromBt(rb.getLinearVelocity());
        }
        s.movePosition = s.moveRotation = false;
    }
}

void WorldImpl::SyncBodiesOut() {
    for (Rigidbody* b : bodies) {
        auto& s = *b->_state;
        if (!s.inWorld) continue;
        btRigidBody& rb = *s.body;
        if (!b->_kinematic && !rb.isActive()) continue;
        const btTransform& t = rb.getWorldTransform();
        SceneNode& n = b->Node();
        const Vec3 p = FromBt(t.getOrigin());
        const Quat q = FromBt(t.getRotation());
        if (b->_kinematic && !s.moved) continue;
        n.SetPositionAndRotation(p, q);
        s.version = n.Version();
    }
}

namespace {
struct TriggerTest : btCollisionWorld::ContactResultCallback {
    TriggerTest(WorldImpl& w, Collider& t, std::vector<TriggerPair>& out) : world(w), trigger(t), found(out) {
        self = WorldImpl::StateOf(trigger).object.get();
        layer = WorldImpl::StateOf(trigger).layer;
        id = WorldImpl::StateOf(trigger).id;
        row = w.Row(layer);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return (static_cast<std::uint32_t>(obj->getUserIndex()) & row) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > TouchDistance) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        Collider* oc = WorldImpl::ColliderOf(other);
        if (!oc || oc == &trigger || !world.Collides(layer, WorldImpl::StateOf(*oc).layer)) return 0;
        found.push_back({{id, WorldImpl::StateOf(*oc).id}, &trigger, oc});
        return 0;
    }
    WorldImpl& world;
    Collider& trigger;
    std::vector<TriggerPair>& found;
    const btCollisionObject* self = nullptr;
    int layer = 0;
    std::uint64_t id = 0;
    std::uint32_t row = 0;
};
}  // namespace

void WorldImpl::UpdateTriggers() {
    triggerScratch.clear();
    for (Collider* t : triggers) {
        auto& s = *t->_state;
        if (!s.inWorld) continue;
        const std::uint64_t v = t->Node().Version();
        if (v != s.version) {
            s.object->setWorldTransform(ColliderTransform(*t));
            world->updateSingleAabb(s.object.get());
            s.version = v;
        }
        TriggerTest test(*this, *t, triggerScratch);
        // Bullet skips pairs of two sleeping objects, and a trigger always sleeps: awake for the
        // test, it keeps seeing a body that fell asleep inside it.
        s.object->setActivationState(ACTIVE_TAG);
        world->contactTest(s.object.get(), test);
        s.object->forceActivationState(ISLAND_SLEEPING);
    }
    std::sort(triggerScratch.begin(), triggerScratch.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    triggerScratch.erase(
        std::unique(triggerScratch.begin(), triggerScratch.end(),
                    [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
        triggerScratch.end());
}

void WorldImpl::UpdateContacts() {
    contactRecords.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* a = LeafCollider(o0, pt.m_index0);
            Collider* b = LeafCollider(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            ContactRecord r;
            r.key = Key(a->_state->id, b->_state->id);
            r.a = a;
            r.b = b;
            r.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            r.normalOnB = FromBt(pt.m_normalWorldOnB);
            r.distance = static_cast<float>(pt.getDistance());
            r.order = contactRecords.size();
            contactRecords.push_back(r);
        }
    }
    // Not stable_sort: that takes a temporary buffer from the heap on every step.
    std::sort(contactRecords.begin(), contactRecords.end(),
              [](const ContactRecord& x, const ContactRecord& y) {
                  return x.key != y.key ? x.key < y.key : x.order < y.order;
              });
}

void WorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    ++attachStamp;
    DetectChanges();
    Flush();
    SyncBodiesIn(dt);
    world->stepSimulation(dt, 0, dt);
    SyncBodiesOut();
    UpdateTriggers();
    UpdateContacts();

    // A hook may run a step of its own (a scripted fast-forward, a test); it gets the next frame.
    if (eventFrames.size() <= stepDepth) eventFrames.push_back(std::make_unique<StepEvents>());
    StepEvents& ev = *eventFrames[stepDepth];
    struct DepthGuard {
        std::size_t& depth;
        explicit DepthGuard(std::size_t& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(stepDepth);

    // Work out this step's events before delivering any: hooks may add or remove colliders.
    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
    ev.exits.clear();
    ev.enters.clear();
    ev.stays.clear();
    std::set_difference(triggerPairs.begin(), triggerPairs.end(), triggerScratch.begin(),
                        triggerScratch.end(), std::back_inserter(ev.exits), byKey);
    for (const TriggerPair& p : triggerScratch) {
        const bool was = std::binary_search(triggerPairs.begin(), triggerPairs.end(), p, byKey);
        (was ? ev.stays : ev.enters).push_back(p);
    }
    triggerPairs.swap(triggerScratch);

    ev.newContacts.clear();
    contactScratch.clear();
    for (std::size_t i = 0; i < contactRecords.size();) {
        std::size_t j = i;
        bool touching = false;
        while (j < contactRecords.size() && contactRecords[j].key == contactRecords[i].key) {
            touching |= contactRecords[j].distance <= TouchDistance;
            ++j;
        }
        const PairKey key = contactRecords[i].key;
        const bool was = std::binary_search(contactPairs.begin(), contactPairs.end(), key);
        // A pair stays in contact while Bullet keeps its points, so resting bodies report once.
        if (was || touching) contactScratch.push_back(key);
        if (!was && touching) ev.newContacts.push_back({i, j});
        i = j;
    }
    contactPairs.swap(contactScratch);

    // Collision data is copied out before any hook runs: contactRecords belongs to whichever
    // step ran last, and a hook may remove either collider.
    ev.collisionCount = 0;
    auto nextCollision = [&ev] {
        if (ev.collisionCount == ev.collisions.size()) ev.collisions.emplace_back();
        ev.collisions[ev.collisionCount++].collision.contacts.clear();
    };
    auto velocityOf = [](Rigidbody* b) { return b ? b->_state->preStepVelocity : Vec3(0); };
    for (const StepEvents::Touch& t : ev.newContacts) {
        const ContactRecord& r0 = contactRecords[t.first];
        Rigidbody* ba = AttachedBodyOf(*r0.a);
        Rigidbody* bb = AttachedBodyOf(*r0.b);
        // Both slots first: taking the second may move the first.
        const std::size_t first = ev.collisionCount;
        nextCollision();
        nextCollision();
        PendingCollision& forA = ev.collisions[first];
        PendingCollision& forB = ev.collisions[first + 1];
        forA.key = forB.key = r0.key;
        forA.self = r0.a;
        forB.self = r0.b;
        forA.collision.collider = r0.b;
        forA.collision.rigidbody = bb;
        forA.collision.relativeVelocity = velocityOf(bb) - velocityOf(ba);
        forB.collision.collider = r0.a;
        forB.collision.rigidbody = ba;
        forB.collision.relativeVelocity = velocityOf(ba) - velocityOf(bb);
        for (std::size_t i = t.first; i < t.last; ++i) {
            const ContactRecord& r = contactRecords[i];
            // Records of one pair may come from either side's manifold order.
            const bool sameWay = r.a == r0.a;
            const Vec3 towardA = sameWay ? r.normalOnB : -r.normalOnB;
            forA.collision.contacts.push_back({r.point, towardA, r.distance});
            forB.collision.contacts.push_back({r.point, -towardA, r.distance});
        }
    }

    auto current = [this, byKey](const TriggerPair& p) {
        return std::binary_search(triggerPairs.begin(), triggerPairs.end(), p, byKey);
    };
    // Leaving one zone is reported before entering the next one in the same step.
    for (const TriggerPair& p : ev.exits)
        Delivering([&] {
            DeliverExit({p.trigger, p.other, AttachedBodyOf(*p.trigger), AttachedBodyOf(*p.other)});
        });
    for (const TriggerPair& p : ev.enters) {
        if (!current(p)) continue;
        Delivering([&] {
            SendTo(*p.trigger, AttachedBodyOf(*p.trigger), "TriggerEnter",
                   [&](Component& k) { k.TriggerEnter(*p.other); });
            if (!current(p)) return;
            SendTo(*p.other, AttachedBodyOf(*p.other), "TriggerEnter",
                   [&](Component& k) { k.TriggerEnter(*p.trigger); });
        });
    }
    for (const TriggerPair& p : ev.stays) {
        if (!current(p)) continue;
        Delivering([&] {
            SendTo(*p.trigger, AttachedBodyOf(*p.trigger), "TriggerStay",
                   [&](Component& k) { k.TriggerStay(*p.other); });
            if (!current(p)) return;
            SendTo(*p.other, AttachedBodyOf(*p.other), "TriggerStay",
                   [&](Component& k) { k.TriggerStay(*p.trigger); });
        });
    }
    for (std::size_t i = 0; i < ev.collisionCount; ++i) {
        const PendingCollision& c = ev.collisions[i];
        if (!std::binary_search(contactPairs.begin(), contactPairs.end(), c.key)) continue;
        SendTo(*c.self, AttachedBodyOf(*c.self), "CollisionEnter",
               [&](Component& k) { k.CollisionEnter(c.collision); });
    }
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(PhysicsWorldDef def)
    : _impl(std::make_unique<detail::WorldImpl>(*this, def.gravity)) {
    _previous = g_current;
    g_current = this;
    // Components enabled before the world existed join it now.
    if (Engine::HasCurrent()) {
        for (Rigidbody* b : Engine::Current().FindComponents<Rigidbody>())
            if (b->IsActiveAndEnabled()) _impl->AddBody(*b);
        for (Collider* c : Engine::Current().FindComponents<Collider>())
            if (c->IsActiveAndEnabled()) _impl->AddCollider(*c);
    }
}

PhysicsWorld::~PhysicsWorld() {
    _impl.reset();
    if (g_current == this) g_current = _previous;
}

PhysicsWorld& PhysicsWorld::Current() {
    assert(g_current && "No PhysicsWorld exists: create one and add it to the Engine as a system");
    return *g_current;
}

bool PhysicsWorld::HasCurrent() {
    return g_current != nullptr;
}

void PhysicsWorld::PhysicsStep(float fixedDt) {
    _impl->Step(fixedDt);
}

Vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    _impl->gravity = g;
    _impl->world->setGravity(detail::ToBt(g));
    for (Rigidbody* b : _impl->bodies) _impl->ApplyBodySettings(*b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Layer collision {} / {} is outside 0..31; ignored", a, b);
        return;
    }
    auto& rows = _impl->layerRows;
    if (collide) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
    _impl->MatrixChanged();
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return _impl->Collides(a, b);
}

int PhysicsWorld::BodyCount() const {
    return static_cast<int>(_impl->bodies.size());
}
int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(_impl->colliders.size());
}

}  // namespace platform
