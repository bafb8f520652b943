// Draws the debug panel through the offscreen driver and reads the pixels back. Machines without
// any GL skip these.
#include "Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <set>

using namespace platform;

namespace {
// The fixed size lets PanelPixel turn a distance from the top into GL's row count from the bottom:
// H - 60 is row 180.
constexpr int W = 320, H = 240;

// Notes every Describe call so a test can see which components the panel listed.
struct Probe : Component {
    // Keeps the pointer without owning the set, so the set must be alive whenever Describe runs.
    explicit Probe(std::set<std::string>* seen) : _seen(seen) {}
    // Writes through the pointer, which a const method may do. Names land in a set, so describing
    // an object twice leaves one entry: tests learn who was listed, not how often.
    void Describe(Description& d) const override {
        _seen->insert(Object().Name());
        d.Set("speed", 2.5f);
        d.Set("offset", Vec3(1, 2, 3));
    }
    std::set<std::string>* _seen;
};

class DebugOverlayTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here and the test body does not run, so tests can use window and
    // engine without null checks.
    void SetUp() override {
        window = platform::testing::OpenOffscreen(W, H, "overlay test");
        if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
        engine = std::make_unique<Engine>();
        Scene& scene = engine->ActiveScene();
        SceneObject& player = scene.CreateObject("Player");
        player.AddComponent<Probe>(&seen);
        // Rig gets no Probe, so the five objects yield four names. It puts Camera two levels below
        // Player, which makes the tree test reach a grandchild.
        SceneObject& rig = scene.CreateObject("Rig", &player);
        SceneObject& camera = scene.CreateObject("Camera", &rig);
        camera.AddComponent<Probe>(&seen);
        SceneObject& hidden = scene.CreateObject("Hidden");
        hidden.AddComponent<Probe>(&seen);
        hidden.SetActive(false);
        engine->PersistentScene().CreateObject("Music").AddComponent<Probe>(&seen);
        Log::Info("overlay test line");
    }

    // Paints the whole target in the colour of Magenta, so a pixel that still equals it afterwards
    // was not touched by Draw. Call it before Draw, or it wipes the panel.
    void Clear() {
        glViewport(0, 0, W, H);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Inside the panel's default rectangle (it opens at 10,10 from the top left).
    std::array<unsigned char, 4> PanelPixel() {
        // glReadPixels counts rows from the bottom, so row 180 of 240 lies about 60 pixels below
        // the top, some 50 pixels inside the panel's corner.
        std::array<unsigned char, 4> px{};
        glReadPixels(60, H - 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    // Members are destroyed in reverse order, so the engine goes before the window that was opened
    // ahead of it.
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::set<std::string> seen;
};

// Clear uses channel values of 0 and 1, which become exactly 0 and 255 in eight bits, so tests can
// compare without a tolerance.
const std::array<unsigned char, 4> Magenta{255, 0, 255, 255};
}  // namespace

TEST_F(DebugOverlayTest, HiddenDrawsNothingAndVisibleDrawsThePanel) {
    DebugOverlay overlay(*window);
    ASSERT_TRUE(overlay.Valid());
    EXPECT_FALSE(overlay.Visible());

    engine->Tick(1.0f / 60);
    Clear();
    overlay.Draw(*engine);
    EXPECT_EQ(overlay.LastVertexCount(), 0);
    EXPECT_EQ(PanelPixel(), Magenta);
    EXPECT_FALSE(overlay.WantsMouse());
    EXPECT_FALSE(overlay.WantsKeyboard());

    overlay.Toggle();
    ASSERT_TRUE(overlay.Visible());
    engine->Tick(1.0f / 60);
    Clear();
    overlay.Draw(*engine);
    EXPECT_GT(overlay.LastVertexCount(), 0);
    EXPECT_NE(PanelPixel(), Magenta);
    // GL keeps an error flag until it is read, so this also covers calls made before Draw.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Hiding the panel again shows that the vertex count drops back to zero and does not keep the
    // value of the last visible frame.
    overlay.Toggle();
    engine->Tick(1.0f / 60);
    Clear();
    overlay.Draw(*engine);
    EXPECT_EQ(overlay.LastVertexCount(), 0);
    EXPECT_EQ(PanelPixel(), Magenta);
}

TEST_F(DebugOverlayTest, ObjectTreesStayClosedUntilExpandedThenListEveryObjectOfBothScenes) {
    DebugOverlay overlay(*window);
    ASSERT_TRUE(overlay.Valid());
    overlay.SetVisible(true);
    engine->Tick(1.0f / 60);
    overlay.Draw(*engine);
    EXPECT_TRUE(seen.empty()) << "components are described only when their node is open";
    // Baseline for the closed panel: opening the nodes must produce more vertices than this.
    const int collapsed = overlay.LastVertexCount();

    overlay.ExpandAll();
    engine->Tick(1.0f / 60);
    overlay.Draw(*engine);
    // A grandchild, an inactive object and an object of the persistent scene all show.
    EXPECT_EQ(seen, (std::set<std::string>{"Player", "Camera", "Hidden", "Music"}));
    EXPECT_GT(overlay.LastVertexCount(), collapsed);

    // Nodes stay open once opened.
    seen.clear();
    engine->Tick(1.0f / 60);
    overlay.Draw(*engine);
    EXPECT_EQ(seen.size(), 4u);
}

// The overlay is not made visible here, so this also pins that frame time is measured while the
// panel is hidden.
TEST_F(DebugOverlayTest, FrameTimeIsSmoothedFromTheEngineClockAndCountedOncePerFrame) {
    DebugOverlay overlay(*window);
    for (int i = 0; i < 10; ++i) {
        engine->Tick(1.0f / 60);
        overlay.Draw(*engine);
    }
    EXPECT_NEAR(overlay.SmoothedFrameTime(), 1.0f / 60, 1e-5f);

    // A frame six times longer than the others. To stay under 0.05, the average may move at most
    // 40% of the way from 0.0167 to 0.1.
    engine->Tick(0.1f);
    overlay.Draw(*engine);
    const float afterSpike = overlay.SmoothedFrameTime();
    EXPECT_GT(afterSpike, 1.0f / 60);
    EXPECT_LT(afterSpike, 0.05f) << "one slow frame must not dominate the readout";
    overlay.Draw(*engine);  // same engine frame again
    EXPECT_FLOAT_EQ(overlay.SmoothedFrameTime(), afterSpike);
}

// Four ticks pass between draws, so a drawn frame lasts 4/60, about 0.067 seconds. The first draw
// follows a single tick, and the 100 draws give the average time to settle, within a looser
// tolerance than above.
TEST_F(DebugOverlayTest, EngineFramesThatAreNotDrawnDoNotCountAsFrames) {
    DebugOverlay overlay(*window);
    // Idle drawing: the game ticks at 60 a second, one frame in four is drawn.
    for (int i = 0; i < 400; ++i) {
        engine->Tick(1.0f / 60);
        if (i % 4 == 0) overlay.Draw(*engine);
    }
    EXPECT_NEAR(overlay.SmoothedFrameTime(), 4.0f / 60, 1e-3f) << "15 drawn frames a second, not 60";
}

TEST_F(DebugOverlayTest, RawEventsReachTheOverlayThroughTheWindowHook) {
    DebugOverlay overlay(*window);
    int forwarded = 0;
    // The lambda holds references to two locals, while the window belongs to the fixture and
    // outlives them. The hook therefore has to be removed before the test ends.
    window->SetRawEventHook([&](const void* e) {
        ++forwarded;
        overlay.ProcessRawEvent(e);
    });
    overlay.SetVisible(true);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    int converted = 0;
    window->PollEvents([&](const WindowEvent&) { ++converted; });
    // A lower bound, because SDL may have queued window events of its own besides the two pushed
    // here.
    EXPECT_GE(forwarded, 2);
    EXPECT_GE(converted, 2) << "the hook must not swallow events";
    engine->Tick(1.0f / 60);
    overlay.Draw(*engine);  // must not trip on the queued input
    overlay.ProcessRawEvent(nullptr);

    // An empty function removes the hook. The key is pushed again and the counter reset, so a hook
    // still in place would show as a non-zero count.
    window->SetRawEventHook({});
    SDL_PushEvent(&key);
    forwarded = 0;
    window->PollEvents([](const WindowEvent&) {});
    EXPECT_EQ(forwarded, 0);
}

TEST(DebugOverlayText, DescribedValuesRead) {
    struct Case {
        Description::Value value;
        std::string text;
    };
    // Numbers are cut to five significant digits without padding: a third reads 0.33333, while
    // 0.25 keeps two decimals and 1 inside a list has no point. A bool must read as a word, not as
    // 1.
    const Case cases[] = {
        {true, "true"},
        {42LL, "42"},
        {0.25, "0.25"},
        {1.0 / 3.0, "0.33333"},
        {std::string("idle"), "idle"},
        {std::vector<double>{1, 2.5, -3}, "(1, 2.5, -3)"},
        {std::vector<double>{}, "()"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescriptionValueText(c.value), c.text);
}
