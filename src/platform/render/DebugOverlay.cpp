/*
 * Shows a Dear ImGui panel with frame times, the object trees of two scenes, stored settings and
 * recent log lines, drawn with the SDL2 and OpenGL3 backends. The constructor starts a private
 * ImGui context and both backends; Valid() tells whether that worked, and input and panel drawing
 * do nothing without it. Events arrive through ProcessRawEvent, then Draw records the frame time
 * and, when visible, builds and renders the panel. Each entry point that touches ImGui switches to
 * the private context and back. The window's GL context has to outlive the overlay for a full
 * shutdown.
 */
#include "platform/render/DebugOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"
#include "platform/store/Settings.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {
struct ImGuiContextDeleter {
    void operator()(ImGuiContext* c) const { ImGui::DestroyContext(c); }
};
using ContextPtr = std::unique_ptr<ImGuiContext, ImGuiContextDeleter>;

// Keeps another ImGui context (a second overlay in a test) from seeing our calls.
class UseContext {
public:
    explicit UseContext(ImGuiContext* c) : _previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~UseContext() { ImGui::SetCurrentContext(_previous); }
    UseContext(const UseContext&) = delete;
    UseContext& operator=(const UseContext&) = delete;

private:
    ImGuiContext* _previous;
};

const ImVec4 Dimmed{0.55f, 0.55f, 0.55f, 1};
const ImVec4 Warn{1.0f, 0.75f, 0.3f, 1};
const ImVec4 Bad{1.0f, 0.4f, 0.35f, 1};

const char* SettingTypeName(SettingType t) {
    switch (t) {
        case SettingType::Int:
            return "int";
        case SettingType::Float:
            return "float";
        case SettingType::String:
            return "string";
    }
    return "?";
}

// Takes the text as it is, so a % in an object name or log line is not read as a format code.
void Line(const std::string& text) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}
void Line(const ImVec4& colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    Line(text);
    ImGui::PopStyleColor();
}
}  // namespace

// std::visit picks the overload by the stored type. Floating-point numbers keep five significant
// digits, so 3.14159265 reads 3.1416, and a list of 1 and 2.5 reads (1, 2.5); an empty list gives
// ().
std::string DescriptionValueText(const Description::Value& value) {
    struct Visitor {
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(long long v) const { return std::to_string(v); }
        std::string operator()(double v) const { return fmt::format("{:.5g}", v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::vector<double>& v) const {
            std::string out = "(";
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += ", ";
                out += fmt::format("{:.5g}", v[i]);
            }
            return out + ")";
        }
    };
    return std::visit(Visitor{}, value);
}

struct DebugOverlay::Impl {
    // Declared first so it is destroyed last, after the backends are shut down.
    ContextPtr Context;
    bool PlatformBackend = false;
    // Set only if the platform backend started too, so this flag alone stands for a working
    // overlay.
    bool RendererBackend = false;
    std::uint64_t GlGeneration = 0;
    bool Visible = false;
    bool ExpandRequested = false;
    bool ExpandAll = false;  // during the Draw that honours the request

    std::vector<float> FrameTimesMs;
    float Smoothed = 0;
    // All bits set means no frame has been recorded yet.
    std::uint64_t LastFrame = ~std::uint64_t{0};
    double LastTime = 0;
    float TicksPerDraw = 1;  // engine frames between the last two drawn ones
    int LastVertices = 0;

    void Record(const Engine& engine) {
        const TimeState& t = engine.Time();
        if (t.FrameCount == LastFrame) return;  // drawn twice in one engine frame
        // Time since the previous drawn frame, not the engine's frame time: while idle drawing
        // skips frames the game still ticks at full rate, and the readout is about what is seen.
        const bool first = LastFrame == ~std::uint64_t{0};
        // The first sample has no earlier draw to measure from, so it takes the engine's own
        // delta.
        const float dt = first ? t.UnscaledDeltaTime : static_cast<float>(t.UnscaledTime - LastTime);
        const std::uint64_t ticks = first ? 1 : t.FrameCount - LastFrame;
        // Updated before the exit below, so a frame without elapsed time still becomes the
        // starting point of the next measurement.
        LastFrame = t.FrameCount;
        LastTime = t.UnscaledTime;
        if (dt <= 0) return;
        TicksPerDraw = static_cast<float>(ticks);
        // Exponential smoothing: steady enough to read, still follows a change within a second.
        Smoothed = Smoothed <= 0 ? dt : Smoothed + (dt - Smoothed) * 0.1f;
        if (FrameTimesMs.size() == HistoryLength) FrameTimesMs.erase(FrameTimesMs.begin());
        FrameTimesMs.push_back(dt * 1000.0f);
    }

    void FramePanel() {
        const float fps = Smoothed > 0 ? 1.0f / Smoothed : 0;
        // Drawn frames and game frames differ when drawing is skipped: a smoothed 0.05 s with
        // three ticks per draw reads 20 FPS drawn and 60 game frames.
        Line(fmt::format("Frame {:.2f} ms  ({:.0f} FPS drawn, {:.0f} game frames a second)",
                         Smoothed * 1000.0f, fps, fps * TicksPerDraw));
        if (FrameTimesMs.empty()) return;
        const float worst = *std::max_element(FrameTimesMs.begin(), FrameTimesMs.end());
        // A fixed floor of two 60 Hz frames keeps a smooth run from looking like noise.
        const float top = std::max(worst, 1000.0f / 30.0f);
        ImGui::PlotLines("##frametimes", FrameTimesMs.data(), static_cast<int>(FrameTimesMs.size()), 0,
                         fmt::format("max {:.1f} ms", worst).c_str(), 0.0f, top, ImVec2(-1, 48));
    }

    void OpenIfExpanding() const {
        // Applies to the next item only, so this has to be called right before each tree node or
        // header that should open.
        if (ExpandAll) ImGui::SetNextItemOpen(true);
    }

    // Draws one object, its components and, by recursion, its children. The object's address
    // serves as the ImGui id, so two objects with the same name open and close separately.
    // TreeNodeEx pushes a level only when it returns true, hence TreePop is skipped for a closed
    // node.
    void ObjectNode(const SceneObject& object) {
        const bool live = object.ActiveInHierarchy() && !object.IsDestroyed();
        const ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth;
        if (!live) ImGui::PushStyleColor(ImGuiCol_Text, Dimmed);
        OpenIfExpanding();
        const bool open = ImGui::TreeNodeEx(&object, flags, "%s%s", object.Name().c_str(),
                                            object.IsDestroyed() ? "  (destroyed)" : "");
        // Popped before the early return, and before children are drawn, so the dimming covers
        // this label alone and the style stack stays balanced.
        if (!live) ImGui::PopStyleColor();
        if (!open) return;

        const Vec3 p = object.Node().Position();
        Line(live ? ImGui::GetStyleColorVec4(ImGuiCol_Text) : Dimmed,
             fmt::format("active {}{}  layer {}  tag {}  pos ({:.3f}, {:.3f}, {:.3f})",
                         object.ActiveSelf() ? "yes" : "no",
                         object.ActiveSelf() && !object.ActiveInHierarchy() ? " (parent inactive)" : "",
                         object.Layer(), object.Tag(), p.x, p.y, p.z));
        for (const auto& component : object.Components()) {
            const std::string type = component->TypeName();
            const bool enabled = component->IsEnabled();
            if (!enabled) ImGui::PushStyleColor(ImGuiCol_Text, Dimmed);
            OpenIfExpanding();
            const bool componentOpen =
                ImGui::TreeNodeEx(component.get(), ImGuiTreeNodeFlags_SpanAvailWidth, "[%s]%s", type.c_str(),
                                  enabled ? "" : " (disabled)");
            if (!enabled) ImGui::PopStyleColor();
            if (!componentOpen) continue;
            // Which per-frame walks visit it, and where (lower runs first).
            std::string hooks;
            for (const Hook hook : {Hook::FixedStep, Hook::Frame, Hook::LateFrame})
                if (component->Processes(hook))
                    hooks += fmt::format("{}{} {}", hooks.empty() ? "" : ", ", HookName(hook),
                                         component->Priority(hook));
            Line(Dimmed, hooks.empty() ? std::string("runs on events only") : "runs: " + hooks);
            // Asked only for an open node, so collapsed components cost no Describe call. A Camera
            // gives lines such as fieldOfView: 60.
            Description d;
            component->Describe(d);
            if (d.Entries().empty()) Line(Dimmed, "no fields");
            for (const auto& [key, value] : d.Entries())
                Line(fmt::format("{}: {}", key, DescriptionValueText(value)));
            ImGui::TreePop();
        }
        for (const SceneNode* child : object.Node().Children()) ObjectNode(child->Object());
        ImGui::TreePop();
    }

    void ScenePanel(const char* role, const Scene& scene) {
        std::size_t roots = 0;
        for (const auto& o : scene.Objects())
            if (!o->Node().Parent()) ++roots;
        OpenIfExpanding();
        const bool open = ImGui::TreeNodeEx(&scene, ImGuiTreeNodeFlags_DefaultOpen, "%s: %s  (%zu objects)",
                                            role, scene.Name().c_str(), scene.Objects().size());
        if (!open) return;
        if (roots == 0) Line(Dimmed, "empty");
        // Starts from parentless objects; ObjectNode reaches the others through their parents, and
        // listing them here would show them twice.
        for (const auto& o : scene.Objects())
            if (!o->Node().Parent()) ObjectNode(*o);
        ImGui::TreePop();
    }

    void SettingsPanel() {
        const auto entries = Settings::All();
        if (!Settings::IsOpen()) Line(Warn, "store not open");
        if (entries.empty()) {
            Line(Dimmed, "no keys");
            return;
        }
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_Resizable | ImGuiTableFlags_SizingStretchProp;
        // EndTable may be called only after BeginTable has returned true.
        if (!ImGui::BeginTable("settings", 3, flags)) return;
        ImGui::TableSetupColumn("Key");
        ImGui::TableSetupColumn("Type");
        ImGui::TableSetupColumn("Value");
        ImGui::TableHeadersRow();
        for (const auto& e : entries) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            Line(e.Key);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(SettingTypeName(e.Type));
            ImGui::TableNextColumn();
            Line(e.ValueText());
        }
        ImGui::EndTable();
    }

    void LogPanel() {
        const auto lines = Log::RecentLines(LogLines);
        ImGui::BeginChild("log", ImVec2(0, 160), true, ImGuiWindowFlags_HorizontalScrollbar);
        // Follow new lines unless the reader has scrolled up to look at older ones.
        const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
        for (const auto& l : lines) Line(l);
        if (atBottom) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }

    void Panel(Engine& engine) {
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        // Leaves a 10 pixel margin on small windows: a 400 x 300 display gives 380 x 280, while
        // 1280 x 720 stops at the upper limits, 440 x 560. FirstUseEver leaves later moves and
        // resizes by the user alone.
        ImGui::SetNextWindowSize(
            ImVec2(std::clamp(display.x - 20, 200.0f, 440.0f), std::clamp(display.y - 20, 150.0f, 560.0f)),
            ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.9f);
        // Takes the request and clears it in one step, so it opens the nodes for a single frame
        // and the user can close them again afterwards. The button below sets it after this point,
        // so a click takes effect in the next drawn panel.
        ExpandAll = std::exchange(ExpandRequested, false);
        if (ImGui::Begin("Debug")) {
            FramePanel();
            if (ImGui::SmallButton("Expand all")) ExpandRequested = true;
            OpenIfExpanding();
            if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) {
                ScenePanel("Persistent", engine.PersistentScene());
                ScenePanel("Active", engine.ActiveScene());
            }
            OpenIfExpanding();
            if (ImGui::CollapsingHeader("Settings")) SettingsPanel();
            OpenIfExpanding();
            if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) LogPanel();
        }
        // Required even when Begin returned false for a collapsed window.
        ImGui::End();
        ExpandAll = false;
    }
};

DebugOverlay::DebugOverlay(Window& window) : _impl(std::make_unique<Impl>()) {
    // Leaves Context null and both backend flags false, so the other methods make no ImGui calls
    // and the destructor returns at once.
    if (!window.Valid()) {
        Log::Warning("Debug overlay disabled: the window has no OpenGL context");
        return;
    }
    IMGUI_CHECKVERSION();
    _impl->Context.reset(ImGui::CreateContext());
    UseContext use(_impl->Context.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panel layout is not worth a file in the working directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The OpenGL backend works on the current context, so the window's has to be current before it
    // starts.
    window.MakeCurrent();
    _impl->PlatformBackend =
        ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()), window.NativeContext());
    _impl->RendererBackend = _impl->PlatformBackend && ImGui_ImplOpenGL3_Init("#version 330");
    _impl->GlGeneration = gl::ContextGeneration();
    if (!_impl->RendererBackend) {
        Log::Error("Debug overlay disabled: ImGui backends failed to start");
        // Undoes the half that did start and clears its flag, so the destructor will not shut it
        // down a second time.
        if (_impl->PlatformBackend) ImGui_ImplSDL2_Shutdown();
        _impl->PlatformBackend = false;
    }
}

DebugOverlay::~DebugOverlay() {
    if (!_impl->Context) return;
    // The earlier context is current again by the end of this body, before _impl destroys the
    // private one.
    UseContext use(_impl->Context.get());
    // Being alive is not enough: a newer context may have replaced the one that owns the backend's
    // GL objects. Shutdown runs in the reverse order of start.
    if (gl::ContextAlive() && gl::ContextGeneration() == _impl->GlGeneration) {
        if (_impl->RendererBackend) ImGui_ImplOpenGL3_Shutdown();
        if (_impl->PlatformBackend) ImGui_ImplSDL2_Shutdown();
    } else if (_impl->RendererBackend) {
        // Calling into a dead context or a quit video subsystem would crash; leaking the backends'
        // small bookkeeping is the lesser harm.
        Log::Error("Debug overlay outlived its window; its backends were not shut down");
        ImGui::GetIO().BackendRendererUserData = nullptr;
        ImGui::GetIO().BackendPlatformUserData = nullptr;
    }
}

bool DebugOverlay::Valid() const {
    return _impl->RendererBackend;
}

void DebugOverlay::ProcessRawEvent(const void* sdlEvent) {
    if (!Valid() || !sdlEvent) return;
    const auto* e = static_cast<const SDL_Event*>(sdlEvent);
    // While hidden only level state is passed on (keys held, focus), so no wheel turn or click
    // queues up and fires when the panel opens.
    if (!_impl->Visible && e->type != SDL_KEYDOWN && e->type != SDL_KEYUP && e->type != SDL_WINDOWEVENT)
        return;
    UseContext use(_impl->Context.get());
    ImGui_ImplSDL2_ProcessEvent(e);
}

bool DebugOverlay::WantsMouse() const {
    // ImGui updates its capture flags in NewFrame, which does not run while the panel is hidden,
    // so an old true could otherwise keep input from the game.
    if (!Valid() || !_impl->Visible) return false;
    UseContext use(_impl->Context.get());
    return ImGui::GetIO().WantCaptureMouse;
}

bool DebugOverlay::WantsKeyboard() const {
    if (!Valid() || !_impl->Visible) return false;
    UseContext use(_impl->Context.get());
    return ImGui::GetIO().WantCaptureKeyboard;
}

void DebugOverlay::Toggle() {
    SetVisible(!_impl->Visible);
}

void DebugOverlay::SetVisible(bool visible) {
    _impl->Visible = visible;
}

bool DebugOverlay::Visible() const {
    return _impl->Visible;
}

void DebugOverlay::ExpandAll() {
    // Stays pending while the overlay is hidden and is used by the next panel that is drawn.
    _impl->ExpandRequested = true;
}

void DebugOverlay::Draw(Engine& engine) {
    // Runs before the visibility check, so the history and SmoothedFrameTime() keep up while the
    // panel is hidden.
    _impl->Record(engine);
    // Reset first, so a hidden or disabled overlay reports 0 vertices.
    _impl->LastVertices = 0;
    if (!Valid() || !_impl->Visible) return;
    UseContext use(_impl->Context.get());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The backend takes the time since its last frame; two frames within one timer tick would
    // give zero, which ImGui rejects.
    ImGuiIO& io = ImGui::GetIO();
    // Has to sit between the SDL2 backend's NewFrame, which sets DeltaTime, and ImGui::NewFrame,
    // which checks it.
    io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
    ImGui::NewFrame();
    _impl->Panel(engine);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    if (data) _impl->LastVertices = data->TotalVtxCount;
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

float DebugOverlay::SmoothedFrameTime() const {
    return _impl->Smoothed;
}

int DebugOverlay::LastVertexCount() const {
    return _impl->LastVertices;
}

}  // namespace platform
