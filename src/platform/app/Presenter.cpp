#include "platform/app/Presenter.h"

#include <chrono>
#include <cstdlib>

#include "platform/app/AppShell.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/detail/Gl.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"

namespace platform {

void SetScreenSize(Vec2 pixels) {
    Screen::SetSize(pixels);
    Canvas::SetScreenSize(pixels);
}

const Font& UiFont() {
    static const Font font(Font::RegularPath);
    return font;
}

// Renders the scenes and the UI in the engine's render step.
class Presenter::Driver final : public EngineSystem {
public:
    explicit Driver(Presenter& p) : _p(p) {}
    void Render() override {
        // Not drawn: the last frame is shown now rather than when the next one draws.
        if (_p._paused || _p._onDemand) {
            _p.ShowPending();
            return;
        }
        _p._renderer->RenderFrame(_p.Size());
    }

private:
    Presenter& _p;
};

std::unique_ptr<Presenter> Presenter::Create(Runtime& runtime, const WindowDef& def, bool offscreen) {
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<Presenter> p(new Presenter());
    p->_runtime = &runtime;
    p->_window = std::make_unique<Window>(def);
    if (!p->_window->Valid()) {
        Log::Error("No OpenGL 3.3 window could be opened; nothing will be drawn");
        return nullptr;
    }
    p->_renderer = std::make_unique<SceneRenderer>(runtime.GetEngine());
    p->_painted = std::make_unique<gl::Fence>();
    Presenter* shown = p.get();
    p->_renderer->SetBeforeScreen([shown] {
        // The UI is gathered before the wait for the frame before, while the rasteriser still
        // works on that frame and on this one's shadow map.
        shown->_ui.clear();
        Canvas::CollectAllDrawLists(shown->_ui);
        shown->ShowPending();
    });
    p->_renderer->AddOverlay([shown](Renderer2D& ui) { ui.DrawList(shown->_ui, UiFont()); });
    p->_overlay = std::make_unique<DebugOverlay>(*p->_window);
    DebugOverlay* overlay = p->_overlay.get();
    p->_window->SetRawEventHook([overlay](const void* e) { overlay->ProcessRawEvent(e); });
    p->_driver = std::make_unique<Driver>(*p);
    runtime.GetEngine().AddSystem(*p->_driver);
    // The picture settings the player changes in the game apply at once; an offscreen surface
    // has no full screen to go to.
    Presenter* presenter = p.get();
    const bool window = !offscreen;
    AppShell& shell = runtime.Get<AppShell>();
    p->_settingsApplied =
        shell.SettingsApplied().Subscribe([presenter, window] { presenter->ApplySettings(window); });
    p->ApplySettings(window);
    SetScreenSize(p->Size());
    Log::Info("Window opened ({}), {}x{}", p->_window->VideoDriver(), static_cast<int>(p->Size().x),
              static_cast<int>(p->Size().y));
    return p;
}

Presenter::~Presenter() {
    if (_driver && Engine::HasCurrent()) _runtime->GetEngine().RemoveSystem(*_driver);
    if (_window) _window->SetRawEventHook({});
}

void Presenter::ApplySettings(bool window) {
    _renderer->Environment().ShadowMap = Settings::GetInt(SceneRenderer::ShadowSettingKey, 1) != 0;
    if (!window) return;
    const bool full = Settings::GetInt(AppShell::FullscreenSettingKey, 0) != 0;
    if (full != _window->IsFullscreen()) _window->ToggleFullscreen();
}

void Presenter::FinishFrame() {
    if (!_paused && !_onDemand) _overlay->Draw(_runtime->GetEngine());
}

void Presenter::Present() {
    _painted->Place();
    _pending = true;
}

void Presenter::ShowPending() {
    if (!_pending) return;
    _pending = false;
    const auto start = std::chrono::steady_clock::now();
    // An offscreen surface's swap need not wait for the pixels; a window's does. Waiting here
    // keeps both at one frame in flight, so what the player sees is never more than a frame old;
    // only for that frame, not for this one's shadow pass queued behind it.
    _painted->Wait();
    _presentWaitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _window->SwapBuffers();
}

Vec2 Presenter::Size() const {
    return _window->DrawableSize();
}

bool Presenter::Screenshot(const std::string& path) {
    const Vec2 size = Size();
    if (_onDemand) {
        _renderer->RenderFrame(size);
        _overlay->Draw(_runtime->GetEngine());
    }
    const bool saved = SaveScreenshot(path, static_cast<int>(size.x), static_cast<int>(size.y));
    if (_onDemand) gl::Finish();
    if (!saved) {
        Log::Error("Could not write the screenshot '{}'", path);
        return false;
    }
    Log::Info("Screenshot written to '{}'", path);
    return true;
}

}  // namespace platform
