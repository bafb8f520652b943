#pragma once
// A scene node: the placement of a scene object in its parent's space. Rotations are quaternions;
// Euler accessors use degrees (see Math.h for the axis order).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

class SceneNode {
public:
    explicit SceneNode(SceneObject& owner);
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& Object() const { return _object; }

    SceneNode* Parent() const { return _parent; }
    // keepWorld keeps the world placement unchanged (as dragging in an editor does).
    void SetParent(SceneNode* parent, bool keepWorld = true);
    // Changes whenever any node anywhere gets another parent: what was found up a hierarchy
    // (the body a collider moves with) stays true while it holds.
    static std::uint64_t HierarchyGeneration();
    // Moves this node behind its siblings, so UI drawn in child order draws it on top of them.
    // Not while the parent's children are being walked.
    void SetAsLastSibling();
    const std::vector<SceneNode*>& Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    SceneNode* Child(std::size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    SceneNode* FindChild(std::string_view path) const;  // "a/b/c" by object names
    SceneNode& Root();
    bool IsChildOf(const SceneNode& other) const;  // true for itself too

    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Math::FromEuler(deg)); }

    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(Math::FromEuler(deg)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Math::Forward; }
    Vec3 Right() const { return Rotation() * Math::Right; }
    Vec3 Up() const { return Rotation() * Math::Up; }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;  // kept until something on the chain up changes
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    void LookAt(const Vec3& target, const Vec3& up = Math::Up);
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

    // Changes on every write to this node's or an ancestor's placement or parent through the node
    // API, and never comes back to an earlier value: physics uses it to notice direct position
    // writes, the world matrix to know it still holds.
    std::uint64_t Version() const;
    // Like Version(), counting only the nodes below `ancestor` on the way up to it: it stays while
    // the ancestor and what is above it move (a collider that rides along with its body).
    std::uint64_t VersionBelow(const SceneNode& ancestor) const;
    // Changes whenever Version() does and whenever a node below this one is written, gets another
    // parent, or reports a change in what it shows (NoteContentChanged): what was worked out over
    // the whole subtree (the box around its meshes) holds while this stays.
    std::uint64_t TreeVersion() const;
    // For components whose look spans their node (a renderer coming, going or changing mesh): lets
    // TreeVersion() above it change without moving anything.
    void NoteContentChanged();

private:
    friend class Scene;
    void Touch();
    void MarkAncestors(std::uint64_t stamp);
    const Mat4& CachedWorld(std::uint64_t& version) const;

    SceneObject& _object;
    SceneNode* _parent = nullptr;
    std::vector<SceneNode*> _children;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};
    // Stamps come from one counter that only grows, so the greatest stamp over a chain changes
    // whenever anything on it does.
    std::uint64_t _stamp;                   // the last write to this node itself
    std::uint64_t _belowStamp;              // the last write to this node or anything below it
    mutable std::uint64_t _worldStamp = 0;  // the Version() _world was made at; 0: none yet
    mutable Mat4 _world{1};
};

}  // namespace platform
