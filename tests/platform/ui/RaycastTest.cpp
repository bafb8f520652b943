/*
 * Checks which UI elements a screen point reaches and in what order. The tests build canvases and
 * images through the UiTestScene helpers, then ask one raycaster, which sits on the fixture's
 * canvas object but also reports elements of other canvases. Hits come back front to back, so
 * TopName reads just the first, while Hits gives the whole list. Elements made later lie over
 * earlier siblings, so creation order matters in these setups.
 */
#include "UiTestScene.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/UiRaycaster.h"

#include <vector>

namespace platform::uitest {
namespace {

class Raycast : public UiTestScene {
protected:
    std::vector<UiHit> Hits(Vec2 p) {
        std::vector<UiHit> hits;
        _raycaster.Raycast(p, hits);
        return hits;
    }
    // Gives the name of the front hit, or "none" when the list is empty, so a test element must
    // not itself be called none.
    std::string TopName(Vec2 p) {
        auto hits = Hits(p);
        return hits.empty() ? std::string("none") : hits.front().Object->Name();
    }
    // The base constructor has already set _canvasObject when this initializer runs, so the
    // reference can be bound here.
    UiRaycaster& _raycaster = _canvasObject->AddComponent<UiRaycaster>();
};

TEST_F(Raycast, TopmostElementComesFirstThenWhatLiesBelow) {
    Image& panel = ImageAt("Panel", nullptr, At(0, 0, 500, 500));
    ImageAt("Inner", &panel.Object(), At(100, 100, 100, 100));
    ImageAt("Later", nullptr, At(150, 150, 100, 100));
    // (160, 160) lies in all three squares: Panel spans 0 to 500, Inner 100 to 200 and Later 150
    // to 250.
    auto hits = Hits({160, 160});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Object->Name(), "Later");
    EXPECT_EQ(hits[1].Object->Name(), "Inner");
    EXPECT_EQ(hits[2].Object->Name(), "Panel");
    EXPECT_EQ(hits[0].Canvas, _canvas);
    EXPECT_GT(hits[0].Depth, hits[1].Depth);
    EXPECT_EQ(TopName({600, 600}), "none");
}

TEST_F(Raycast, SkipsWhatCannotBeHit) {
    struct Case {
        const char* name;
        void (*spoil)(Image& top);
    };
    const Case cases[] = {
        {"raycastTarget off", [](Image& top) { top.RaycastTarget = false; }},
        {"object inactive", [](Image& top) { top.Object().SetActive(false); }},
        {"parent inactive", [](Image& top) { top.Object().Node().Parent()->Object().SetActive(false); }},
        {"component disabled", [](Image& top) { top.SetEnabled(false); }},
        {"group does not block",
         [](Image& top) { top.Object().AddComponent<CanvasGroup>().BlocksRaycasts = false; }},
        {"ancestor group does not block",
         [](Image& top) {
             top.Object().Node().Parent()->Object().AddComponent<CanvasGroup>().BlocksRaycasts = false;
         }},
    };
    for (const auto& c : cases) {
        // Each case gets its own root, with Top nested in Holder, so that a spoil applied to the
        // parent has an object to act on that does not hold Below.
        SceneObject& root = Scene().CreateObject(std::string("Root ") + c.name, _canvasObject);
        ImageAt("Below", &root, At(0, 0, 100, 100));
        SceneObject& holder = Scene().CreateObject("Holder", &root);
        Image& top = ImageAt("Top", &holder, At(0, 0, 100, 100));
        // Top must be hit before the change, so that the later miss can only come from the spoil.
        EXPECT_EQ(TopName({50, 50}), "Top") << c.name;
        c.spoil(top);
        // Below sits outside the spoiled subtree, except when the spoil reaches past it.
        EXPECT_EQ(TopName({50, 50}), "Below") << c.name;
        // Retires the case's images so they cannot answer for the next case, which uses the same
        // names and position.
        root.SetActive(false);
    }
}

TEST_F(Raycast, TransparentImageStillCatchesTaps) {
    ImageAt("HitArea", nullptr, At(0, 0, 100, 100)).Color = {1, 1, 1, 0};
    EXPECT_EQ(TopName({10, 10}), "HitArea");
}

// The outer group switches blocking off for its subtree, and the inner group, left at its
// defaults, cannot switch it back on until it ignores its parents.
TEST_F(Raycast, GroupThatBlocksAgainBelowANonBlockingOneStaysOff) {
    SceneObject& outer = Element("Outer", nullptr, At(0, 0, 100, 100));
    outer.AddComponent<CanvasGroup>().BlocksRaycasts = false;
    SceneObject& inner = Element("Inner", &outer, At(0, 0, 100, 100));
    inner.AddComponent<CanvasGroup>();
    inner.AddComponent<Image>();
    EXPECT_EQ(TopName({10, 10}), "none");
    inner.GetComponent<CanvasGroup>()->IgnoreParentGroups = true;
    EXPECT_EQ(TopName({10, 10}), "Inner");
}

TEST_F(Raycast, CanvasesAreSearchedByDescendingSortOrder) {
    Canvas& overlay = AddCanvas("Overlay", 5);
    ImageAt("Popup", &overlay.Object(), At(0, 0, 100, 100));
    Canvas& under = AddCanvas("Under", -1);
    ImageAt("Backdrop", &under.Object(), At(0, 0, 100, 100));
    // Hud goes on the fixture's canvas and is made last, yet must come second: sort order decides
    // here, not creation order.
    ImageAt("Hud", nullptr, At(0, 0, 100, 100));
    auto hits = Hits({10, 10});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Object->Name(), "Popup");
    EXPECT_EQ(hits[0].SortOrder, 5);
    EXPECT_EQ(hits[1].Object->Name(), "Hud");
    EXPECT_EQ(hits[2].Object->Name(), "Backdrop");
    overlay.SetEnabled(false);
    EXPECT_EQ(TopName({10, 10}), "Hud");
}

TEST_F(Raycast, HitsFollowCanvasScaling) {
    // Half of the 1080×1920 reference size in both directions gives scale 0.5.
    Canvas::SetScreenSize({540, 960});
    ImageAt("Corner", nullptr, At(0, 0, 100, 100));  // 50×50 screen pixels
    EXPECT_EQ(TopName({49, 49}), "Corner");
    EXPECT_EQ(TopName({51, 10}), "none");
}

TEST_F(Raycast, OnScreenControlsAreControlsAndPlainPanelsAreNot) {
    Image& jump = ImageAt("Jump", nullptr, At(0, 0, 100, 100));
    jump.Object().AddComponent<OnScreenButton>().ControlPath = "<Gamepad>/buttonSouth";
    Image& stick = ImageAt("Stick", nullptr, At(200, 0, 100, 100));
    stick.Object().AddComponent<OnScreenStick>().ControlPath = "<Gamepad>/leftStick";
    ImageAt("Panel", nullptr, At(400, 0, 100, 100));
    Image& shop = ImageAt("Shop", nullptr, At(600, 0, 100, 100));
    shop.Object().AddComponent<Button>();
    // The caption covers the whole button and becomes the front hit, so IsControl has to take
    // account of the Button on its parent.
    auto& caption = Element("Caption", &shop.Object(), At(0, 0, 100, 100)).AddComponent<Label>();
    caption.SetText("Shop");

    struct Case {
        Vec2 point;
        const char* top;
        bool onScreenButton, onScreenControl, control;
    };
    const Case cases[] = {
        {{50, 50}, "Jump", true, true, true},
        {{250, 50}, "Stick", false, true, true},
        {{450, 50}, "Panel", false, false, false},
        {{650, 50}, "Caption", false, false, true},  // the label over the button belongs to it
    };
    for (const auto& c : cases) {
        auto hits = Hits(c.point);
        ASSERT_FALSE(hits.empty()) << c.top;
        EXPECT_EQ(hits[0].Object->Name(), c.top);
        EXPECT_EQ(hits[0].IsOnScreenButton(), c.onScreenButton) << c.top;
        EXPECT_EQ(hits[0].IsOnScreenControl(), c.onScreenControl) << c.top;
        EXPECT_EQ(hits[0].IsControl(), c.control) << c.top;
    }
}

}  // namespace
}  // namespace platform::uitest
