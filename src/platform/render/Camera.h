#pragma once
// A perspective camera at its object's node, looking along the node's forward (+Z).
// The main camera is the live camera whose object is tagged "MainCamera". Other live cameras
// either render into a target texture, or stack on the screen over the main camera in order of
// depth.

#include "platform/core/Component.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer3D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

template <class>
class LiveRegistry;

class Camera : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    Camera() = default;

    // The first active-and-enabled camera tagged "MainCamera" in the current engine, or null.
    static Camera* Main();
    // Live cameras of every engine, each engine's in scene order (see LiveRegistry).
    static std::span<Camera* const> Live();

    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return _nearClip; }
    float FarClipPlane() const { return _farClip; }
    void SetClipPlanes(float nearClip, float farClip);
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color c) { _background = c; }

    // Per physics layer: objects farther than this are not drawn; 0 means the far clip.
    void SetLayerCullDistances(const std::array<float, 32>& distances) { _layerCull = distances; }
    const std::array<float, 32>& LayerCullDistances() const { return _layerCull; }
    float CullDistance(int layer) const;

    // Bit per layer; objects on a cleared bit are not drawn by this camera.
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer & 1u) != 0; }

    // Order among cameras drawing to the same place: lower first.
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    ClearMode GetClearMode() const { return _clearMode; }
    void SetClearMode(ClearMode mode) { _clearMode = mode; }

    // Null: the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }

    // The view for the target texture's size, or else the current screen size (Screen::Size()).
    CameraView View() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;

    void Describe(Description& d) const override;
    void Enabled() override;
    void Disabled() override;

private:
    float _fieldOfView = 60;
    float _nearClip = 0.1f;
    float _farClip = 500;
    Color _background{0.53f, 0.75f, 0.95f, 1};
    std::array<float, 32> _layerCull{};
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    float _depth = 0;
    ClearMode _clearMode = ClearMode::SolidColor;
    std::shared_ptr<RenderTexture> _target;
    template <class>
    friend class LiveRegistry;
    std::int32_t _liveSlot = -1;  // place in the live registry
};

}  // namespace platform
