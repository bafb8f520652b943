/*
 * Mirrors the scene's colliders and rigidbodies into a Bullet world, steps it, and reports
 * triggers and new contacts to components. Additions, removals and edits mostly set Dirty; Flush
 * then builds shapes, places static objects and rebuilds compound bodies, before a step or a
 * query. Step detects scene changes, flushes, copies node poses in, simulates, copies poses out,
 * and compares sorted pair lists with those of the previous step to find the events. Node version
 * numbers tell outside writes from the world's own. Hooks run last and may change the world, so
 * events are worked out beforehand and most are checked again just before delivery.
 */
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

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr btScalar TouchDistance = 1e-3f;

btTransform NodeTransform(const SceneNode& n) {
    return btTransform(detail::ToBt(n.Rotation()), detail::ToBt(n.Position()));
}

// The centre goes through the node's full transform, scale included, but the result holds just
// rotation and position. Bullet transforms are rigid, so scale has to be built into the shape
// instead.
btTransform ColliderTransform(const Collider& c) {
    const SceneNode& n = c.Node();
    return btTransform(detail::ToBt(n.Rotation()), detail::ToBt(n.TransformPoint(c.Center())));
}

// Mirrored nodes give negative scales, while shapes are built from positive ones: (-2,1,1) becomes
// (2,1,1).
Vec3 AbsScale(const SceneNode& n) {
    return glm::abs(n.LossyScale());
}

// Orders the two ids so that a pair has one key whichever side Bullet names first: Key(7,3) and
// Key(3,7) both give {3,7}.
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
        // Indexing, with the size read again on each round, needs no iterator that a hook adding a
        // component could invalidate.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (!comp->IsActiveAndEnabled()) continue;
            engine.Call(comp, hook, [&] { f(*comp); });
        }
    };
    send(c.Object());
    // The comparison keeps a collider that sits on the body's own object from being told twice.
    if (body && &body->Object() != &c.Object()) send(body->Object());
}
}  // namespace

// Keeps layer pairs the matrix forbids out of the broadphase. A compound body's proxy carries
// the union of its colliders' layers; ChildPairAllowed refines that per collider.
class detail::LayerFilter : public btOverlapFilterCallback {
public:
    // Both sides must accept each other. The user index holds the layers an object is on and the
    // second user index the layers it accepts, as set in Flush and RebuildBody. An object on layer
    // 3 has the index 8 and needs a partner whose second index contains bit 3.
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

WorldImpl::WorldImpl(PhysicsWorld& o, const Vec3& g) : Owner(o), Gravity(g) {
    // At the start each of the 32 layers collides with all the others and with itself.
    std::fill(std::begin(LayerRows), std::end(LayerRows), 0xFFFFFFFFu);
    Config = std::make_unique<btDefaultCollisionConfiguration>();
    Dispatcher = std::make_unique<btCollisionDispatcher>(Config.get());
    Broadphase = std::make_unique<btDbvtBroadphase>();
    Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    World = std::make_unique<btDiscreteDynamicsWorld>(Dispatcher.get(), Broadphase.get(), Solver.get(),
                                                      Config.get());
    World->setGravity(ToBt(g));
    // Static colliders and triggers are kept asleep and their bounds refreshed only when they move.
    World->setForceUpdateAllAabbs(false);
    Filter = std::make_unique<LayerFilter>();
    World->getPairCache()->setOverlapFilterCallback(Filter.get());
    // These two callbacks are Bullet globals, not settings of one world, so ChildPairAllowed has
    // to find its world through the colliders it is given.
    gCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
    // Room taken up front lets ordinary overlap queries walk the tree without allocating.
    QueryStack.reserve(128);
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world: detach them without hooks.
    for (Collider* c : Colliders) {
        // Clearing World marks the collider as belonging nowhere: a later RemoveCollider returns
        // at once, and AddCollider of a new world will accept it.
        auto& s = *c->_state;
        if (s.InWorld) World->removeCollisionObject(s.Object.get());
        s.InWorld = false;
        s.Body = nullptr;
        s.World = nullptr;
    }
    for (Rigidbody* b : Bodies) {
        auto& s = *b->_state;
        if (s.InWorld) World->removeRigidBody(s.Body.get());
        s.InWorld = false;
        // The Bullet body lives on in its component, so it must stop pointing at the compound
        // before the compound is freed.
        s.Body->setCollisionShape(&s.Empty);
        s.Compound.reset();
        s.Children.clear();
        s.World = nullptr;
    }
    // The world goes first, while the dispatcher, broadphase and solver it uses are still alive.
    World.reset();
}

// Applies the layer matrix to two child shapes of objects the broadphase already let through.
// Flush stores the collider as the shape's user pointer; a shape without one, such as a compound
// itself, is let through because there is no layer to judge.
bool WorldImpl::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->_state->World) return true;
    return ImplOf(*c0->_state->World).Collides(c0->_state->Layer, c1->_state->Layer);
}

ColliderState& WorldImpl::StateOf(const Collider& c) {
    return *c._state;
}

// Maps a Bullet object and a child index to a collider. An index outside the compound, such as -1,
// falls back to child 0, and an empty compound yields null. For a plain shape the index is
// ignored, since for a mesh it would be a triangle number.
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
    // Casting every component up every hierarchy was the cost of a flush in a world of thousands
    // of static colliders; most objects hold no body at all.
    if (BodyOwners.empty()) return nullptr;
    // The search starts at the collider's own node and climbs, so the nearest body wins. Bodies
    // not registered with this world are passed over, and the search continues above them.
    for (const SceneNode* n = &c.Node(); n; n = n->Parent()) {
        if (!BodyOwners.contains(&n->Object())) continue;
        for (const auto& comp : n->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->_state->World == &Owner) return rb;
    }
    return nullptr;
}

void WorldImpl::NoteReparenting() {
    // Only a change of parent or of the bodies can change which body a collider moves with;
    // looking again for every collider on every step cost a cast per component up each hierarchy.
    if (Hierarchy == SceneNode::HierarchyGeneration()) return;
    Hierarchy = SceneNode::HierarchyGeneration();
    // Raising the stamp makes the cached bodies stale at once without visiting the colliders;
    // AttachedBodyOf looks again when a collider is next asked for.
    ++AttachStamp;
}

// Returns the body the collider belongs to, for triggers and meshes as well, although Flush never
// puts those in a compound. The answer is cached until a body is added or removed or a hierarchy
// change is noted.
Rigidbody* WorldImpl::AttachedBodyOf(const Collider& c) {
    auto& s = *c._state;
    if (s.AttachedStamp != AttachStamp) {
        s.AttachedBody = FindAttachedBody(c);
        s.AttachedStamp = AttachStamp;
    }
    return s.AttachedBody;
}

// This just registers the collider; its shape and Bullet object are made by the next Flush. A
// collider that already has a world is left alone. The id is fresh on each registration, so a
// collider that leaves and returns matches none of its old pairs and can report an enter again.
void WorldImpl::AddCollider(Collider& c) {
    auto& s = *c._state;
    if (s.World) return;
    s.World = &Owner;
    s.Id = NextId++;
    s.Trigger = c.IsTrigger();
    s.Mesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    s.AttachedStamp = 0;  // stamps of another world mean nothing here
    Colliders.push_back(&c);
    if (s.Trigger) Triggers.push_back(&c);
    Dirty = true;
}

void WorldImpl::RemoveCollider(Collider& c, bool report) {
    auto& s = *c._state;
    if (s.World != &Owner) return;
    // The collider must leave the list before RebuildBody runs, because that method gathers a
    // body's children from it.
    std::erase(Colliders, &c);
    std::erase(Triggers, &c);
    if (s.InWorld) World->removeCollisionObject(s.Object.get());
    s.InWorld = false;
    if (Rigidbody* b = s.Body) {
        // The compound points at this collider's shape: rebuild it now, before the shape goes.
        s.Body = nullptr;
        s.ChildIndex = -1;
        RebuildBody(*b);
    }
    Rigidbody* attached = AttachedBodyOf(c);
    const std::uint64_t id = s.Id;
    // Dropping the contact pairs also stops collision events still waiting in a running Step,
    // which looks each key up before delivery. Erasing in place keeps the list sorted for its
    // binary searches.
    std::erase_if(ContactPairs, [id](const PairKey& k) { return k.A == id || k.B == id; });
    std::vector<TriggerPair> ended;
    std::erase_if(TriggerPairs, [&](const TriggerPair& p) {
        if (p.Trigger != &c && p.Other != &c) return false;
        ended.push_back(p);
        return true;
    });
    // World is cleared before hooks can run, so a hook that removes the same collider again has no
    // effect.
    s.World = nullptr;
    // Whatever rested on it must notice it is gone.
    for (Rigidbody* b : Bodies) b->_state->Body->activate(true);
    if (!report) return;
    for (const TriggerPair& p : ended) {
        Rigidbody* tb = p.Trigger == &c ? attached : AttachedBodyOf(*p.Trigger);
        Rigidbody* ob = p.Other == &c ? attached : AttachedBodyOf(*p.Other);
        PendingExits.push_back({p.Trigger, p.Other, tb, ob});
    }
    // Inside a hook of this step the exit waits until that hook's event has reached everyone,
    // so no component hears an exit before the enter it belongs to.
    if (DeliveryDepth == 0) DrainExits();
}

// The trigger's side hears first, then the other collider's side. The bodies were looked up by the
// caller, since the collider that left may no longer be attached when this runs.
void WorldImpl::DeliverExit(const PendingExit& e) {
    SendTo(*e.Trigger, e.TriggerBody, "TriggerExit", [&](Component& k) { k.TriggerExit(*e.Other); });
    SendTo(*e.Other, e.OtherBody, "TriggerExit", [&](Component& k) { k.TriggerExit(*e.Trigger); });
}

void WorldImpl::DrainExits() {
    // A raised depth makes a RemoveCollider called from these hooks append its exits to the list
    // instead of draining it again. The loop reads the size on each round, so those late entries
    // are delivered here too.
    ++DeliveryDepth;
    for (std::size_t i = 0; i < PendingExits.size(); ++i) {
        const PendingExit e = PendingExits[i];  // the list may grow meanwhile
        DeliverExit(e);
    }
    PendingExits.clear();
    --DeliveryDepth;
}

// No object layer equals -1, so Flush sees a mismatch for each collider and places it again.
// Bodies are marked separately, which also covers those without colliders.
void WorldImpl::MatrixChanged() {
    // Existing broadphase pairs were admitted under the old matrix: re-add everything.
    for (Collider* c : Colliders) c->_state->Layer = -1;
    for (Rigidbody* r : Bodies) r->_state->Rebuild = true;
    Dirty = true;
}

// The rebuild waits for the next Flush, so several edits in a row cost one new shape.
void WorldImpl::ColliderChanged(Collider& c) {
    c._state->ShapeDirty = true;
    Dirty = true;
}

void WorldImpl::AddBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.World) return;
    s.World = &Owner;
    s.Id = NextId++;
    s.Rebuild = true;
    Bodies.push_back(&b);
    // This is a count, not a flag, because one object may hold several bodies. FindAttachedBody
    // uses the map to skip objects without any.
    ++BodyOwners[&b.Object()];
    // Colliders on or below this object may now belong to the new body, so their cached answers
    // must expire.
    ++AttachStamp;
    Dirty = true;
}

void WorldImpl::RemoveBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.World != &Owner) return;
    std::erase(Bodies, &b);
    if (auto it = BodyOwners.find(&b.Object()); it != BodyOwners.end() && --it->second <= 0)
        BodyOwners.erase(it);
    ++AttachStamp;
    if (s.InWorld) World->removeRigidBody(s.Body.get());
    s.InWorld = false;
    for (Collider* c : s.Children) {
        // With neither a body nor an object in the world, these colliders look unplaced to Flush,
        // which then sorts them anew.
        c->_state->Body = nullptr;
        c->_state->ChildIndex = -1;
    }
    s.Children.clear();
    // The order matters: the Bullet body switches to the empty shape before the compound it used
    // is destroyed.
    s.Body->setCollisionShape(&s.Empty);
    s.Compound.reset();
    s.World = nullptr;
    // Its colliders stay in the world as static ones from the next flush on.
    Dirty = true;
}

// Brings mass, gravity, sleep and frozen axes of the Bullet body in line with the component.
// RebuildBody calls it before adding the body, because Bullet treats a body differently on adding
// when it is flagged static.
void WorldImpl::ApplyBodySettings(Rigidbody& b) {
    auto& s = *b._state;
    btRigidBody& rb = *s.Body;
    // Both flags are cleared first, so a body switched from kinematic to dynamic does not keep the
    // old one.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b._kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(b._mass, b._mass, b._mass);
        if (s.Compound && s.Compound->getNumChildShapes() > 0)
            s.Compound->calculateLocalInertia(b._mass, inertia);
        rb.setMassProps(b._mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // setMassProps marks a massless body static; the flags decide.
    rb.setCollisionFlags(flags);
    // The flag stops Bullet from overwriting the body's own gravity when it is added or when the
    // world's gravity changes.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Gravity must follow setMassProps, because Bullet turns the acceleration into a force using
    // the current mass.
    rb.setGravity(b._useGravity && !b._kinematic ? ToBt(Gravity) : btVector3(0, 0, 0));
    rb.setAngularFactor(btVector3(b._freezeX ? 0 : 1, b._freezeY ? 0 : 1, b._freezeZ ? 0 : 1));
    rb.updateInertiaTensor();
}

// Takes the body out, lays its colliders into a new compound and adds it back. Members are
// colliders whose Body points here, so callers must settle those links, and the shapes they name,
// before calling. Re-adding also makes the broadphase judge its pairs again under the new layers.
void WorldImpl::RebuildBody(Rigidbody& b) {
    auto& s = *b._state;
    if (s.InWorld) World->removeRigidBody(s.Body.get());
    s.InWorld = false;
    s.Rebuild = false;
    s.Children.clear();
    for (Collider* c : Colliders)
        if (c->_state->Body == &b) s.Children.push_back(c);
    const btTransform bodyT = NodeTransform(b.Node());
    const btTransform toLocal = bodyT.inverse();
    // A flat child list: our compounds are small, and a tree would allocate on every ray.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.Children.size()));
    s.Layers = 0;
    s.CollideMask = 0;
    for (std::size_t i = 0; i < s.Children.size(); ++i) {
        Collider* c = s.Children[i];
        auto& cs = *c->_state;
        cs.ChildIndex = static_cast<int>(i);
        // A child's pose is stored relative to the body: with an unrotated body at (10,0,0), a
        // collider at (12,1,0) becomes a child at (2,1,0). The compound points at the shape but
        // does not own it.
        compound->addChildShape(toLocal * ColliderTransform(*c), cs.Shape->Shape.get());
        // Children on layers 2 and 5 give Layers = 4 | 32 = 36, and CollideMask becomes the union
        // of what those two layers accept.
        s.Layers |= 1u << cs.Layer;
        s.CollideMask |= Row(cs.Layer);
        // This version covers the nodes below the body, so DetectChanges sees a child shifting
        // within it but not the whole body moving.
        cs.Version = c->Node().VersionBelow(b.Node());
    }
    btRigidBody& rb = *s.Body;
    rb.setCollisionShape(s.Children.empty() ? static_cast<btCollisionShape*>(&s.Empty) : compound.get());
    s.Compound = std::move(compound);  // the old one goes only after the body stopped using it
    if (s.Children.empty()) {
        // A body without colliders still falls; it just touches nothing.
        s.Layers = 1u << b.Object().Layer();
        s.CollideMask = 0;
    }
    rb.setUserIndex(static_cast<int>(s.Layers));
    rb.setUserIndex2(static_cast<int>(s.CollideMask));
    // Velocities are read before the pose is set and restored after it, so a body in flight keeps
    // moving through a rebuild.
    const btVector3 v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
    rb.setCenterOfMassTransform(bodyT);
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    s.Version = b.Node().Version();
    ApplyBodySettings(b);
    // A kinematic body joins the static group and leaves that group out of its mask, so it pairs
    // with dynamic bodies but not with static colliders or other kinematic ones.
    if (b._kinematic)
        World->addRigidBody(&rb, btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    else
        World->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Bullet never lets a kinematic body sleep once added; ours may (see ApplyBodySettings).
    rb.forceActivationState(ACTIVE_TAG);
    s.InWorld = true;
}

// Brings Bullet in line with the registered components and costs almost nothing when nothing is
// pending. The first pass settles shape, layer and owner of the colliders; the second rebuilds the
// affected bodies. Bodies come last because a compound needs the finished shapes of its children.
void WorldImpl::Flush() {
    if (!Dirty) return;
    Dirty = false;
    // Colliders may have been re-parented since the last look.
    NoteReparenting();
    std::vector<Rigidbody*> touched;
    for (Collider* c : Colliders) {
        auto& s = *c->_state;
        Rigidbody* rb = AttachedBodyOf(*c);
        const bool isMesh = s.Mesh;
        // Triggers and meshes do not join a compound even below a body; they are placed as
        // separate static objects that follow their nodes.
        Rigidbody* want = (s.Trigger || isMesh) ? nullptr : rb;
        const Vec3 scale = AbsScale(c->Node());
        const int layer = c->Object().Layer();
        const bool rebuildShape = s.ShapeDirty || !s.Shape || scale != s.BuiltScale;
        const bool placed = s.InWorld || s.Body;
        if (placed && !rebuildShape && want == s.Body && layer == s.Layer) {
            if (s.Body && s.Body->_state->Rebuild) touched.push_back(s.Body);
            continue;
        }
        if (s.InWorld) World->removeCollisionObject(s.Object.get());
        s.InWorld = false;
        // The old body is rebuilt even if the collider stays with it, because its compound still
        // points at the shape that may be replaced below.
        if (s.Body) touched.push_back(s.Body);
        s.Body = nullptr;
        s.ChildIndex = -1;
        if (rebuildShape) {
            s.Shape = c->BuildShape(scale);
            s.BuiltScale = scale;
            s.ShapeDirty = false;
            // The user pointer leads from a Bullet shape back to its collider; LeafCollider,
            // ColliderOf and ChildPairAllowed depend on it.
            if (s.Shape) s.Shape->Shape->setUserPointer(c);
        }
        s.Layer = layer;
        // A null shape, such as that of an empty mesh, leaves the collider registered but
        // unplaced, and later flushes try to build it again.
        if (!s.Shape) continue;
        if (want) {
            // A collider with a body gets no static object in the world; RebuildBody finds it
            // through this link.
            s.Body = want;
            touched.push_back(want);
            continue;
        }
        if (!s.Object) s.Object = std::make_unique<btCollisionObject>();
        btCollisionObject& obj = *s.Object;
        obj.setCollisionShape(s.Shape->Shape.get());
        obj.setWorldTransform(ColliderTransform(*c));
        obj.setUserPointer(c);
        obj.setUserIndex(static_cast<int>(1u << layer));
        obj.setUserIndex2(static_cast<int>(s.Trigger ? 0u : Row(layer)));
        obj.setFriction(detail::DefaultFriction);
        obj.setRestitution(0);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (s.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj.setCollisionFlags(flags);
        // Triggers never pair in the broadphase; they are tested explicitly after each step.
        if (s.Trigger)
            World->addCollisionObject(&obj, btBroadphaseProxy::SensorTrigger, 0);
        else
            World->addCollisionObject(&obj, btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // With forced bounds updates off, Bullet refreshes the bounds of active objects only.
        // Sleeping ones cost nothing per step, and SyncBodiesIn and UpdateTriggers refresh them by
        // hand after a move.
        obj.forceActivationState(ISLAND_SLEEPING);
        s.Version = c->Node().Version();
        s.InWorld = true;
    }
    for (Rigidbody* b : Bodies)
        if (b->_state->Rebuild || !b->_state->InWorld) touched.push_back(b);
    // A body is listed once for each collider that changed, so duplicates are removed and it is
    // rebuilt one time. std::unique needs equal entries side by side, hence the sort.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (Rigidbody* b : touched)
        if (b->_state->World == &Owner) RebuildBody(*b);
}

// Looks for edits that reached no setter here, such as a new layer, scale or child position, and
// turns them into Dirty and Rebuild marks for the Flush that follows in Step.
void WorldImpl::DetectChanges() {
    for (Collider* c : Colliders) {
        auto& s = *c->_state;
        if (c->Object().Layer() != s.Layer) {
            Dirty = true;
            if (s.Body) s.Body->_state->Rebuild = true;
        }
        if (s.InWorld) {
            // A move alone needs no flush, since SyncBodiesIn or UpdateTriggers handles it.
            // Comparing the version first avoids working out the scale of nodes that stayed put.
            if (c->Node().Version() != s.Version && AbsScale(c->Node()) != s.BuiltScale) Dirty = true;
        } else if (s.Body) {
            // A child collider moved relative to its body (or was rescaled): re-lay the compound.
            if (c->Node().VersionBelow(s.Body->Node()) != s.Version) {
                s.Body->_state->Rebuild = true;
                Dirty = true;
            }
        }
    }
    for (Rigidbody* b : Bodies)
        if (b->_state->Rebuild) Dirty = true;
}

// Carries the scene's state into Bullet just before the step: node writes, requested moves and
// damping. It must follow Flush, which creates the objects written to here.
void WorldImpl::SyncBodiesIn(float dt) {
    // Static colliders written directly move with their nodes.
    for (Collider* c : Colliders) {
        auto& s = *c->_state;
        // Triggers are left out because UpdateTriggers moves them after the step, once the bodies
        // have written their new poses.
        if (!s.InWorld || s.Trigger) continue;
        const std::uint64_t v = c->Node().Version();
        if (v == s.Version) continue;
        s.Object->setWorldTransform(ColliderTransform(*c));
        World->updateSingleAabb(s.Object.get());
        s.Version = v;
    }
    for (Rigidbody* b : Bodies) {
        auto& s = *b->_state;
        if (!s.InWorld) continue;
        btRigidBody& rb = *s.Body;
        // SyncBodiesOut and RebuildBody store the version they leave behind, so a difference means
        // that other code moved the node.
        const bool written = b->Node().Version() != s.Version;
        if (b->_kinematic) {
            btTransform t = rb.getWorldTransform();
            if (written && !s.MovePosition && !s.MoveRotation) {
                // A teleport: no implied velocity.
                t = NodeTransform(b->Node());
                rb.setWorldTransform(t);
                rb.setInterpolationWorldTransform(t);
            }
            if (s.MovePosition) t.setOrigin(ToBt(s.TargetPosition));
            if (s.MoveRotation) t.setRotation(ToBt(s.TargetRotation));
            // The interpolation transform is left at the old pose on purpose: Bullet derives a
            // kinematic body's velocity from the two, which lets it push what it meets.
            if (s.MovePosition || s.MoveRotation) rb.setWorldTransform(t);
            if (written || s.MovePosition || s.MoveRotation) rb.activate(true);
            s.Moved = s.MovePosition || s.MoveRotation;
            s.Version = b->Node().Version();
            // A requested move of 0.1 units with dt = 0.02 gives 5 units per second; after a
            // teleport both transforms agree and the result is zero.
            s.PreStepVelocity =
                FromBt((t.getOrigin() - rb.getInterpolationWorldTransform().getOrigin()) / dt);
        } else {
            if (written || s.MovePosition || s.MoveRotation) {
                // A node write supplies the starting pose, and a requested position or rotation
                // then replaces its part of it.
                btTransform t = written ? NodeTransform(b->Node()) : rb.getWorldTransform();
                if (s.MovePosition) t.setOrigin(ToBt(s.TargetPosition));
                if (s.MoveRotation) t.setRotation(ToBt(s.TargetRotation));
                rb.setCenterOfMassTransform(t);
                rb.activate(true);
            }
            // Bullet damps as v *= (1 - d)^dt; pick d so that equals 1 / (1 + drag * dt).
            auto damping = [dt](float drag) {
                if (drag <= 0) return btScalar(0);
                // With drag 1 and dt 0.02, d is 1 - 1.02^-50, about 0.63, and Bullet's 0.37^0.02
                // then gives 0.98 per step, the same as 1 / 1.02.
                return btScalar(std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f));
            };
            rb.setDamping(damping(b->_drag), damping(b->_angularDrag));
            // Taken before the step because the solver changes velocities on impact; collision
            // events need the speed at which the bodies met.
            s.PreStepVelocity = FromBt(rb.getLinearVelocity());
        }
        // A requested move lasts for one step, so both requests are cleared whether or not a new
        // one follows.
        s.MovePosition = s.MoveRotation = false;
    }
}

void WorldImpl::SyncBodiesOut() {
    for (Rigidbody* b : Bodies) {
        auto& s = *b->_state;
        if (!s.InWorld) continue;
        btRigidBody& rb = *s.Body;
        // A sleeping body has not moved, so its node is left alone and its version does not
        // change.
        if (!b->_kinematic && !rb.isActive()) continue;
        const btTransform& t = rb.getWorldTransform();
        SceneNode& n = b->Node();
        const Vec3 p = FromBt(t.getOrigin());
        const Quat q = FromBt(t.getRotation());
        // Without a requested move, the node is already the source of a kinematic body's pose, so
        // there is nothing to write back.
        if (b->_kinematic && !s.Moved) continue;
        n.SetPositionAndRotation(p, q);
        // Recording the version after our own write keeps SyncBodiesIn from taking it for a
        // teleport on the next step.
        s.Version = n.Version();
    }
}

namespace {
// Collects the colliders that touch one trigger. Object flags and layers are tested first, then
// the layer of the single collider, since a compound's bits are a union. Several contact points
// may add the same pair more than once; UpdateTriggers removes the repeats.
struct TriggerTest : btCollisionWorld::ContactResultCallback {
    TriggerTest(WorldImpl& w, Collider& t, std::vector<TriggerPair>& out) : World(w), Trigger(t), Found(out) {
        Self = WorldImpl::StateOf(Trigger).Object.get();
        Layer = WorldImpl::StateOf(Trigger).Layer;
        Id = WorldImpl::StateOf(Trigger).Id;
        Row = w.Row(Layer);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Other triggers are skipped too, so two overlapping triggers do not report each other.
        if (obj == Self || (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return (static_cast<std::uint32_t>(obj->getUserIndex()) & Row) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > TouchDistance) return 0;
        // Bullet may pass the trigger on either side, so the other collider is found by comparing
        // objects.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == Self ? w1 : w0;
        Collider* oc = WorldImpl::ColliderOf(other);
        if (!oc || oc == &Trigger || !World.Collides(Layer, WorldImpl::StateOf(*oc).Layer)) return 0;
        // The trigger's id comes first here instead of the smaller one, so p.Trigger and p.Other
        // keep their roles.
        Found.push_back({{Id, WorldImpl::StateOf(*oc).Id}, &Trigger, oc});
        return 0;
    }
    WorldImpl& World;
    Collider& Trigger;
    std::vector<TriggerPair>& Found;
    const btCollisionObject* Self = nullptr;
    int Layer = 0;
    std::uint64_t Id = 0;
    std::uint32_t Row = 0;
};
}  // namespace

// Rebuilds the list of pairs touching right now in TriggerScratch; Step compares it with
// TriggerPairs. It runs after SyncBodiesOut, so a trigger that follows a moving node is tested at
// the new pose.
void WorldImpl::UpdateTriggers() {
    TriggerScratch.clear();
    for (Collider* t : Triggers) {
        auto& s = *t->_state;
        if (!s.InWorld) continue;
        const std::uint64_t v = t->Node().Version();
        if (v != s.Version) {
            s.Object->setWorldTransform(ColliderTransform(*t));
            World->updateSingleAabb(s.Object.get());
            s.Version = v;
        }
        TriggerTest test(*this, *t, TriggerScratch);
        // Bullet skips pairs of two sleeping objects, and a trigger always sleeps: awake for the
        // test, it keeps seeing a body that fell asleep inside it.
        s.Object->setActivationState(ACTIVE_TAG);
        World->contactTest(s.Object.get(), test);
        s.Object->forceActivationState(ISLAND_SLEEPING);
    }
    // The set difference and binary searches in Step need this order, and std::unique needs it to
    // find neighbours with equal keys.
    std::sort(TriggerScratch.begin(), TriggerScratch.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.Key < y.Key; });
    TriggerScratch.erase(
        std::unique(TriggerScratch.begin(), TriggerScratch.end(),
                    [](const TriggerPair& x, const TriggerPair& y) { return x.Key == y.Key; }),
        TriggerScratch.end());
}

// Flattens Bullet's manifolds into one record per contact point, sorted so that the points of a
// collider pair lie together. One pair of compound bodies may hold several collider pairs, which
// is why the key is taken from the point, not from the manifold.
void WorldImpl::UpdateContacts() {
    ContactRecords.clear();
    const int n = Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = Dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* a = LeafCollider(o0, pt.m_index0);
            Collider* b = LeafCollider(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            ContactRecord r;
            r.Key = Key(a->_state->Id, b->_state->Id);
            r.A = a;
            r.B = b;
            // Bullet gives a point on each surface; the middle is reported, so both colliders see
            // the same position.
            r.Point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            r.NormalOnB = FromBt(pt.m_normalWorldOnB);
            r.Distance = static_cast<float>(pt.getDistance());
            r.Order = ContactRecords.size();
            ContactRecords.push_back(r);
        }
    }
    // Not stable_sort: that takes a temporary buffer from the heap on every step.
    std::sort(ContactRecords.begin(), ContactRecords.end(),
              [](const ContactRecord& x, const ContactRecord& y) {
                  // Order breaks ties, so the points of a pair stay in the order Bullet listed
                  // them even though std::sort alone does not promise that.
                  return x.Key != y.Key ? x.Key < y.Key : x.Order < y.Order;
              });
}

void WorldImpl::Step(float dt) {
    // Written this way, the test turns away NaN as well as zero and negative steps, which would
    // break the divisions by dt in SyncBodiesIn.
    if (!(dt > 0)) return;
    NoteReparenting();
    DetectChanges();
    Flush();
    SyncBodiesIn(dt);
    // Zero substeps makes Bullet advance once by exactly dt instead of splitting the time and
    // carrying a remainder over.
    World->stepSimulation(dt, 0, dt);
    SyncBodiesOut();
    UpdateTriggers();
    UpdateContacts();

    // A hook may run a step of its own (a scripted fast-forward, a test); it gets the next frame.
    if (EventFrames.size() <= StepDepth) EventFrames.push_back(std::make_unique<StepEvents>());
    // Frames are held by pointer, so a nested step that grows EventFrames does not move the one
    // this reference names.
    StepEvents& ev = *EventFrames[StepDepth];
    struct DepthGuard {
        std::size_t& Depth;
        explicit DepthGuard(std::size_t& d) : Depth(d) { ++Depth; }
        ~DepthGuard() { --Depth; }
    } guard(StepDepth);

    // Work out this step's events before delivering any: hooks may add or remove colliders.
    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.Key < y.Key; };
    ev.Exits.clear();
    ev.Enters.clear();
    ev.Stays.clear();
    // Pairs in the old list but not in the new one have ended. If the old list is {1,2}, {1,5} and
    // the new one {1,5}, {1,9}, then {1,2} exits, {1,5} stays and {1,9} enters.
    std::set_difference(TriggerPairs.begin(), TriggerPairs.end(), TriggerScratch.begin(),
                        TriggerScratch.end(), std::back_inserter(ev.Exits), byKey);
    for (const TriggerPair& p : TriggerScratch) {
        const bool was = std::binary_search(TriggerPairs.begin(), TriggerPairs.end(), p, byKey);
        (was ? ev.Stays : ev.Enters).push_back(p);
    }
    // From here on TriggerPairs holds the current pairs, and hooks that remove colliders edit that
    // list. The old storage is kept for the next step.
    TriggerPairs.swap(TriggerScratch);

    ev.NewContacts.clear();
    ContactScratch.clear();
    for (std::size_t i = 0; i < ContactRecords.size();) {
        std::size_t j = i;
        bool touching = false;
        // Finds the run i to j of records with one key, relying on the sort in UpdateContacts. A
        // pair counts as touching if at least one of its points is close enough.
        while (j < ContactRecords.size() && ContactRecords[j].Key == ContactRecords[i].Key) {
            touching |= ContactRecords[j].Distance <= TouchDistance;
            ++j;
        }
        const PairKey key = ContactRecords[i].Key;
        const bool was = std::binary_search(ContactPairs.begin(), ContactPairs.end(), key);
        // A pair stays in contact while Bullet keeps its points, so resting bodies report once.
        if (was || touching) ContactScratch.push_back(key);
        // A new pair 0.01 apart is not recorded yet; at 0.0005 it enters. If it then drifts back
        // to 0.01 while its points remain, it stays recorded and is not reported again.
        if (!was && touching) ev.NewContacts.push_back({i, j});
        i = j;
    }
    ContactPairs.swap(ContactScratch);

    // Collision data is copied out before any hook runs: contactRecords belongs to whichever
    // step ran last, and a hook may remove either collider.
    ev.CollisionCount = 0;
    auto nextCollision = [&ev] {
        // Slots from earlier steps are reused with their contact arrays, so a steady number of
        // collisions soon needs no new memory.
        if (ev.CollisionCount == ev.Collisions.size()) ev.Collisions.emplace_back();
        ev.Collisions[ev.CollisionCount++].Collision.Contacts.clear();
    };
    auto velocityOf = [](Rigidbody* b) { return b ? b->_state->PreStepVelocity : Vec3(0); };
    for (const StepEvents::Touch& t : ev.NewContacts) {
        const ContactRecord& r0 = ContactRecords[t.First];
        Rigidbody* ba = AttachedBodyOf(*r0.A);
        Rigidbody* bb = AttachedBodyOf(*r0.B);
        // Both slots first: taking the second may move the first.
        const std::size_t first = ev.CollisionCount;
        nextCollision();
        nextCollision();
        PendingCollision& forA = ev.Collisions[first];
        PendingCollision& forB = ev.Collisions[first + 1];
        forA.Key = forB.Key = r0.Key;
        forA.Self = r0.A;
        forB.Self = r0.B;
        forA.Collision.Collider = r0.B;
        forA.Collision.Rigidbody = bb;
        // Each side sees the other's velocity relative to its own. If A falls at (0,-5,0) onto a
        // static B, A receives (0,5,0) and B receives (0,-5,0), because a collider without a body
        // counts as still.
        forA.Collision.RelativeVelocity = velocityOf(bb) - velocityOf(ba);
        forB.Collision.Collider = r0.A;
        forB.Collision.Rigidbody = ba;
        forB.Collision.RelativeVelocity = velocityOf(ba) - velocityOf(bb);
        for (std::size_t i = t.First; i < t.Last; ++i) {
            const ContactRecord& r = ContactRecords[i];
            // Records of one pair may come from either side's manifold order.
            const bool sameWay = r.A == r0.A;
            // Normals are stored as pointing from B to A. A record with the sides swapped is
            // negated so that the contacts given to one collider agree in direction.
            const Vec3 towardA = sameWay ? r.NormalOnB : -r.NormalOnB;
            forA.Collision.Contacts.push_back({r.Point, towardA, r.Distance});
            forB.Collision.Contacts.push_back({r.Point, -towardA, r.Distance});
        }
    }

    // Looks in the live list, from which RemoveCollider erases pairs, so an event whose collider
    // was removed by an earlier hook is not sent.
    auto current = [this, byKey](const TriggerPair& p) {
        return std::binary_search(TriggerPairs.begin(), TriggerPairs.end(), p, byKey);
    };
    // Leaving one zone is reported before entering the next one in the same step.
    for (const TriggerPair& p : ev.Exits)
        Delivering([&] {
            DeliverExit({p.Trigger, p.Other, AttachedBodyOf(*p.Trigger), AttachedBodyOf(*p.Other)});
        });
    for (const TriggerPair& p : ev.Enters) {
        if (!current(p)) continue;
        Delivering([&] {
            SendTo(*p.Trigger, AttachedBodyOf(*p.Trigger), "TriggerEnter",
                   [&](Component& k) { k.TriggerEnter(*p.Other); });
            // The trigger's own hooks may have removed either collider, so the pair is checked
            // again before the other side is told.
            if (!current(p)) return;
            SendTo(*p.Other, AttachedBodyOf(*p.Other), "TriggerEnter",
                   [&](Component& k) { k.TriggerEnter(*p.Trigger); });
        });
    }
    for (const TriggerPair& p : ev.Stays) {
        if (!current(p)) continue;
        Delivering([&] {
            SendTo(*p.Trigger, AttachedBodyOf(*p.Trigger), "TriggerStay",
                   [&](Component& k) { k.TriggerStay(*p.Other); });
            if (!current(p)) return;
            SendTo(*p.Other, AttachedBodyOf(*p.Other), "TriggerStay",
                   [&](Component& k) { k.TriggerStay(*p.Trigger); });
        });
    }
    for (std::size_t i = 0; i < ev.CollisionCount; ++i) {
        const PendingCollision& c = ev.Collisions[i];
        // The same precaution for contacts: if a hook removed either collider, its pairs are gone
        // from ContactPairs and the stored event is skipped.
        if (!std::binary_search(ContactPairs.begin(), ContactPairs.end(), c.Key)) continue;
        SendTo(*c.Self, AttachedBodyOf(*c.Self), "CollisionEnter",
               [&](Component& k) { k.CollisionEnter(c.Collision); });
    }
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(PhysicsWorldDef def)
    : _impl(std::make_unique<detail::WorldImpl>(*this, def.Gravity)) {
    // Components enabled before the world existed join it now.
    if (Engine::HasCurrent()) {
        // The components are only registered here; their shapes and bodies are built by the first
        // Flush.
        for (Rigidbody* b : Engine::Current().FindComponents<Rigidbody>())
            if (b->IsActiveAndEnabled()) _impl->AddBody(*b);
        for (Collider* c : Engine::Current().FindComponents<Collider>())
            if (c->IsActiveAndEnabled()) _impl->AddCollider(*c);
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Detaches the components while this object is still whole, since their states hold pointers
    // to it.
    _impl.reset();
}

// There must be a world. The assert disappears when NDEBUG is defined, so code that may run
// without one has to ask HasCurrent first, as the Physics queries do.
PhysicsWorld& PhysicsWorld::Current() {
    PhysicsWorld* current = CurrentInstance<PhysicsWorld>::Get();
    assert(current && "No PhysicsWorld exists: create one and add it to the Engine as a system");
    return *current;
}

bool PhysicsWorld::HasCurrent() {
    return CurrentInstance<PhysicsWorld>::Get() != nullptr;
}

void PhysicsWorld::PhysicsStep(float fixedDt) {
    _impl->Step(fixedDt);
}

Vec3 PhysicsWorld::Gravity() const {
    return _impl->Gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    _impl->Gravity = g;
    _impl->World->setGravity(detail::ToBt(g));
    // Bodies ignore the world's gravity because of BT_DISABLE_WORLD_GRAVITY, so the new value is
    // given to them one by one. This also wakes the dynamic ones, and a resting body then reacts
    // to the change.
    for (Rigidbody* b : _impl->Bodies) _impl->ApplyBodySettings(*b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Layer collision {} / {} is outside 0..31; ignored", a, b);
        return;
    }
    // Both rows are updated so that the matrix stays symmetric: forbidding layers 3 and 5 clears
    // bit 5 in row 3 and bit 3 in row 5. The new rule reaches Bullet with the next Flush.
    auto& rows = _impl->LayerRows;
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
    // Layers outside the range collide with nothing, and the check keeps them from indexing past
    // the rows.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return _impl->Collides(a, b);
}

// Counts registered bodies, including those still waiting for their first Flush.
int PhysicsWorld::BodyCount() const {
    return static_cast<int>(_impl->Bodies.size());
}
// Triggers count too, as do colliders whose shape is still empty.
int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(_impl->Colliders.size());
}

}  // namespace platform
