#pragma once
// The game's one window with its OpenGL 3.3 core context. Without a display (no X server, or
// SDL_VIDEODRIVER=offscreen) it falls back to SDL's offscreen driver, which renders through EGL,
// so tests and headless runs draw the same pixels as a desktop run.

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct WindowDef {
    int Width = 1280;
    int Height = 720;
    std::string Title = "Tunnelkin";
    bool Fullscreen = false;
    bool Vsync = true;
    bool Resizable = true;
};

enum class WindowEventType {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    ControllerAxis,
    ControllerButtonDown,
    ControllerButtonUp,
    FingerDown,
    FingerMove,
    FingerUp,
    Resized,
    // The window has to be drawn again (uncovered, shown, restored).
    Exposed,
    FocusGained,
    FocusLost,
    Quit,
};

// One input or window notice. Positions are pixels with the origin at the bottom left.
struct WindowEvent {
    WindowEventType Type = WindowEventType::Quit;
    std::string Key;      // keys: "w", "space", "leftCtrl", "f11"...; controller: "a", "leftX", "dpadUp"...
    bool Repeat = false;  // key auto-repeat
    int Button = 0;       // mouse: 0 left, 1 right, 2 middle, 3/4 extra
    Vec2 Position{0, 0};  // mouse position in pixels
    Vec2 Delta{0, 0};     // mouse motion in pixels (y up) or wheel steps (y up = away from the user)
    float Value = 0;      // controller axis in -1..1 (y up positive for sticks), triggers 0..1
    int Controller = 0;   // joystick instance id
    std::int64_t FingerId = 0;
    Vec2 Normalised{0, 0};  // finger position in 0..1, origin bottom left
    int Width = 0;          // Resized: new drawable size in pixels
    int Height = 0;
};

// The mouse pointer's look: the plain arrow, or the hand over something a click reaches.
enum class WindowCursor { Arrow, Hand };

// Name for an SDL keycode in our vocabulary; empty for keys we do not name.
std::string KeyName(std::int32_t sdlKeycode);
// Name for an SDL_GameControllerButton / SDL_GameControllerAxis; empty when unknown.
std::string ControllerButtonName(int sdlButton);
std::string ControllerAxisName(int sdlAxis);

class Window {
public:
    explicit Window(const WindowDef& def = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when neither a display nor the offscreen driver gave us a GL 3.3 context.
    bool Valid() const;
    std::string_view VideoDriver() const;  // "x11", "wayland", "offscreen"...

    void PollEvents(const std::function<void(const WindowEvent&)>& callback);
    void SwapBuffers();
    void ToggleFullscreen();
    bool IsFullscreen() const;
    bool IsMinimised() const;
    Vec2 DrawableSize() const;  // pixels
    // Whether the driver accepted a swap interval of 1 (it may still not block; see FramePacer).
    bool VsyncActive() const;
    // The refresh rate of the window's display in Hz; 0 when the display does not say.
    int RefreshRate() const;
    void SetTitle(const std::string& title);
    // Changes the pointer's look; the same look again does nothing.
    void SetCursor(WindowCursor cursor);
    void MakeCurrent();

    // Every SDL event, as a const SDL_Event*, before PollEvents turns it into a WindowEvent;
    // the debug overlay needs the raw stream (text input, modifiers). An empty function clears it.
    void SetRawEventHook(std::function<void(const void* sdlEvent)> hook);
    // SDL_Window* and SDL_GLContext for code that talks to SDL itself; null without a window.
    void* NativeWindow() const;
    void* NativeContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
