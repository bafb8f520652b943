// Layout cost of a busy screen: 200 rich-text labels (coloured amounts with currency icons) whose
// texts change every frame, as counters do while drops fly to the wallet.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/MonospaceMetrics.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace platform;

constexpr int LabelCount = 200;

struct Screen {
    Screen() {
        Log::SetQuiet(true);
        // Set before any label is created. The pointer leads to a member of this object, so the
        // destructor has to take it back.
        Label::SetDefaultMetrics(&metrics);
        SceneObject& root = engine.ActiveScene().CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        for (int i = 0; i < LabelCount; ++i) {
            SceneObject& o = engine.ActiveScene().CreateObject("Label" + std::to_string(i), &root);
            auto& rt = o.AddComponent<RectTransform>();
            rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0, 0};
            rt.SizeDelta = {240, 90};
            // Four columns, filled row by row; i / 4 is meant as whole-number division. Label 5 is
            // in column 1, row 1, at (270, 38), and the last one, 199, at (810, 1862).
            rt.AnchoredPosition = {static_cast<float>(i % 4) * 270, static_cast<float>(i / 4) * 38};
            auto& label = o.AddComponent<Label>();
            label.SetFontSize(28);
            label.SetWrap(true);
            label.SetAlignment(TextAlignX::Center, TextAlignY::Middle);
            labels.push_back(&label);
        }
        // Room for 40 entries a label, 8000 in all, taken here so that growing up to that size is
        // not timed.
        items.reserve(LabelCount * 40);
    }
    ~Screen() { Label::SetDefaultMetrics(nullptr); }

    // Label 3 in frame 2 shows 3 * 137 + 2 * 29 = 469 and, on its second line, 469 / 7 = 67. One
    // frame adds 29 before the wrap at 100000, so a label's text differs from the one it had the
    // frame before.
    static std::string Text(int label, int frame) {
        const int amount = (label * 137 + frame * 29) % 100000;
        return "<color=#FFD700FF>" + std::to_string(amount) + " <sprite=0>\n<color=#00E5FFFF>" +
               std::to_string(amount / 7) + " <sprite=1> Монеты";
    }

    // Declared before the engine and so destroyed after it: the labels living in the engine's
    // scene go first.
    MonospaceMetrics metrics;
    Engine engine;
    Canvas* canvas = nullptr;
    std::vector<Label*> labels;
    UiDrawList items;
};

void BM_ChangingTexts(benchmark::State& state) {
    Screen screen;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Setting the texts is inside the timed loop on purpose, since the cost of a change is
        // part of what is measured.
        for (int i = 0; i < LabelCount; ++i) screen.labels[i]->SetText(Screen::Text(i, frame));
        // Clearing keeps the vector's capacity, so later frames reuse the same storage.
        screen.items.clear();
        screen.canvas->CollectDrawList(screen.items);
        benchmark::DoNotOptimize(screen.items.data());
    }
    state.SetItemsProcessed(state.iterations() * LabelCount);
}
BENCHMARK(BM_ChangingTexts);

// The same screen with texts that stay put: the per-frame cost of drawing cached layouts.
void BM_UnchangedTexts(benchmark::State& state) {
    Screen screen;
    // Texts are set once, outside the timing. The loop touches no label, so the gap between this
    // result and BM_ChangingTexts is the price of new text.
    for (int i = 0; i < LabelCount; ++i) screen.labels[i]->SetText(Screen::Text(i, 0));
    for (auto _ : state) {
        screen.items.clear();
        screen.canvas->CollectDrawList(screen.items);
        benchmark::DoNotOptimize(screen.items.data());
    }
    state.SetItemsProcessed(state.iterations() * LabelCount);
}
BENCHMARK(BM_UnchangedTexts);

}  // namespace

BENCHMARK_MAIN();
