/*
 * Lays out the UI tree under each canvas and gathers what it draws. Canvases join a shared list in
 * Enabled and leave it in Disabled; RootCanvases picks those with no live canvas above them and
 * sorts them. Walk goes down from a canvas, handing layout and group state from parent to child,
 * and CollectDrawList emits the graphics it meets. ComputeUiLayout finds the layout of a single
 * object without the walk.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AbstractGraphic.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

#include "platform/core/SmallSort.h"

namespace platform {

namespace {

Vec2 g_screenSize{1080, 1920};
std::vector<Canvas*> g_live;  // enabled canvases, in enabling order
std::uint64_t g_stamp = 0;

Canvas* LiveCanvasOn(const SceneObject& object) {
    auto* c = object.GetComponent<Canvas>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

void WalkNode(const SceneObject& object, const UiElementLayout& layout, const CanvasGroupState& inherited,
              const std::function<void(const UiVisit&)>& visit) {
    // A copy, so a group on this object affects it and its descendants but not its siblings.
    CanvasGroupState state = inherited;
    for (const auto& c : object.Components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->IsEnabled())
            state = group->Apply(state);
    visit(UiVisit{const_cast<SceneObject&>(object), layout, state.Alpha, state.BlocksRaycasts,
                  state.Interactable});
    // Children follow their parent in order, so their draw items land after its own. Skipping an
    // inactive child drops its whole subtree, and a child without a RectTransform passes its
    // parent's layout on.
    for (SceneNode* child : object.Node().Children()) {
        const SceneObject& o = child->Object();
        if (!o.ActiveSelf() || o.IsDestroyed()) continue;
        const auto* rt = o.GetComponent<RectTransform>();
        WalkNode(o, rt ? rt->LayoutIn(layout) : layout, state, visit);
    }
}

}  // namespace

void Canvas::SetScreenSize(Vec2 pixels) {
    // The negated form also refuses NaN, for which each comparison is false.
    if (!(pixels.x > 0 && pixels.y > 0)) {
        Log::Warning("Canvas screen size {}x{} is not positive; keeping {}x{}", pixels.x, pixels.y,
                     g_screenSize.x, g_screenSize.y);
        return;
    }
    g_screenSize = pixels;
}

Vec2 Canvas::ScreenSize() {
    return g_screenSize;
}

float Canvas::ScaleFactor(Vec2 screen) const {
    if (ScaleMode == ScaleMode::ConstantPixelSize) return ConstantScale > 0 ? ConstantScale : 1;
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (!(ReferenceResolution.x > 0 && ReferenceResolution.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1.
    const float m = Math::Clamp01(MatchWidthOrHeight);
    const float logW = std::log2(screen.x / ReferenceResolution.x);
    const float logH = std::log2(screen.y / ReferenceResolution.y);
    // Example: a 2160x1920 screen with a 1080x1920 reference gives logW = 1 and logH = 0; a match
    // of 0.5 blends them to 0.5, a scale of about 1.41.
    return std::exp2(Math::Lerp(logW, logH, m));
}

UiElementLayout Canvas::RootLayout() const {
    const Vec2 screen = ScreenSize();
    const float s = ScaleFactor(screen);
    UiElementLayout l;
    // Local is in canvas units and Screen in pixels: a 2160x3840 screen at scale 2 has a Local of
    // 1080x1920.
    l.Local = {0, 0, screen.x / s, screen.y / s};
    l.ToScreen = {{0, 0}, {s, s}};
    l.ParentToScreen = l.ToScreen;
    l.Screen = {0, 0, screen.x, screen.y};
    return l;
}

bool Canvas::IsRootCanvas() const {
    for (const SceneNode* n = Node().Parent(); n; n = n->Parent())
        if (LiveCanvasOn(n->Object())) return false;
    return true;
}

void Canvas::Walk(const std::function<void(const UiVisit&)>& visit) const {
    if (!IsActiveAndEnabled()) return;
    WalkNode(Object(), RootLayout(), CanvasGroup::StateOf(Object()), visit);
}

void Canvas::CollectDrawList(UiDrawList& out) const {
    Walk([&out](const UiVisit& v) {
        for (const auto& c : v.Object.Components())
            if (auto* g = dynamic_cast<const AbstractGraphic*>(c.get()); g && g->IsActiveAndEnabled())
                g->EmitDraw(v.Layout, v.Alpha, out);
    });
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    // Nested canvases are left out because the walk from their root already reaches their objects;
    // listing them too would draw them twice.
    for (Canvas* c : g_live)
        if (c->IsRootCanvas()) out.push_back(c);
    StableSortSmall(out, [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder != b->SortOrder) return a->SortOrder < b->SortOrder;
        return a->_enabledStamp < b->_enabledStamp;
    });
}

void Canvas::CollectAllDrawLists(UiDrawList& out) {
    // Keeps its storage between calls. An EmitDraw must not call back into this function, as that
    // would refill the list while the loop below runs over it.
    thread_local std::vector<Canvas*> canvases;
    RootCanvases(canvases);
    for (Canvas* c : canvases) c->CollectDrawList(out);
}

void Canvas::Enabled() {
    _enabledStamp = ++g_stamp;
    g_live.push_back(this);
}

void Canvas::Disabled() {
    // The list holds plain pointers, so a canvas has to leave it before it is freed.
    std::erase(g_live, this);
}

bool ComputeUiLayout(const SceneObject& object, UiElementLayout& out) {
    // The outermost live canvas above (or on) the object is the root of its layout.
    const SceneObject* root = nullptr;
    // Goes on to the top instead of stopping at the first hit, so the last one stored is the
    // outermost.
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        if (LiveCanvasOn(n->Object())) root = &n->Object();
    if (!root) return false;
    thread_local std::vector<const SceneObject*> chain;
    chain.clear();
    for (const SceneNode* n = &object.Node(); &n->Object() != root; n = n->Parent())
        chain.push_back(&n->Object());
    UiElementLayout layout = root->GetComponent<Canvas>()->RootLayout();
    // The chain was gathered from the object upwards, so it is read backwards: each rect needs its
    // parent's finished layout. The root's own RectTransform is left out, as in Walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const auto* rt = (*it)->GetComponent<RectTransform>()) layout = rt->LayoutIn(layout);
    out = layout;
    return true;
}

}  // namespace platform
