/*
 * Places a node in its parent's space and works out world placement by walking up the parent
 * links. Each placement write draws a new number from one growing counter and stamps it on the
 * node and, as a mark, on the node and its ancestors. Readers compare stamps to learn whether a
 * cached result still holds, so a write pushes nothing down to the children. A new parent is
 * stamped the same way, and then the owning object is told, as its active state may have changed.
 */
#include "platform/core/SceneNode.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
std::uint64_t g_hierarchyGeneration = 0;
// Only grows (a 64-bit count of writes does not wrap), so stamps never repeat.
std::uint64_t g_lastStamp = 0;

std::uint64_t NextStamp() {
    // Counts before returning, so the first stamp is 1 and 0 stays free to mean that no world
    // matrix was made yet.
    return ++g_lastStamp;
}
}  // namespace

SceneNode::SceneNode(SceneObject& owner) : _object(owner), _stamp(NextStamp()), _belowStamp(_stamp) {}

void SceneNode::Touch() {
    _stamp = NextStamp();
    MarkAncestors(_stamp);
}

void SceneNode::MarkAncestors(std::uint64_t stamp) {
    for (SceneNode* n = this; n; n = n->_parent) n->_belowStamp = stamp;
}

// Leaves _stamp alone, so Version() and the cached matrices still hold while TreeVersion()
// changes.
void SceneNode::NoteContentChanged() {
    MarkAncestors(NextStamp());
}

std::uint64_t SceneNode::HierarchyGeneration() {
    return g_hierarchyGeneration;
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    const bool wasActive = _object.ActiveInHierarchy();
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    if (_parent) {
        std::erase(_parent->_children, this);
        _parent->NoteContentChanged();  // its subtree lost this one
    }
    _parent = parent;
    ++g_hierarchyGeneration;
    if (_parent) _parent->_children.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1);
        // A parent scale of 2 and a world scale of 6 give a local 3. On an axis where the parent's
        // scale is 0 the world scale is stored as it is, to avoid dividing by zero.
        _localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // Needed even after the setters above: _localScale was written directly, and without keepWorld
    // this node has no new stamp yet. The new stamp exceeds those on the new chain, so a matrix
    // cached in this subtree cannot match by chance.
    Touch();
    _object.HierarchyChanged(wasActive);
    // A child moved under an object that is going away goes with it, as its old children do.
    if (_parent && _parent->_object.IsDestroyed()) _object.GetScene().Destroy(_object);
}

void SceneNode::SetAsLastSibling() {
    if (!_parent || _parent->_children.back() == this) return;
    auto& siblings = _parent->_children;
    const auto at = std::find(siblings.begin(), siblings.end(), this);
    std::rotate(at, at + 1, siblings.end());
    Touch();
}

// Takes the first child whose name matches at each step and does not go back to try a namesake. An
// empty path gives this node, so "a/" finds the same node as "a".
SceneNode* SceneNode::FindChild(std::string_view path) const {
    const SceneNode* node = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneNode* next = nullptr;
        for (auto* c : node->_children)
            if (c->_object.Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneNode*>(node);
}

SceneNode& SceneNode::Root() {
    SceneNode* n = this;
    while (n->_parent) n = n->_parent;
    return *n;
}

bool SceneNode::IsChildOf(const SceneNode& other) const {
    for (const SceneNode* n = this; n; n = n->_parent)
        if (n == &other) return true;
    return false;
}

void SceneNode::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    Touch();
}
void SceneNode::SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    Touch();
}
void SceneNode::SetLocalScale(const Vec3& s) {
    _localScale = s;
    Touch();
}

Vec3 SceneNode::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

Quat SceneNode::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void SceneNode::SetPosition(const Vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void SceneNode::SetRotation(const Quat& q) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void SceneNode::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 SceneNode::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Mat4 SceneNode::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

Mat4 SceneNode::LocalToWorld() const {
    std::uint64_t version = 0;
    return CachedWorld(version);
}

// Writes the caches of the whole chain although it is const. With a parent at stamp 9 and this
// node at 7, the version is 9; a matrix made at 7 is then rebuilt from the parent's, which the
// recursion has just brought up to date.
const Mat4& SceneNode::CachedWorld(std::uint64_t& version) const {
    // One walk up gives both the chain's version and, where it moved on, the matrices again.
    if (_parent) {
        const Mat4& parentWorld = _parent->CachedWorld(version);
        version = std::max(version, _stamp);
        if (version != _worldStamp) _world = parentWorld * LocalMatrix();
    } else {
        version = _stamp;
        if (version != _worldStamp) _world = LocalMatrix();
    }
    _worldStamp = version;
    return _world;
}

Mat4 SceneNode::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 SceneNode::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 SceneNode::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1));
}

void SceneNode::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vec3 u = up;
    // A direction along up leaves no sideways axis to build the rotation from, so another vector
    // stands in for up.
    if (std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f) u = Vec3(0, 0, 1);
    // quatLookAtLH makes +Z point along dir, which is this engine's forward.
    SetRotation(glm::quatLookAtLH(dir, u));
}

std::uint64_t SceneNode::Version() const {
    std::uint64_t v = 0;
    for (const SceneNode* n = this; n; n = n->_parent) v = std::max(v, n->_stamp);
    return v;
}

std::uint64_t SceneNode::VersionBelow(const SceneNode& ancestor) const {
    std::uint64_t v = 0;
    for (const SceneNode* n = this; n && n != &ancestor; n = n->_parent) v = std::max(v, n->_stamp);
    return v;
}

// The mark covers this node and those below it, Version() those above: a write to an ancestor does
// not reach the mark down here.
std::uint64_t SceneNode::TreeVersion() const {
    return std::max(_belowStamp, Version());
}

}  // namespace platform
