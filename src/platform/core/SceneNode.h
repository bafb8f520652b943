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
    explicit SceneNode(SceneObject& owner) : _object(owner) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& Object() const { return _object; }

    SceneNode* Parent() const { return _parent; }
    // keepWorld keeps the world placement unchanged (as dragging in an editor does).
    void SetParent(SceneNode* parent, bool keepWorld = true);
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
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    void LookAt(const Vec3& target, const Vec3& up = Math::Up);
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

    // Bumped on every write to this node or an ancestor's placement through the node API;
    // physics uses it to notice direct position writes.
    std::uint64_t Version() const;

private:
    friend class Scene;
    void Touch() { ++_version; }

    SceneObject& _object;
    SceneNode* _parent = nullptr;
    std::vector<SceneNode*> _children;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};
    std::uint64_t _version = 0;
};

}  // namespace platform
