/*
 * Builds the scene the UI tests run in: an engine, one canvas in its active scene and a screen
 * size that gives scale 1. Element makes an object with a RectTransform and ImageAt builds on it;
 * derived fixtures add their own members once the canvas exists.
 */
#pragma once
// A real engine scene with one portrait canvas at its reference size, and helpers to place
// elements on it.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::uitest {

// Tests fill this by position, so the field order is part of its use.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

// A rect of the given screen pixels on a canvas of scale 1 (anchored bottom left).
inline Placement At(float x, float y, float w, float h) {
    return {{0, 0}, {0, 0}, {0, 0}, {w, h}, {x, y}};
}

class UiTestScene : public ::testing::Test {
protected:
    UiTestScene() {
        Log::SetQuiet(true);
        Canvas::SetScreenSize({1080, 1920});
        _canvasObject = &Scene().CreateObject("Canvas");
        _canvas = &_canvasObject->AddComponent<Canvas>();
    }
    // The screen size is static and outlives the fixture, so a test that changed it must not pass
    // it on.
    ~UiTestScene() override { Canvas::SetScreenSize({1080, 1920}); }

    platform::Scene& Scene() { return _engine.ActiveScene(); }

    // A null parent means the fixture's canvas object, not the scene root.
    SceneObject& Element(const std::string& name, SceneObject* parent, const Placement& p) {
        SceneObject& o = Scene().CreateObject(name, parent ? parent : _canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorMin = p.anchorMin;
        rt.AnchorMax = p.anchorMax;
        rt.Pivot = p.pivot;
        rt.SizeDelta = p.size;
        rt.AnchoredPosition = p.position;
        return o;
    }

    Image& ImageAt(const std::string& name, SceneObject* parent, const Placement& p) {
        return Element(name, parent, p).AddComponent<Image>();
    }

    // The new canvas is made without a parent; elements reach it only when its object is passed as
    // theirs.
    Canvas& AddCanvas(const std::string& name, int sortOrder) {
        auto& canvas = Scene().CreateObject(name).AddComponent<Canvas>();
        canvas.SortOrder = sortOrder;
        return canvas;
    }

    Engine _engine;
    SceneObject* _canvasObject = nullptr;
    Canvas* _canvas = nullptr;
};

}  // namespace platform::uitest
