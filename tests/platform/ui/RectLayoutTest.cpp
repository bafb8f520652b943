/*
 * Checks how rects, draw lists and labels come out in screen pixels. The RectLayout tests follow
 * anchors, pivots, parent scale and canvas scale into ScreenRect; the DrawList tests collect a
 * canvas's items and look at order, colour and fitted size; the LabelOnCanvas tests add text,
 * which needs glyph metrics installed while the test runs. Y grows upwards, so a rect's X and Y
 * are its bottom-left corner. Canvas scale is 1 until a test changes the static screen size.
 */
#include "UiTestScene.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/MonospaceMetrics.h"

namespace platform::uitest {
namespace {

// Allows a thousandth of a pixel, since anchors and scale bring float rounding.
void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3f) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f) << what;
    EXPECT_NEAR(actual.Width, expected.Width, 1e-3f) << what;
    EXPECT_NEAR(actual.Height, expected.Height, 1e-3f) << what;
}

using RectLayout = UiTestScene;

TEST_F(RectLayout, AnchorsPivotsAndOffsetsPlaceTheRectInTheCanvas) {
    struct Case {
        const char* name;
        Placement placement;
        UiRect expected;
    };
    // Size is the anchor span times the canvas size plus the size field, and the pivot lands on
    // the anchor point plus the position. The stretched case is 1080 - 20 = 1060 wide and centred
    // on 540, so X is 540 - 530 = 10. With pivot (1, 0) a 100-wide rect ends at 540, so X is 440.
    const Case cases[] = {
        {"bottom-left pivot", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}}, {10, 20, 100, 50}},
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}}, {490, 935, 100, 50}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}}, {970, 1810, 100, 100}},
        {"stretched with insets", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}}, {10, 20, 1060, 1880}},
        {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 30}}, {0, 30, 1080, 200}},
        {"pivot off centre moves the rect",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 100}, {0, 0}},
         {440, 960, 100, 100}},
    };
    for (const auto& c : cases)
        ExpectRect(Element(c.name, nullptr, c.placement).GetComponent<RectTransform>()->ScreenRect(),
                   c.expected, c.name);
}

TEST_F(RectLayout, ChildrenLayOutInTheirParentAndScaleAboutItsPivot) {
    SceneObject& parent =
        Element("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
    // The pivot is the centre (540, 960), so doubling 200 to 400 moves the corner from (440, 860)
    // to (340, 760).
    parent.Node().SetLocalScale({2, 2, 1});
    SceneObject& child = Element("Child", &parent, {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {10, 10}});
    ExpectRect(parent.GetComponent<RectTransform>()->ScreenRect(), {340, 760, 400, 400}, "parent");
    // The child's offset and size double too: 340 + 10 * 2 = 360, 760 + 10 * 2 = 780, 20 * 2 = 40.
    ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), {360, 780, 40, 40}, "child");

    // An object without a rect takes its parent's rect, so grouping objects does not move things.
    SceneObject& plain = Scene().CreateObject("Plain", &parent);
    SceneObject& inPlain = Element("InPlain", &plain, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ExpectRect(inPlain.GetComponent<RectTransform>()->ScreenRect(), {340, 760, 400, 400},
               "through a plain object");
}

TEST_F(RectLayout, StretchToParentKeepsTheInsetsForAnyPivot) {
    SceneObject& o = Element("Panel", nullptr, {});
    auto& rt = *o.GetComponent<RectTransform>();
    rt.Pivot = {0.2f, 0.9f};
    // Insets run left, bottom, right, top: 1080 - 10 - 30 = 1040 wide and 1920 - 20 - 40 = 1860
    // high. The uneven pivot must not shift the result.
    rt.StretchToParent(10, 20, 30, 40);
    ExpectRect(rt.ScreenRect(), {10, 20, 1040, 1860}, "stretched");
}

TEST_F(RectLayout, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // The expected scale is widthRatio^(1 - match) * heightRatio^match. At 2160×1920 the ratios
    // are 2 and 1, so match 0.5 gives sqrt(2), 0 gives the width's 2 and 1 the height's 1. At
    // 1920×1080 the ratios 16/9 and 9/16 cancel to 1.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1}, {{540, 960}, 0.5f, 0.5f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{2160, 1920}, 0.0f, 2}, {{2160, 1920}, 1.0f, 1},  {{1920, 1080}, 0.5f, 1},
    };
    for (const auto& c : cases) {
        _canvas->MatchWidthOrHeight = c.match;
        EXPECT_NEAR(_canvas->ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    _canvas->ScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    _canvas->ConstantScale = 3;
    EXPECT_FLOAT_EQ(_canvas->ScaleFactor({100, 100}), 3);
}

TEST_F(RectLayout, ScaledCanvasMapsReferenceUnitsToScreenPixels) {
    Canvas::SetScreenSize({540, 960});
    SceneObject& full = Element("Full", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Scale 0.5 puts the centre at ((540 + 100) / 2, 960 / 2) = (320, 480), and the 50-pixel
    // square starts 25 before it.
    SceneObject& button =
        Element("Button", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0}});
    ExpectRect(full.GetComponent<RectTransform>()->ScreenRect(), {0, 0, 540, 960}, "full");
    ExpectRect(button.GetComponent<RectTransform>()->ScreenRect(), {295, 455, 50, 50}, "button");
}

TEST_F(RectLayout, BadScreenSizeIsLoggedAndIgnored) {
    LogCapture capture;
    // The size is refused as a whole: the valid height of 100 is not taken over either.
    Canvas::SetScreenSize({0, 100});
    EXPECT_EQ(Canvas::ScreenSize(), Vec2(1080, 1920));
    EXPECT_EQ(capture.Lines().size(), 1u);
}

using DrawList = UiTestScene;

TEST_F(DrawList, ItemsComeInSiblingOrderWithGroupAlphaApplied) {
    SceneObject& panel = Element("Panel", nullptr, At(0, 0, 500, 500));
    panel.AddComponent<Image>().Color = {0, 0, 0, 1};
    panel.AddComponent<CanvasGroup>().Alpha = 0.5f;
    Image& icon = ImageAt("Icon", &panel, At(10, 10, 50, 50));
    icon.SpriteSheet = "icons";
    icon.Sprite = 3;
    icon.Color = {1, 1, 1, 0.8f};
    icon.FillMethod = platform::ImageFillMethod::Radial360;
    icon.FillAmount = 0.25f;
    ImageAt("Hidden", &panel, At(0, 0, 10, 10)).Object().SetActive(false);
    ImageAt("Top", nullptr, At(0, 0, 10, 10));

    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Source, &panel);
    EXPECT_EQ(items[0].Kind, UiDrawItem::Kind::Rect);
    EXPECT_FLOAT_EQ(items[0].Color.A, 0.5f);
    EXPECT_EQ(items[1].Kind, UiDrawItem::Kind::Sprite);
    EXPECT_EQ(items[1].Sheet, "icons");
    EXPECT_EQ(items[1].Sprite, 3);
    // The group on Panel also covers its child: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(items[1].Color.A, 0.4f);
    EXPECT_EQ(items[1].FillMethod, ImageFillMethod::Radial360);
    EXPECT_FLOAT_EQ(items[1].FillAmount, 0.25f);
    EXPECT_EQ(items[1].Rect, (UiRect{10, 10, 50, 50}));
    EXPECT_EQ(items[2].Source->Name(), "Top");
}

TEST_F(DrawList, CanvasesDrawInSortOrder) {
    Canvas& front = AddCanvas("Front", 10);
    Canvas& back = AddCanvas("Back", -5);
    ImageAt("OnFront", &front.Object(), At(0, 0, 10, 10));
    ImageAt("OnBack", &back.Object(), At(0, 0, 10, 10));
    ImageAt("OnMain", nullptr, At(0, 0, 10, 10));
    UiDrawList items;
    // The list runs back to front, lowest sort order first, the reverse of raycast hits. The
    // fixture's canvas keeps its default order, which falls between -5 and 10.
    Canvas::CollectAllDrawLists(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Source->Name(), "OnBack");
    EXPECT_EQ(items[1].Source->Name(), "OnMain");
    EXPECT_EQ(items[2].Source->Name(), "OnFront");
}

TEST_F(DrawList, PreserveAspectFitsTheSpriteInsideTheRect) {
    Image& image = ImageAt("Wide", nullptr, At(0, 0, 200, 100));
    image.Sprite = 0;
    image.PreserveAspect = true;
    // Aspect 1 in a 200×100 rect is limited by the height: 100×100, with (200 - 100) / 2 = 50 left
    // free on either side.
    image.SpriteAspect = 1;
    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Rect, (UiRect{50, 0, 100, 100}));
}

// The default metrics are a static pointer to this fixture's member, so the destructor must clear
// it before _metrics is gone, or it would dangle into the next test.
class LabelOnCanvas : public UiTestScene {
protected:
    LabelOnCanvas() { Label::SetDefaultMetrics(&_metrics); }
    ~LabelOnCanvas() override { Label::SetDefaultMetrics(nullptr); }
    MonospaceMetrics _metrics;
};

TEST_F(LabelOnCanvas, EmitsGlyphsAndInlineSpritesInScreenPixels) {
    Canvas::SetScreenSize({540, 960});  // scale 0.5
    auto& label = Element("Price", nullptr, At(100, 200, 400, 100)).AddComponent<Label>();
    label.SetFontSize(20);
    label.SetSpriteSheet("currency");
    label.Color = {1, 1, 1, 1};
    label.SetText("<color=#FFFF00FF>15 <sprite=2>");
    UiDrawList items;
    _canvas->CollectDrawList(items);
    // Two digits and the sprite; the space moves the pen without an item.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Kind, UiDrawItem::Kind::Glyph);
    EXPECT_EQ(items[0].Codepoint, U'1');
    EXPECT_EQ(items[0].Color, (Color{1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(items[0].FontSize, 10);
    // Top-aligned: baseline 16 below the top (300) in reference units, halved on screen.
    EXPECT_FLOAT_EQ(items[0].Baseline.x, 50);
    EXPECT_FLOAT_EQ(items[0].Baseline.y, 142);
    EXPECT_FLOAT_EQ(items[1].Baseline.x, 55);
    EXPECT_EQ(items[2].Kind, UiDrawItem::Kind::Sprite);
    EXPECT_EQ(items[2].Sheet, "currency");
    EXPECT_EQ(items[2].Sprite, 2);
    // Three advances of 10 units put the sprite at (100 + 30) / 2 = 65, and its side is the ascent
    // of 16, halved.
    EXPECT_EQ(items[2].Rect, (UiRect{65, 142, 8, 8}));
}

TEST_F(LabelOnCanvas, LayoutIsReusedUntilTextSizeOrRectChange) {
    SceneObject& o = Element("Counter", nullptr, At(0, 0, 300, 100));
    auto& label = o.AddComponent<Label>();
    label.SetText("12 <sprite=0>");
    UiDrawList items;
    for (int i = 0; i < 3; ++i) {
        items.clear();
        _canvas->CollectDrawList(items);
    }
    EXPECT_EQ(label.LayoutCount(), 1u);
    label.SetText("12 <sprite=0>");
    label.Color = {1, 0, 0, 1};  // recolouring needs no layout
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 1u);

    // From here each step changes one layout input, so the count rises by one per collect. The
    // items pile up uncleared because only the count is read.
    label.SetText("13 <sprite=0>");
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 2u);
    label.SetFontSize(50);
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 3u);
    o.GetComponent<RectTransform>()->SizeDelta = {200, 100};
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 4u);
}

TEST_F(LabelOnCanvas, GroupAlphaAndLabelAlphaFadeTaggedText) {
    SceneObject& o = Element("Faded", nullptr, At(0, 0, 300, 100));
    o.AddComponent<CanvasGroup>().Alpha = 0.5f;
    auto& label = o.AddComponent<Label>();
    label.Color = {1, 1, 1, 0.5f};
    label.SetText("<color=#FF000080>a");
    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    // Label, group and tag alpha multiply: 0.5 * 0.5 * 128 / 255, about 0.1255.
    EXPECT_NEAR(items[0].Color.A, 0.25f * 128 / 255.0f, 1e-4f);
}

}  // namespace
}  // namespace platform::uitest
