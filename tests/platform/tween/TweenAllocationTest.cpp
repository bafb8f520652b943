// Running tweens must not allocate: this program counts every allocation made while the tween
// update runs.
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

TEST(TweenAllocationTest, UpdatingRunningTweensAllocatesNothing) {
    Log::SetQuiet(true);
    Engine engine;
    TweenSystem tweens(engine);
    SceneObject& o = engine.ActiveScene().CreateObject("mover");
    // Sized once up front, since the lambdas below hold references to its elements and a regrowth
    // would leave them dangling.
    std::vector<float> values(200, 0.0f);
    // Looping without end keeps the tweens running through all the measured frames, so loop wraps
    // are counted too.
    for (auto& v : values)
        Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Tweens::MoveLocal(o.Node(), {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Restart);
    Tweens::Rotate(o.Node(), {0, 90, 0}, 0.3f).SetLoops(-1, LoopType::Yoyo);
    float a = 0, b = 0;
    Tweens::CreateSequence()
        .Append(Tweens::To([&a] { return a; }, [&a](float x) { a = x; }, 1.0f, 0.2f))
        .AppendCallback([] {})
        .Join(Tweens::To([&b] { return b; }, [&b](float x) { b = x; }, 1.0f, 0.4f))
        .SetLoops(-1, LoopType::Restart);
    tweens.Frame(0.05f);  // starts them all and settles the lists

    // Read after the warm-up frame, so what setup and the first start allocate is left out.
    const long before = tk_test::Allocations();
    for (int i = 0; i < 100; ++i) tweens.Frame(0.05f);
    EXPECT_EQ(tk_test::Allocations() - before, 0);
    // Rules out a pass with idle tweens. 101 frames make 5.05 s, which is ten 0.5 s plays and 0.05
    // s of a forward one, so the value is above 0.
    EXPECT_GT(values[0], 0.0f);
}

}  // namespace
