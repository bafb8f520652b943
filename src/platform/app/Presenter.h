#pragma once
// The visible side of a run: the window (or an offscreen GL surface), the scene renderer with
// the UI drawn over it, and screenshots. Headless runs make one only when they take screenshots.

#include <memory>
#include <string>

#include "platform/app/Runtime.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Font.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiDrawItem.h"

namespace platform {

namespace gl {
class Fence;
}

class Presenter {
public:
    // Null (with a log line) when no GL 3.3 context can be had.
    static std::unique_ptr<Presenter> Create(Runtime& runtime, const WindowDef& def, bool offscreen);
    ~Presenter();

    Window& GetWindow() { return *_window; }
    SceneRenderer& Renderer() { return *_renderer; }
    DebugOverlay& Overlay() { return *_overlay; }
    // Draws what comes after the scene (the debug overlay); call after each Tick.
    void FinishFrame();
    // Hands the frame just drawn on without waiting for its pixels: the rasteriser finishes it
    // while the next frame's game logic runs and its world is gathered and its shadows drawn,
    // and the window shows it just before that frame draws to the screen (ShowPending), so a
    // software GL's threads and the game's own work overlap.
    void Present();
    // Shows a presented frame that is still waiting; nothing may draw to the screen before.
    void ShowPending();
    // How long the last ShowPending waited for the rasteriser, in milliseconds.
    double LastPresentWaitMs() const { return _presentWaitMs; }
    // Pauses drawing (a minimised window); the game keeps running.
    void SetPaused(bool paused) { _paused = paused; }
    // Headless runs draw only the frames they take pictures of: Tick draws nothing and
    // Screenshot draws the current state, then waits for the GL to finish, so nothing queues up
    // between pictures however long the run.
    void SetDrawOnDemand(bool onDemand) {
        _onDemand = onDemand;
        _renderer->World().SetCacheStaticShadows(!onDemand);
    }
    bool DrawsOnDemand() const { return _onDemand; }
    bool Screenshot(const std::string& path);
    Vec2 Size() const;

private:
    Presenter() = default;
    class Driver;
    // The shadows and, for a real window, full screen, as the settings store holds them.
    void ApplySettings(bool window);

    Runtime* _runtime = nullptr;
    std::unique_ptr<Window> _window;
    std::unique_ptr<SceneRenderer> _renderer;
    std::unique_ptr<DebugOverlay> _overlay;  // after the window: destroyed before it
    std::unique_ptr<Driver> _driver;
    Subscription _settingsApplied;  // last: unsubscribes before the rest goes
    bool _paused = false;
    bool _onDemand = false;
    std::unique_ptr<gl::Fence> _painted;  // after the presented frame's last command
    UiDrawList _ui;                       // this frame's, reused so it stops allocating
    bool _pending = false;                // presented, not yet shown
    double _presentWaitMs = 0;
};

// The one place the scene's size in pixels is set: cameras (Screen) and canvases read it.
void SetScreenSize(Vec2 pixels);
// The UI's text metrics, shared by the renderer and layout (works without GL).
const Font& UiFont();

}  // namespace platform
