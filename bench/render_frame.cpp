// One frame of the arena at 1280×720 as a player sees it: the game's tick (physics, character,
// camera rig, HUD layout) and the draw of the world and the UI, on whatever GL the machine offers
// offscreen (llvmpipe on a box without a GPU). The frame is finished before the clock stops, so
// the time is the draw's, not the queue's.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "Content.h"
#include "platform/app/Presenter.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/ui/Label.h"

namespace {

constexpr int Width = 1280, Height = 720;
constexpr float FrameTime = 1.0f / 60.0f;

void BM_ArenaFrame(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    content::RegisterContent();
    platform::RuntimeDef def;
    def.screenWidth = Width;
    def.screenHeight = Height;
    platform::Runtime runtime(def);
    if (!runtime.GetEngine().LoadSceneNow("GameScene")) {
        state.SkipWithError("the GameScene is not registered");
        return;
    }
    platform::Label::SetDefaultMetrics(&platform::UiFont());
    platform::WindowDef window;
    window.width = Width;
    window.height = Height;
    std::unique_ptr<platform::Presenter> presenter = platform::Presenter::Create(runtime, window, true);
    if (!presenter || !platform::gl::ContextAlive()) {
        state.SkipWithError("no OpenGL 3.3 context offscreen");
        return;
    }
    // Past the first uploads and the camera's settling.
    for (int i = 0; i < 30; ++i) {
        runtime.Tick(FrameTime);
        presenter->GetWindow().SwapBuffers();
    }
    glFinish();

    for (auto _ : state) {
        runtime.Tick(FrameTime);
        glFinish();
        presenter->GetWindow().SwapBuffers();
    }
    state.counters["draws"] = static_cast<double>(presenter->Renderer().SubmittedLastFrame());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
