#pragma once
// The reveal after a sale or reward: the item's model grows in and spins in front of the camera
// on a spinning shine, sparkles turn the other way, and the other screens hide until the close
// control is used. A new reveal replaces the model shown before.
//
// The model, shine and sparkles are 3D (a rig this screen holds in front of the main camera each
// frame); the screen itself carries the texts and the close control over it. With a rig camera
// the rig lives on RigLayer and that camera, stacked over the main one at its eye, draws it over
// the world: a wall or a ledge nearer than the rig no longer cuts into the reveal, and the rig
// throws no shadow on the ground.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class AudioSource;
class Button;
class Camera;
class Canvas;
class Label;
class MeshRenderer;
class SceneNode;
class SceneObject;
}  // namespace platform

struct PurchaseAppliedUIDef {
    std::vector<platform::Canvas*> CanvasToDisable = {};  // hidden while the reveal shows
    platform::AudioSource* Source = nullptr;              // played at each reveal
    platform::SceneObject* Rig = nullptr;                 // the 3D part, shown with the screen
    float RigDistance = 4;                                // metres in front of the camera, 1..20
    platform::SceneNode* Shine = nullptr;                 // spins about its own z axis
    platform::MeshRenderer* ItemBackImage = nullptr;      // the glow behind the item; takes the colour
    platform::Color ShineColor{1, 0.85f, 0.3f, 1};        // default colour of the glow
    platform::SceneNode* Bounds = nullptr;                // its rotation orients the model
    platform::SceneNode* ModelCenter = nullptr;           // parent of the model; grows in and spins
    platform::Label* ForwardText = nullptr;               // text in front of the item
    platform::SceneNode* SparklesCenter = nullptr;        // grows in and spins the other way
    platform::Button* CloseButton = nullptr;
    platform::Camera* RigCamera = nullptr;  // draws the rig over the world; kept at the main camera's eye
};

class PurchaseAppliedUI : public platform::Component {
public:
    static constexpr float ShineSpeed = 50;      // degrees per second
    static constexpr float ModelSpeed = 50;      // degrees per second about the model's up axis
    static constexpr float SparklesSpeed = -25;  // degrees per second
    static constexpr float GrowRate = 5;         // fraction of the way to full size per second
    static constexpr int RigLayer = 7;           // the rig's, drawn by the rig camera alone

    explicit PurchaseAppliedUI(PurchaseAppliedUIDef def = {});

    // color unset: the default shine colour. rotation (Euler degrees) only with useRotation.
    void Show(const std::string& modelTemplate, float demoScale, std::optional<platform::Color> color,
              float yOffset, platform::Vec3 rotation, bool useRotation);
    void ShowText(const std::string& text);
    // More screens hidden while the reveal shows (those built after it: world price tags).
    void AddCanvasToDisable(platform::Canvas* canvas) { _canvasToDisable.push_back(canvas); }
    // The close control: removes the model, hides the text and the screen.
    void Close();

    bool IsShown() const;
    float ModelScale() const { return _modelScale; }
    platform::SceneObject* Instance3d() const { return _instance3d; }

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void LateFrame() override;
    void Describe(platform::Description& d) const override;

private:
    void RemoveModel();
    void PlaceRig();

    std::vector<platform::Canvas*> _canvasToDisable;
    platform::AudioSource* _source = nullptr;
    platform::SceneObject* _rig = nullptr;
    float _rigDistance = 4;
    platform::SceneNode* _shine = nullptr;
    platform::MeshRenderer* _itemBackImage = nullptr;
    platform::Color _shineColor;
    platform::SceneNode* _bounds = nullptr;
    platform::SceneNode* _modelCenter = nullptr;
    platform::Label* _forwardText = nullptr;
    platform::SceneNode* _sparklesCenter = nullptr;
    platform::Button* _closeButton = nullptr;
    platform::Camera* _rigCamera = nullptr;
    platform::SceneObject* _instance3d = nullptr;
    std::string _modelTemplate;
    float _modelScale = 0;
};
