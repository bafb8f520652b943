#pragma once
// The developer panel: frame timing, the object trees of both scenes with every component's
// described fields, the settings store and the recent log. Dear ImGui draws it straight into the
// window's GL context, so the app calls Draw after the scene renderer and before SwapBuffers.
// ImGui stays inside DebugOverlay.cpp; nothing here needs its headers or SDL's.
//
// Lifetime: the overlay must go before its Window (declare it after the window), because its
// GL objects live in the window's context.

#include "platform/core/Description.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class Engine;
class Window;

class DebugOverlay {
public:
    static constexpr int HistoryLength = 120;  // frame times kept for the plot
    static constexpr std::size_t LogLines = 50;

    explicit DebugOverlay(Window& window);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // False when the window has no GL context; every call is then a harmless no-op.
    bool Valid() const;

    // Takes a const SDL_Event* (what Window's raw event hook hands out).
    void ProcessRawEvent(const void* sdlEvent);
    // True while the panel is shown and the pointer or keyboard focus is on it: the game should
    // then ignore that input.
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    void Toggle();
    void SetVisible(bool visible);
    bool Visible() const;
    // Opens every tree node and section on the next Draw (the panel's "Expand all" button).
    void ExpandAll();

    // Records the engine's frame time (also while hidden, so the plot is full when shown) and,
    // when visible, builds and renders the panel into the current framebuffer.
    void Draw(Engine& engine);

    // Seconds between drawn frames (Draw calls in new engine frames), smoothed over recent ones:
    // engine frames that were not drawn (idle drawing) do not count as frames.
    float SmoothedFrameTime() const;
    // Vertices rendered by the last Draw; 0 when it drew nothing.
    int LastVertexCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// How a described field reads on the panel: "true", "3", "0.25", "text", "(1, 2, 3)".
std::string DescriptionValueText(const Description::Value& value);

}  // namespace platform
