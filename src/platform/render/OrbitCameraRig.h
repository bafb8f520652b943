#pragma once
// A free-look rig: keeps its own node on one of three stacked orbit rings around a followed
// node and looks at that node. The horizontal value (degrees) says where on the ring; the
// vertical value 0..1 blends between the bottom (0), middle (0.5) and top (1) rings.
//
// Look input arrives once per frame through SetInputAxes as rates (stick-like, about -1..1);
// the rig smooths it, turns the values, and places the node in LateFrame, after everything that
// moves the target during the frame.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class SceneNode;

// What may stand between the look-at point and the camera: the game plugs in its world query.
class IOrbitObstruction {
public:
    virtual ~IOrbitObstruction() = default;
    // How far from lookAt along the unit direction the camera may sit, up to distance.
    virtual float ClearDistance(const Vec3& lookAt, const Vec3& direction, float distance) = 0;
};

class OrbitCameraRig : public Component {
public:
    struct Orbit {
        float Height = 0;  // above the followed node
        float Radius = 1;  // horizontal distance from it
    };
    static constexpr int TopRig = 0;
    static constexpr int MiddleRig = 1;
    static constexpr int BottomRig = 2;

    void SetFollow(SceneNode* follow) { _follow = follow; }
    SceneNode* Follow() const { return _follow; }
    // Null: look at the followed node.
    void SetLookAt(SceneNode* lookAt) { _lookAt = lookAt; }
    SceneNode* LookAt() const { return _lookAt ? _lookAt : _follow; }

    // Top, middle, bottom. Writable: the zoom gesture scales the radii in place.
    std::array<Orbit, 3>& Orbits() { return _orbits; }
    const std::array<Orbit, 3>& Orbits() const { return _orbits; }

    float HorizontalValue() const { return _horizontal; }
    void SetHorizontalValue(float degrees) { _horizontal = Math::Repeat360(degrees); }
    float VerticalValue() const { return _vertical; }
    void SetVerticalValue(float value) { _vertical = Math::Clamp01(value); }

    // This frame's look input: x turns around the target (× horizontalSpeed degrees per second),
    // y moves the vertical value (× verticalSpeed per second). Replaced by the next call.
    void SetInputAxes(Vec2 axes) { _input = axes; }

    // Kicks the camera; the shake fades by shakeDecay per second.
    void AddImpulse(float strength);
    float ShakeStrength() const { return _shake; }

    // Height and radius at a vertical value, blended piecewise linearly between the rings.
    Orbit OrbitAt(float vertical) const;
    // Where the node goes for the current values and target, without damping or shake.
    Vec3 DesiredPosition() const;
    Vec3 LookAtPoint() const;
    // Places the node at once, dropping any damping lag (after a teleport or a cut).
    void Snap();

    // Pulls the camera in front of what stands in the way; nullptr: nothing does. The obstruction
    // outlives its plug.
    void SetObstruction(IOrbitObstruction* obstruction) { _obstruction = obstruction; }
    IOrbitObstruction* Obstruction() const { return _obstruction; }
    // The camera's distance from the look-at point now (after any pull-in), metres.
    float Distance() const { return _distance; }

    void Describe(Description& d) const override;
    void LateFrame() override;

    float HorizontalSpeed = 180;  // degrees per second at input 1
    float VerticalSpeed = 1.5f;   // vertical value per second at input 1
    // Positive y input lowers the camera (drag up to look up), as players expect by default.
    bool InvertY = true;
    // Seconds for the smoothed input to close most of the gap; 0 takes input as it is.
    float InputDamping = 0.08f;
    // Follow lag per second toward the target (higher is tighter); 0 snaps every frame.
    float FollowDamping = 0;
    float LookAtHeight = 1;  // aim this far above the look-at node
    // Share of the gap per second the distance closes toward a nearer clear distance (pulled in
    // by a wall) and toward a farther one (the wall out of the way again); higher is quicker.
    float PullInRate = 25;
    float EaseOutRate = 4;
    float MinDistance = 0.6f;      // metres: never nearer the look-at point than this
    float ShakeDecay = 6;          // per second
    float ShakeAmplitude = 0.15f;  // metres at strength 1

private:
    Vec3 ShakeOffset() const;
    // The rig position moved along the line from the look-at point to what is clear of obstacles.
    Vec3 Cleared(const Vec3& position, float dt, bool snap);

    SceneNode* _follow = nullptr;
    SceneNode* _lookAt = nullptr;
    std::array<Orbit, 3> _orbits{{{4.5f, 5}, {2.5f, 7}, {0.5f, 5.5f}}};
    float _horizontal = 0;
    float _vertical = 0.5f;
    Vec2 _input{0, 0};
    Vec2 _smoothedInput{0, 0};
    Vec3 _followPoint{0, 0, 0};
    bool _placed = false;
    float _shake = 0;
    float _shakeTime = 0;
    bool _warnedNoFollow = false;
    IOrbitObstruction* _obstruction = nullptr;
    float _distance = 0;
    float _pull = 0;  // metres the camera stands in front of its orbit
    bool _distancePlaced = false;
};

}  // namespace platform
