#pragma once
// Root of a screen-space overlay UI. Every UI element is a scene object below a Canvas; elements
// draw in depth-first sibling order (later on top), and canvases with a higher sortOrder draw
// over lower ones (equal orders: the one enabled later on top).
//
// Layout units: a canvas scaled with the screen size lays its children out in reference pixels;
// ScaleFactor() turns them into screen pixels (origin bottom left). A Canvas below another
// Canvas is laid out and drawn as part of the outer one.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiRect.h"

namespace platform {

class SceneObject;

// Placement of one element: its rect in its own units (origin at its pivot) and the mapping from
// those units to screen pixels; `parentToScreen` maps the units of its parent (where its
// anchoredPosition lives).
struct UiElementLayout {
    UiRect Local;
    UiTransform ToScreen;
    UiTransform ParentToScreen;
    UiRect Screen;
};

// State handed to a walk over the elements of a canvas, one call per active object.
struct UiVisit {
    SceneObject& Object;
    const UiElementLayout& Layout;
    float Alpha;          // product of the canvas group alphas down to this object
    bool BlocksRaycasts;  // every canvas group on the way lets raycasts through to graphics
    bool Interactable;
};

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    // The window's size in pixels, shared by every canvas (the window updates it on resize).
    static void SetScreenSize(Vec2 pixels);
    static Vec2 ScreenSize();

    // Screen pixels per layout unit for the current screen size, or for a given one.
    float ScaleFactor() const { return ScaleFactor(ScreenSize()); }
    float ScaleFactor(Vec2 screen) const;
    UiElementLayout RootLayout() const;
    // False for a canvas placed below another canvas.
    bool IsRootCanvas() const;

    // Walks this canvas's active elements in draw order, the canvas object itself first.
    void Walk(const std::function<void(const UiVisit&)>& visit) const;
    // Appends this canvas's draw items in draw order.
    void CollectDrawList(UiDrawList& out) const;

    // Live root canvases in draw order (bottom first).
    static void RootCanvases(std::vector<Canvas*>& out);
    // Every root canvas's items, bottom canvas first: everything the renderer draws for the UI.
    static void CollectAllDrawLists(UiDrawList& out);

    void Enabled() override;
    void Disabled() override;

    ScaleMode ScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 ReferenceResolution{1080, 1920};  // portrait phone
    // 0 scales with the width only, 1 with the height only; between blends them logarithmically.
    float MatchWidthOrHeight = 0.5f;
    float ConstantScale = 1;  // ConstantPixelSize only
    int SortOrder = 0;

private:
    std::uint64_t _enabledStamp = 0;
};

// Layout of any object below a canvas; false (and `out` untouched) when it is not below one.
bool ComputeUiLayout(const SceneObject& object, UiElementLayout& out);

}  // namespace platform
