#include "UiTestScene.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/MonospaceMetrics.h"

namespace platform::uitest {
namespace {

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

using RectLayout = UiTestScene;

TEST_F(RectLayout, AnchorsPivotsAndOffsetsPlaceTheRectInTheCanvas) {
    struct Case {
        const char* name;
        Placement placement;
        UiRect expected;
    };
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
    parent.Node().SetLocalScale({2, 2, 1});
    SceneObject& child = Element("Child", &parent, {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {10, 10}});
    ExpectRect(parent.GetComponent<RectTransform>()->ScreenRect(), {340, 760, 400, 400}, "parent");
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
    rt.pivot = {0.2f, 0.9f};
    rt.StretchToParent(10, 20, 30, 40);
    ExpectRect(rt.ScreenRect(), {10, 20, 1040, 1860}, "stretched");
}

TEST_F(RectLayout, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1}, {{540, 960}, 0.5f, 0.5f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{2160, 1920}, 0.0f, 2}, {{2160, 1920}, 1.0f, 1},  {{1920, 1080}, 0.5f, 1},
    };
    for (const auto& c : cases) {
        _canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(_canvas->ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    _canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    _canvas->scaleFactor = 3;
    EXPECT_FLOAT_EQ(_canvas->ScaleFactor({100, 100}), 3);
}

TEST_F(RectLayout, ScaledCanvasMapsReferenceUnitsToScreenPixels) {
    Canvas::SetScreenSize({540, 960});
    SceneObject& full = Element("Full", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    SceneObject& button =
        Element("Button", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0}});
    ExpectRect(full.GetComponent<RectTransform>()->ScreenRect(), {0, 0, 540, 960}, "full");
    ExpectRect(button.GetComponent<RectTransform>()->ScreenRect(), {295, 455, 50, 50}, "button");
}

TEST_F(RectLayout, BadScreenSizeIsLoggedAndIgnored) {
    LogCapture capture;
    Canvas::SetScreenSize({0, 100});
    EXPECT_EQ(Canvas::ScreenSize(), Vec2(1080, 1920));
    EXPECT_EQ(capture.Lines().size(), 1u);
}

using DrawList = UiTestScene;

TEST_F(DrawList, ItemsComeInSiblingOrderWithGroupAlphaApplied) {
    SceneObject& panel = Element("Panel", nullptr, At(0, 0, 500, 500));
    panel.AddComponent<Image>().color = {0, 0, 0, 1};
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& icon = ImageAt("Icon", &panel, At(10, 10, 50, 50));
    icon.spriteSheet = "icons";
    icon.sprite = 3;
    icon.color = {1, 1, 1, 0.8f};
    icon.fillMethod = Image::FillMethod::Radial360;
    icon.fillAmount = 0.25f;
    ImageAt("Hidden", &panel, At(0, 0, 10, 10)).Object().SetActive(false);
    ImageAt("Top", nullptr, At(0, 0, 10, 10));

    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].source, &panel);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Rect);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Sprite);
    EXPECT_EQ(items[1].sheet, "icons");
    EXPECT_EQ(items[1].sprite, 3);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.4f);
    EXPECT_EQ(items[1].fillMethod, ImageFillMethod::Radial360);
    EXPECT_FLOAT_EQ(items[1].fillAmount, 0.25f);
    EXPECT_EQ(items[1].rect, (UiRect{10, 10, 50, 50}));
    EXPECT_EQ(items[2].source->Name(), "Top");
}

TEST_F(DrawList, CanvasesDrawInSortOrder) {
    Canvas& front = AddCanvas("Front", 10);
    Canvas& back = AddCanvas("Back", -5);
    ImageAt("OnFront", &front.Object(), At(0, 0, 10, 10));
    ImageAt("OnBack", &back.Object(), At(0, 0, 10, 10));
    ImageAt("OnMain", nullptr, At(0, 0, 10, 10));
    UiDrawList items;
    Canvas::CollectAllDrawLists(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].source->Name(), "OnBack");
    EXPECT_EQ(items[1].source->Name(), "OnMain");
    EXPECT_EQ(items[2].source->Name(), "OnFront");
}

TEST_F(DrawList, PreserveAspectFitsTheSpriteInsideTheRect) {
    Image& image = ImageAt("Wide", nullptr, At(0, 0, 200, 100));
    image.sprite = 0;
    image.preserveAspect = true;
    image.spriteAspect = 1;
    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].rect, (UiRect{50, 0, 100, 100}));
}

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
    label.color = {1, 1, 1, 1};
    label.SetText("<color=#FFFF00FF>15 <sprite=2>");
    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Glyph);
    EXPECT_EQ(items[0].codepoint, U'1');
    EXPECT_EQ(items[0].color, (Color{1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(items[0].fontSize, 10);
    // Top-aligned: baseline 16 below the top (300) in reference units, halved on screen.
    EXPECT_FLOAT_EQ(items[0].baseline.x, 50);
    EXPECT_FLOAT_EQ(items[0].baseline.y, 142);
    EXPECT_FLOAT_EQ(items[1].baseline.x, 55);
    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Sprite);
    EXPECT_EQ(items[2].sheet, "currency");
    EXPECT_EQ(items[2].sprite, 2);
    EXPECT_EQ(items[2].rect, (UiRect{65, 142, 8, 8}));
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
    label.color = {1, 0, 0, 1};  // recolouring needs no layout
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 1u);

    label.SetText("13 <sprite=0>");
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 2u);
    label.SetFontSize(50);
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 3u);
    o.GetComponent<RectTransform>()->sizeDelta = {200, 100};
    _canvas->CollectDrawList(items);
    EXPECT_EQ(label.LayoutCount(), 4u);
}

TEST_F(LabelOnCanvas, GroupAlphaAndLabelAlphaFadeTaggedText) {
    SceneObject& o = Element("Faded", nullptr, At(0, 0, 300, 100));
    o.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& label = o.AddComponent<Label>();
    label.color = {1, 1, 1, 0.5f};
    label.SetText("<color=#FF000080>a");
    UiDrawList items;
    _canvas->CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].color.a, 0.25f * 128 / 255.0f, 1e-4f);
}

}  // namespace
}  // namespace platform::uitest
