/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and turns SDL's events into the program's
 * own WindowEvent values. The constructor tries the default video driver first and SDL's offscreen
 * driver second, undoing a failed attempt before going on; if both fail the object still exists,
 * but Valid() is false. After that, PollEvents drains the SDL queue through Impl::Translate, which
 * names keys and buttons, drops what it has no name for and converts positions to drawable pixels
 * with y pointing up. Impl holds the SDL handles and the state the public methods share. A context
 * generation counter tells the gl layer when a context has appeared or gone.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/render/detail/Gl.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace platform {

namespace {
// unique_ptr calls its deleter only for a non-null pointer, so neither this nor the deleters below
// need a null check.
struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlControllerDeleter {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using ControllerPtr = std::unique_ptr<SDL_GameController, SdlControllerDeleter>;

// The context is a void*; a unique_ptr over the pointee type keeps RAII without casting.
struct SdlContextDeleter {
    void operator()(void* c) const { SDL_GL_DeleteContext(c); }
};
using ContextPtr = std::unique_ptr<void, SdlContextDeleter>;

// Shared by all windows in the process and raised before use, so the first context gets 1. Closing
// takes a number as well: open, close, open gives 1, 2, 3, and no two contexts share a value.
std::uint64_t g_nextGeneration = 0;

// Owns one SDL video subsystem reference so that a failed attempt is undone in full.
struct VideoSubsystem {
    // Each flag is set only after the matching SDL_InitSubSystem succeeded. SDL counts these
    // references, so quitting one that was never taken could pull the subsystem from under another
    // user.
    bool Active = false;
    bool Controllers = false;
    // Gives back only what was taken, controllers before video, then clears both flags. That makes
    // a second call do nothing, which matters because Close() calls it and the destructor calls it
    // again.
    void Quit() {
        if (Controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (Active) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Active = Controllers = false;
    }
    ~VideoSubsystem() { Quit(); }
};

// Maps a signed 16-bit axis to -1..1. The range is lopsided: 32767 gives exactly 1, but -32768
// gives about -1.00003, which the clamp brings back to -1.
float AxisValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    return v < -1 ? -1 : (v > 1 ? 1 : v);
}
}  // namespace

// Turns an SDL keycode into the name carried by WindowEvent::Key. Keycodes follow the keyboard
// layout, not the physical position of the key. An empty result means the key has no name here,
// and TranslateKey then drops the event, so a new key needs only a new case.
std::string KeyName(std::int32_t key) {
    // SDL keycodes for letters and digits equal their ASCII values, so the code itself is the
    // one-character name.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>(key));
    // F1 to F12 have consecutive keycodes, so the distance from F1 gives the number: F3 is 2 above
    // F1, which yields "f3".
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
            return "enter";
        case SDLK_KP_ENTER:
            return "numpadEnter";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_DELETE:
            return "delete";
        case SDLK_LCTRL:
            return "leftCtrl";
        case SDLK_RCTRL:
            return "rightCtrl";
        case SDLK_LSHIFT:
            return "leftShift";
        case SDLK_RSHIFT:
            return "rightShift";
        case SDLK_LALT:
            return "leftAlt";
        case SDLK_RALT:
            return "rightAlt";
        case SDLK_UP:
            return "upArrow";
        case SDLK_DOWN:
            return "downArrow";
        case SDLK_LEFT:
            return "leftArrow";
        case SDLK_RIGHT:
            return "rightArrow";
        case SDLK_HOME:
            return "home";
        case SDLK_END:
            return "end";
        case SDLK_PAGEUP:
            return "pageUp";
        case SDLK_PAGEDOWN:
            return "pageDown";
        case SDLK_MINUS:
            return "minus";
        case SDLK_EQUALS:
            return "equals";
        case SDLK_COMMA:
            return "comma";
        case SDLK_PERIOD:
            return "period";
        case SDLK_SLASH:
            return "slash";
        case SDLK_BACKQUOTE:
            return "backquote";
        case SDLK_AC_BACK:
            return "back";  // Android back button
        default:
            return {};
    }
}

// Names follow SDL's controller mapping. Buttons outside the list return an empty string, which
// makes TranslateControllerButton drop the event. The name "back" is also what KeyName returns for
// the Android back key; the event type tells the two apart.
std::string ControllerButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "a";
        case SDL_CONTROLLER_BUTTON_B:
            return "b";
        case SDL_CONTROLLER_BUTTON_X:
            return "x";
        case SDL_CONTROLLER_BUTTON_Y:
            return "y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "back";
        case SDL_CONTROLLER_BUTTON_START:
            return "start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "leftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "rightStick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "leftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "rightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "dpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "dpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "dpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "dpadRight";
        default:
            return {};
    }
}

std::string ControllerAxisName(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return "leftX";
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "leftY";
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return "rightX";
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return "rightY";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "leftTrigger";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "rightTrigger";
        default:
            return {};
    }
}

struct SdlCursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;

// State behind the public Window class. One Impl serves both opening attempts in the constructor,
// so Close() has to bring the handles back to empty between them.
struct Window::Impl {
    // Declaration order is destruction order in reverse: controllers and context go before the
    // window, the window before the video subsystem.
    VideoSubsystem Video;
    WindowPtr Window;
    ContextPtr Context;
    std::map<SDL_JoystickID, ControllerPtr> Controllers;
    std::string Driver;
    bool Vsync = false;
    std::function<void(const void*)> RawEventHook;
    // Made on first use; freed before the video subsystem goes (declared after it).
    CursorPtr HandCursor;
    CursorPtr ArrowCursor;
    WindowCursor Cursor = WindowCursor::Arrow;

    // Makes one complete attempt; forcedDriver may be null to let SDL choose. On false the video
    // subsystem may still be held, so the caller must run Close() before trying again or giving
    // up.
    bool Open(const WindowDef& def, const char* forcedDriver) {
        // Override priority is needed because a plain hint would lose to an SDL_VIDEODRIVER
        // environment variable. It has to be set before SDL_InitSubSystem, which is where the
        // driver is picked.
        if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning("Video driver '{}' unavailable: {}", forcedDriver ? forcedDriver : "default",
                         SDL_GetError());
            return false;
        }
        Video.Active = true;
        // Controllers are optional; a machine without joystick support still gets its window.
        Video.Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // The attributes must be set before SDL_CreateWindow, since the window's pixel format is
        // chosen from the buffer sizes given here.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // With high-DPI allowed, the drawable can have more pixels than the window has units. That
        // is why event coordinates go through Scale().
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (def.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (def.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        Window.reset(SDL_CreateWindow(def.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      def.Width, def.Height, flags));
        if (!Window) {
            Log::Warning("Window could not be created on '{}': {}", SDL_GetCurrentVideoDriver(),
                         SDL_GetError());
            return false;
        }
        Context.reset(SDL_GL_CreateContext(Window.get()));
        if (!Context) {
            Log::Warning("OpenGL 3.3 context could not be created on '{}': {}", SDL_GetCurrentVideoDriver(),
                         SDL_GetError());
            Window.reset();
            return false;
        }
        // SDL_GL_CreateContext leaves the new context current, so the swap interval and
        // glGetString calls below act on it.
        gl::SetContextGeneration(++g_nextGeneration, true);
        // True only if vsync was asked for and the driver accepted it. Successfully switching it
        // off also returns 0, hence the second condition.
        Vsync = SDL_GL_SetSwapInterval(def.Vsync ? 1 : 0) == 0 && def.Vsync;
        if (def.Vsync && !Vsync) Log::Info("Vsync not available on '{}'", SDL_GetCurrentVideoDriver());
        Driver = SDL_GetCurrentVideoDriver();
        Log::Info("Window {}x{} on '{}' with {}", def.Width, def.Height, Driver,
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // Tears down in dependency order: controllers, context, window, subsystems. It can be called
    // on an Impl that never opened or is already closed; the context check then keeps the
    // generation from advancing for nothing.
    void Close() {
        Controllers.clear();
        if (Context) {
            Context.reset();
            gl::SetContextGeneration(++g_nextGeneration, false);
        }
        Window.reset();
        Video.Quit();
    }

    // Drawable pixels per window unit on each axis, for example 2 when an 800x600 window has a
    // 1600x1200 drawable. A window reporting zero size gives 1 instead of dividing by zero.
    Vec2 Scale() const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(Window.get(), &ww, &wh);
        SDL_GL_GetDrawableSize(Window.get(), &dw, &dh);
        if (ww <= 0 || wh <= 0) return {1, 1};
        return {static_cast<float>(dw) / static_cast<float>(ww),
                static_cast<float>(dh) / static_cast<float>(wh)};
    }

    // SDL reports window points with y down; we hand out pixels with y up.
    Vec2 ToPixels(int x, int y) const {
        // With an 800x600 window and a 1600x1200 drawable, the point (100, 50) becomes x = 100 * 2
        // = 200 and y = 1200 - 50 * 2 = 1100.
        Vec2 s = Scale();
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(Window.get(), &dw, &dh);
        return {static_cast<float>(x) * s.x, static_cast<float>(dh) - static_cast<float>(y) * s.y};
    }

    // Size in real pixels, not window units. Without a window it is zero, so callers that divide
    // by it must check first.
    Vec2 DrawableSize() const {
        if (!Window) return {0, 0};
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(Window.get(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // False for events the game does not hear about (or that are handled here, like controllers
    // coming and going).
    bool Translate(const SDL_Event& e, WindowEvent& out) {
        switch (e.type) {
            case SDL_QUIT:
                out.Type = WindowEventType::Quit;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                return TranslateKey(e.key, out);
            case SDL_MOUSEMOTION:
                return TranslateMouseMotion(e.motion, out);
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                return TranslateMouseButton(e.button, out);
            case SDL_MOUSEWHEEL:
                return TranslateMouseWheel(e.wheel, out);
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device, "which" is a device index, valid only for opening it. Later
                // events carry the joystick instance id instead.
                AddController(e.cdevice.which);
                return false;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Here "which" is the instance id, the key of the map. Erasing the entry closes
                // the controller through its deleter; an unknown id is ignored.
                Controllers.erase(e.cdevice.which);
                return false;
            case SDL_CONTROLLERAXISMOTION:
                return TranslateControllerAxis(e.caxis, out);
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                return TranslateControllerButton(e.cbutton, out);
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                TranslateFinger(e.tfinger, out);
                return true;
            case SDL_WINDOWEVENT:
                return TranslateWindowEvent(e.window, out);
            default:
                return false;
        }
    }

    // Fills the event before knowing whether the key has a name, so on false "out" is partly
    // written and must be ignored. Held keys arrive as further KeyDown events with Repeat set.
    static bool TranslateKey(const SDL_KeyboardEvent& key, WindowEvent& out) {
        out.Type = key.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        out.Key = KeyName(key.keysym.sym);
        out.Repeat = key.repeat != 0;
        return !out.Key.empty();
    }

    // Touches also arrive as synthetic mouse events; fingers are reported on their own.
    bool TranslateMouseMotion(const SDL_MouseMotionEvent& motion, WindowEvent& out) const {
        if (motion.which == SDL_TOUCH_MOUSEID) return false;
        out.Type = WindowEventType::MouseMove;
        out.Position = ToPixels(motion.x, motion.y);
        Vec2 s = Scale();
        // A movement has no origin, so it is only scaled and its y sign turned: yrel = 5 at scale
        // 2 gives -10, a move downwards.
        out.Delta = {static_cast<float>(motion.xrel) * s.x, -static_cast<float>(motion.yrel) * s.y};
        return true;
    }

    bool TranslateMouseButton(const SDL_MouseButtonEvent& button, WindowEvent& out) const {
        if (button.which == SDL_TOUCH_MOUSEID) return false;
        out.Type = button.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseButtonDown
                                                      : WindowEventType::MouseButtonUp;
        out.Position = ToPixels(button.x, button.y);
        switch (button.button) {
            case SDL_BUTTON_LEFT:
                out.Button = 0;
                break;
            case SDL_BUTTON_RIGHT:
                out.Button = 1;
                break;
            case SDL_BUTTON_MIDDLE:
                out.Button = 2;
                break;
            case SDL_BUTTON_X1:
                out.Button = 3;
                break;
            // The second side button and any further ones all share number 4.
            default:
                out.Button = 4;
                break;
        }
        return true;
    }

    bool TranslateMouseWheel(const SDL_MouseWheelEvent& wheel, WindowEvent& out) const {
        if (wheel.which == SDL_TOUCH_MOUSEID) return false;
        out.Type = WindowEventType::MouseWheel;
        // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by -1
        // gives the same meaning on both settings.
        float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // Measured in wheel steps, not pixels, so no Scale() is applied. The precise values keep
        // the fractions that smooth wheels and touchpads send.
        out.Delta = {wheel.preciseX * flip, wheel.preciseY * flip};
        int mx = 0, my = 0;
        // The position is that of the pointer at the time of this call, read from SDL's mouse
        // state in window units.
        SDL_GetMouseState(&mx, &my);
        out.Position = ToPixels(mx, my);
        return true;
    }

    // Opens the device and files it under its instance id, which later axis, button and removal
    // events use. If opening fails, nothing is stored. SDL counts opens per device, so a repeated
    // add for the same id replaces the handle and closes the earlier open, leaving one in place.
    void AddController(int deviceIndex) {
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            Controllers[id] = ControllerPtr(c);
            Log::Info("Controller connected: {}",
                      SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        }
    }

    static bool TranslateControllerAxis(const SDL_ControllerAxisEvent& axis, WindowEvent& out) {
        out.Type = WindowEventType::ControllerAxis;
        out.Key = ControllerAxisName(axis.axis);
        out.Value = AxisValue(axis.value);
        // SDL reports a stick pushed down as positive. Negating both vertical axes makes up
        // positive, matching the y-up positions; triggers and horizontal axes keep their sign.
        if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY || axis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
            out.Value = -out.Value;
        out.Controller = axis.which;
        return !out.Key.empty();
    }

    static bool TranslateControllerButton(const SDL_ControllerButtonEvent& button, WindowEvent& out) {
        out.Type = button.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::ControllerButtonDown
                                                           : WindowEventType::ControllerButtonUp;
        out.Key = ControllerButtonName(button.button);
        out.Controller = button.which;
        return !out.Key.empty();
    }

    void TranslateFinger(const SDL_TouchFingerEvent& finger, WindowEvent& out) const {
        out.Type = finger.type == SDL_FINGERDOWN ? WindowEventType::FingerDown
                   : finger.type == SDL_FINGERUP ? WindowEventType::FingerUp
                                                 : WindowEventType::FingerMove;
        out.FingerId = static_cast<std::int64_t>(finger.fingerId);
        // SDL gives finger positions as 0..1 from the top left, so y is turned round: a touch at
        // 0.25 from the top becomes 0.75 from the bottom.
        out.Normalised = {finger.x, 1.0f - finger.y};
        Vec2 size = DrawableSize();
        out.Position = out.Normalised * size;
        // Finger movement is also a fraction of the window. A dy of 0.1 on a 600 pixel high
        // drawable becomes -60.
        out.Delta = {finger.dx * size.x, -finger.dy * size.y};
    }

    bool TranslateWindowEvent(const SDL_WindowEvent& window, WindowEvent& out) const {
        switch (window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                out.Type = WindowEventType::Resized;
                // The size is read back from the drawable because the event's own numbers are
                // window units, which differ from pixels on a high-DPI display.
                Vec2 size = DrawableSize();
                out.Width = static_cast<int>(size.x);
                out.Height = static_cast<int>(size.y);
                return true;
            }
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.Type = WindowEventType::FocusGained;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.Type = WindowEventType::FocusLost;
                return true;
            // These three all mean the contents may need drawing again, so they are merged into
            // one event type.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
                out.Type = WindowEventType::Exposed;
                return true;
            default:
                return false;
        }
    }
};

// Never reports failure to the caller directly: when both attempts fail the window is left closed,
// and Valid() is the way to find out.
Window::Window(const WindowDef& def) : _impl(std::make_unique<Impl>()) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    // Only the exact value "offscreen" skips the normal attempt; any other setting is left for SDL
    // to interpret in the first Open.
    const bool wantOffscreen = env && std::string_view(env) == "offscreen";
    if (!wantOffscreen && _impl->Open(def, nullptr)) return;
    // Releases whatever the failed attempt still holds, so that the next SDL_InitSubSystem really
    // starts again with the other driver. If the first attempt was skipped there is nothing to
    // release.
    _impl->Close();
    // Mesa's EGL would try the X display first, which is what just failed (or is absent); the
    // surfaceless platform renders without one. A platform the user chose is kept.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    if (!wantOffscreen) Log::Info("Falling back to the offscreen video driver");
    if (_impl->Open(def, "offscreen")) return;
    _impl->Close();
    Log::Error("No OpenGL 3.3 window available; nothing will be drawn");
}

Window::~Window() {
    _impl->Close();
}

// The context is created last and dropped together with the window, so its presence alone shows
// that opening succeeded.
bool Window::Valid() const {
    return _impl->Context != nullptr;
}
// Filled only when Open succeeds, so it is empty if no window could be made. The view points into
// the Impl and must not outlive this object.
std::string_view Window::VideoDriver() const {
    return _impl->Driver;
}

// Empties the queue and runs the callback synchronously for each translated event. Video.Active is
// false once both attempts have failed, which keeps SDL from being polled without its video
// subsystem.
void Window::PollEvents(const std::function<void(const WindowEvent&)>& callback) {
    if (!_impl->Video.Active) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The hook runs before translation and therefore also sees events that Translate drops. It
        // receives the address of a local SDL_Event, valid only during the call.
        if (_impl->RawEventHook) _impl->RawEventHook(&e);
        // A fresh event for each pass, so fields that a translation leaves alone do not carry
        // values over from the previous event.
        WindowEvent out;
        if (_impl->Translate(e, out)) callback(out);
    }
}

void Window::SwapBuffers() {
    if (_impl->Window && _impl->Context) SDL_GL_SwapWindow(_impl->Window.get());
}

void Window::ToggleFullscreen() {
    if (!_impl->Window) return;
    const bool full = IsFullscreen();
    if (SDL_SetWindowFullscreen(_impl->Window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Fullscreen switch failed: {}", SDL_GetError());
}

bool Window::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test
    // recognises both kinds of fullscreen.
    return _impl->Window && (SDL_GetWindowFlags(_impl->Window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A missing or hidden window counts as minimised too, so a true result means there is nothing
// visible to draw to.
bool Window::IsMinimised() const {
    if (!_impl->Window) return true;
    Uint32 flags = SDL_GetWindowFlags(_impl->Window.get());
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

Vec2 Window::DrawableSize() const {
    return _impl->DrawableSize();
}

// Close() does not reset the Vsync flag, so the context is checked as well.
bool Window::VsyncActive() const {
    return _impl->Context && _impl->Vsync;
}

// In hertz, with 0 for unknown: no window, a failed query, or a display mode that leaves the rate
// unspecified. Callers must check for 0 before dividing.
int Window::RefreshRate() const {
    if (!_impl->Window) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(_impl->Window.get(), &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::SetTitle(const std::string& title) {
    if (_impl->Window) SDL_SetWindowTitle(_impl->Window.get(), title.c_str());
}

void Window::SetCursor(WindowCursor cursor) {
    // Asking for the current shape again costs nothing, so this can be called every frame. The
    // state starts as Arrow, so no arrow cursor is created until a change back from another shape.
    if (!_impl->Window || cursor == _impl->Cursor) return;
    CursorPtr& slot = cursor == WindowCursor::Hand ? _impl->HandCursor : _impl->ArrowCursor;
    if (!slot)
        slot.reset(SDL_CreateSystemCursor(cursor == WindowCursor::Hand ? SDL_SYSTEM_CURSOR_HAND
                                                                       : SDL_SYSTEM_CURSOR_ARROW));
    // A driver without system cursors keeps its own pointer.
    if (slot) SDL_SetCursor(slot.get());
    // Recorded even if no cursor could be created, so a failed creation is not repeated on each
    // call, only when the shape next changes.
    _impl->Cursor = cursor;
}

void Window::MakeCurrent() {
    if (_impl->Window && _impl->Context) SDL_GL_MakeCurrent(_impl->Window.get(), _impl->Context.get());
}

// Replaces the previous hook; an empty function turns it off, since PollEvents tests it before
// calling.
void Window::SetRawEventHook(std::function<void(const void* sdlEvent)> hook) {
    _impl->RawEventHook = std::move(hook);
}

// The SDL_Window pointer, still owned by this object, or null when no window is open. Callers must
// not destroy it or keep it beyond this object's life; the same goes for NativeContext.
void* Window::NativeWindow() const {
    return _impl->Window.get();
}

void* Window::NativeContext() const {
    return _impl->Context.get();
}

}  // namespace platform
