#pragma once
// Keeps the miner in view. Beside the orbit rig on the main camera: a sphere swept from the
// rig's look-at point out to the camera pulls the camera in front of walls and large objects
// (the rig eases it there and back). Small things between the camera and the miner carry a
// CameraFader and turn see-through instead; they ask Crosses() whether they are in the way.
//
// Each frame a ray from the camera to the miner's chest tells whether he is hidden: the dump
// shows it and the longest stretch he stayed hidden.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/OrbitCameraRig.h"

struct CameraObstructionDef {
    float Radius = 0.3f;        // metres: the swept sphere, about the camera's near plane (0.05..2)
    float Margin = 0.15f;       // metres kept between the camera and what it was pulled in by (0..2)
    float ChestHeight = -0.1f;  // metres above the followed node where the miner's chest is (-3..3)
    float FadeRadius = 0.35f;   // metres: how near the sight line a fader's bounds count as in the way
    float NearFade = 3.5f;      // metres: a fader this near the camera is in the way too (0..10)
    // What pulls the camera in and what hides the miner: not the character (layer 6) nor the
    // preview layer (5).
    platform::LayerMask LayerMask = platform::AllLayers & ~(1u << 6) & ~(1u << 5);
};

class CameraObstruction : public platform::Component, public platform::IOrbitObstruction {
public:
    explicit CameraObstruction(CameraObstructionDef def = {});

    static CameraObstruction* Instance() { return platform::Published<CameraObstruction>(); }

    float ClearDistance(const platform::Vec3& lookAt, const platform::Vec3& direction,
                        float distance) override;

    // Whether a box (world bounds) lies on the sight line from the camera to the miner's chest,
    // or fills the foreground right in front of the camera.
    bool Crosses(const platform::Bounds& bounds) const;
    bool Occluded() const { return _occluded; }
    float OccludedFor() const { return _occludedFor; }
    float LongestOccluded() const { return _longestOccluded; }
    const platform::Vec3& Chest() const { return _chest; }

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    // The nearest hit along the segment that is no fader (those are seen through), if any.
    bool SolidHit(const platform::Vec3& from, const platform::Vec3& direction, float distance, float radius,
                  platform::RaycastHit& out);

    float _radius;
    float _margin;
    float _chestHeight;
    float _fadeRadius;
    float _nearFade;
    platform::LayerMask _layerMask;

    platform::OrbitCameraRig* _rig = nullptr;
    std::array<platform::RaycastHit, 16> _hits{};
    platform::Vec3 _eye{0};
    platform::Vec3 _chest{0};
    bool _hasLine = false;
    bool _occluded = false;
    float _occludedFor = 0;
    float _longestOccluded = 0;
};
