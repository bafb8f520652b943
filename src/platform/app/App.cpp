#include "platform/app/App.h"

#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/app/AppShell.h"
#include "platform/app/Numbers.h"
#include "platform/app/Presenter.h"
#include "platform/app/Runtime.h"
#include "platform/app/Script.h"
#include "platform/app/StateDump.h"
#include "platform/app/WindowInput.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/WallClock.h"
#include "platform/net/Web.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePacer.h"
#include "platform/render/IdleRendering.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"
#include "platform/ui/Label.h"

namespace platform {
namespace {

constexpr const char* BootScene = "Boot";
constexpr float HeadlessFrameTime = 1.0f / 60.0f;
constexpr int BadCommandLine = 2;  // exit code, as the README promises

// Limits of a run from the command line: past them the number is a mistake and would only hang.
constexpr int MaxFrames = 100'000'000;
constexpr double MaxSeconds = 1'000'000;
// A QA script is a few hundred lines; anything bigger is the wrong file.
constexpr std::uintmax_t MaxScriptBytes = 1 << 20;

struct Options {
    bool Headless = false;
    std::string Scene;
    std::string DataDir;
    std::string SeedText, FramesText, SecondsText;
    std::optional<std::uint64_t> Seed;
    std::string Script;
    std::optional<int> Frames;
    std::optional<double> Seconds;
    std::string Dump;
    std::string Screenshot;
    std::string BalanceHost;
    std::string BalanceDoc;
    std::string Lang;
    std::string AnalyticsUrl;
    std::string AnalyticsKey;
    bool NoAds = false;
    int Width = 1280;
    int Height = 720;
};

// Where screen positions in the dump come from: the main camera at the current screen size.
std::optional<Vec2> ProjectToScreen(const Vec3& world) {
    const Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    const Vec3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;
    return Vec2(p.x, p.y);
}

// A run whose progress did not reach the disk has failed, however well the rest went.
bool StoreHeldEverything() {
    if (!Settings::Persistent()) {
        Log::Error("The settings store could not be used; nothing this run changed was saved");
        return false;
    }
    if (auto unsaved = Settings::UnsavedKeys(); !unsaved.empty()) {
        Log::Error("{} setting(s) could not be saved: {}", unsaved.size(), fmt::join(unsaved, ", "));
        return false;
    }
    return true;
}

// Runs frames at the fixed frame time, following a script and/or a frame limit. The frame
// function also pumps the window when there is one, so scripts drive windowed runs too.
class ScriptedRun {
public:
    ScriptedRun(Runtime& runtime, const Options& options, Presenter* presenter, std::function<bool()> frame)
        : _rt(runtime), _opt(options), _presenter(presenter), _frame(std::move(frame)) {}

    int Run(const std::vector<ScriptCommand>& commands, bool hasScript) {
        const std::uint64_t frameLimit =
            _opt.Frames    ? static_cast<std::uint64_t>(std::max(0, *_opt.Frames))
            : _opt.Seconds ? static_cast<std::uint64_t>(std::ceil(*_opt.Seconds / HeadlessFrameTime - 1e-6))
                           : std::numeric_limits<std::uint64_t>::max();
        const bool hasLimit = _opt.Frames || _opt.Seconds;
        if (!hasScript && !hasLimit) {
            Frame();
        } else {
            for (const auto& c : commands) {
                if (_frames >= frameLimit || _quit) break;
                if (!Execute(c, frameLimit)) return 1;
            }
            // Without a script the limit alone decides; with one, whichever ends first.
            if (!hasScript)
                while (_frames < frameLimit && !_quit) Frame();
        }
        if (!_opt.Dump.empty() && !WriteStateDump(_rt.GetEngine(), _opt.Dump, ProjectToScreen)) return 1;
        if (!_opt.Screenshot.empty() && !Screenshot(_opt.Screenshot)) return 1;
        std::cout << "Run reached scene \"" << _rt.GetEngine().ActiveScene().Name() << "\" after " << _frames
                  << " frames (" << _rt.GetEngine().Time().Time << " s)\n";
        return StoreHeldEverything() ? 0 : 1;
    }

private:
    void Frame() {
        if (_quit) return;
        if (!_frame()) _quit = true;
        ++_frames;
    }

    bool Screenshot(const std::string& path) {
        if (!_presenter) {
            Log::Error("No picture to save as '{}': no OpenGL context could be made", path);
            return false;
        }
        return _presenter->Screenshot(path);
    }

    bool Execute(const ScriptCommand& c, std::uint64_t frameLimit) {
        using K = ScriptCommandKind;
        auto& input = _rt.Input();
        switch (c.Kind) {
            case K::WaitFrames:
                for (int i = 0; i < c.Frames && _frames < frameLimit && !_quit; ++i) Frame();
                break;
            case K::WaitSeconds: {
                const double until = _rt.GetEngine().Time().Time + c.Seconds;
                // Game time may stand still (a paused game); a wait then ends after a hundred times its
                // length in frames instead of never.
                const double cap = std::ceil(c.Seconds / HeadlessFrameTime) * 100 + 1;
                double waited = 0;
                while (_rt.GetEngine().Time().Time + 1e-6 < until && _frames < frameLimit && !_quit) {
                    if (waited++ >= cap) {
                        Log::Warning(
                            "Script line {}: game time hardly moves; the wait of {} s ended after {} frames",
                            c.Line, c.Seconds, waited - 1);
                        break;
                    }
                    Frame();
                }
                break;
            }
            case K::Control: {
                if (c.Path == "<Mouse>/position") {
                    // As the window's motion events do: a move also moves by its difference, which
                    // is what a drag reads (the camera turns by it).
                    if (!_mouseAt) _mouseAt = input.Mouse().Position().ReadVec2();
                    input.Mouse().AddDelta(c.Value - *_mouseAt);
                    _mouseAt = c.Value;
                }
                const bool vector =
                    c.Path.ends_with("Stick") || c.Path.ends_with("/position") || c.Path.ends_with("/scroll");
                const bool ok =
                    vector ? input.SetControl(c.Path, c.Value) : input.SetControl(c.Path, c.Value.x);
                if (!ok) {
                    Log::Error("Script line {}: unknown control '{}'", c.Line, c.Path);
                    return false;
                }
                break;
            }
            case K::Touch: {
                auto* ts = input.Touchscreen();
                auto& touch = ts ? *ts : input.AddTouchscreen();
                Vec2 at = c.Value;
                if (!c.Text.empty()) {
                    std::string failure;
                    const auto point =
                        ScreenPointOf(_rt.GetEngine(), ProjectToScreen, c.Text.substr(1), failure);
                    if (!point) {
                        Log::Error("Script line {}: {}", c.Line, failure);
                        return false;
                    }
                    at = *point + c.Value;  // the offset, if the line gave one
                }
                if (c.Touch == ScriptCommand::TouchAction::Down)
                    touch.BeginTouch(c.TouchId, at);
                else if (c.Touch == ScriptCommand::TouchAction::Move)
                    touch.MoveTouch(c.TouchId, at);
                else
                    touch.EndTouch(c.TouchId, LastTouchPosition(touch, c.TouchId));
                break;
            }
            case K::Dump:
                if (!WriteStateDump(_rt.GetEngine(), c.Path, ProjectToScreen)) return false;
                break;
            case K::Screenshot:
                if (!Screenshot(c.Path)) return false;
                break;
            case K::SetInt:
                Settings::SetInt(c.Path, c.IntValue);
                break;
            case K::SetFloat:
                Settings::SetFloat(c.Path, c.FloatValue);
                break;
            case K::SetString:
                Settings::SetString(c.Path, c.Text);
                break;
            case K::Delete:
                Settings::DeleteKey(c.Path);
                break;
            case K::Expect: {
                const auto failure =
                    CheckState(_rt.GetEngine(), ProjectToScreen, c.Path, c.Args[0], c.Args[1], c.Text);
                if (failure) {
                    Log::Error("Script line {}: expected {} {} {} {}, but {}", c.Line, c.Path, c.Args[0],
                               c.Args[1], c.Text, *failure);
                    return false;
                }
                break;
            }
            case K::Clock:
                if (WallClock* clock = WallClock::Current()) clock->Advance(c.Seconds);
                break;
            case K::Game: {
                const ScriptCommandDef* def = ScriptCommands::Find(c.Path);
                if (!def || !def->Run || !def->Run(c.Args, c.Numbers)) {
                    Log::Error("Script line {}: '{}' could not be carried out", c.Line, c.Path);
                    return false;
                }
                break;
            }
        }
        return true;
    }

    static Vec2 LastTouchPosition(input::Touchscreen& ts, int id) {
        for (auto& t : ts.Touches())
            if (t.TouchId == id) return t.Position;
        return {0, 0};
    }

    Runtime& _rt;
    const Options& _opt;
    Presenter* _presenter;
    std::function<bool()> _frame;
    std::uint64_t _frames = 0;
    bool _quit = false;
    // Where the script last put the pointer, once it has moved it.
    std::optional<Vec2> _mouseAt;
};

bool NeedsPicture(const Options& opt, const std::vector<ScriptCommand>& commands) {
    if (!opt.Screenshot.empty()) return true;
    return std::any_of(commands.begin(), commands.end(),
                       [](const ScriptCommand& c) { return c.Kind == ScriptCommandKind::Screenshot; });
}

bool CheckNumbers(Options& opt) {
    auto bad = [](std::string_view option, const std::string& text, std::string_view want) {
        std::cerr << option << ": '" << text << "' is not " << want << "\n";
        return false;
    };
    if (!opt.SeedText.empty()) {
        opt.Seed = ParseWhole<std::uint64_t>(opt.SeedText, 0, std::numeric_limits<std::uint64_t>::max());
        if (!opt.Seed) return bad("--seed", opt.SeedText, "a whole number from 0 to 18446744073709551615");
    }
    if (!opt.FramesText.empty()) {
        opt.Frames = ParseWhole<int>(opt.FramesText, 0, MaxFrames);
        if (!opt.Frames)
            return bad("--frames", opt.FramesText, fmt::format("a whole number from 0 to {}", MaxFrames));
    }
    if (!opt.SecondsText.empty()) {
        opt.Seconds = ParseReal(opt.SecondsText, 0, MaxSeconds);
        if (!opt.Seconds)
            return bad("--seconds", opt.SecondsText, fmt::format("a number from 0 to {}", MaxSeconds));
    }
    return true;
}

// Only a regular file of sensible size: a device or a pipe could be read forever.
bool ReadScript(const std::string& path, std::string& text) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        std::cerr << "Script error: " << path << " is not a file" << (ec ? " (" + ec.message() + ")" : "")
                  << "\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.resize(MaxScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        std::cerr << "Script error: " << path << " could not be read\n";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxScriptBytes) {
        std::cerr << "Script error: " << path << " is larger than " << MaxScriptBytes << " bytes\n";
        return false;
    }
    return true;
}

// The command line into `opt`; an exit code when the run must not start (help, a bad option).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt) {
    CLI::App cli{"Tunnelkin"};
    cli.add_flag("--headless", opt.Headless, "Run without a window: fixed frame time, scripted input");
    cli.add_option("--scene", opt.Scene, "Start in this scene instead of the boot scene");
    auto* dataDir =
        cli.add_option("--data-dir", opt.DataDir, "Persistent data folder (settings, caches, recordings)");
    cli.add_option("--seed", opt.SeedText, "Seed of the random generator, for reproducible runs (0 or more)");
    cli.add_option("--script", opt.Script, "QA script to run");
    auto* frames =
        cli.add_option("--frames", opt.FramesText, fmt::format("Stop after N frames (0 to {})", MaxFrames));
    cli.add_option("--seconds", opt.SecondsText,
                   fmt::format("Stop after S seconds of game time (0 to {})", MaxSeconds))
        ->excludes(frames);
    cli.add_option("--dump", opt.Dump, "Write the state as JSON at the end");
    cli.add_option("--screenshot", opt.Screenshot, "Write a PNG of the last frame");
    cli.add_option("--width", opt.Width, "Window width")->check(CLI::Range(64, 8192));
    cli.add_option("--height", opt.Height, "Window height")->check(CLI::Range(64, 8192));
    cli.add_option("--balance-host", opt.BalanceHost,
                   "Balance server as scheme://host[:port] (https; http only on this machine)")
        ->check([](const std::string& url) { return net::CheckUrl(url).value_or(std::string()); });
    cli.add_option("--balance-doc", opt.BalanceDoc, "Document id of the balance spreadsheet");
    cli.add_option("--lang", opt.Lang, "Language of the texts for this run (en or ru)")
        ->check(CLI::IsMember({"en", "ru"}));
    cli.add_option("--analytics-url", opt.AnalyticsUrl,
                   "Analytics collector as scheme://host[:port] (https; http only on this machine)")
        ->check([](const std::string& url) { return net::CheckUrl(url).value_or(std::string()); });
    cli.add_option("--analytics-key", opt.AnalyticsKey, "API key sent to the analytics collector");
    cli.add_flag("--no-ads", opt.NoAds, "No adverts this run: rewarded offers grant at once");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the message naming the option; its own codes (105, 109, ...) are not the
        // one the README promises for a bad command line.
        return cli.exit(e) == 0 ? 0 : BadCommandLine;
    }
    if (!CheckNumbers(opt)) return BadCommandLine;
    if (dataDir->count() > 0 && opt.DataDir.empty()) {
        // An empty folder name would quietly mean the player's own data folder.
        std::cerr << "--data-dir: the folder name is empty\n";
        return BadCommandLine;
    }
    return std::nullopt;
}

// False (with the reason printed) when the script cannot be read or parsed.
bool LoadScript(const Options& opt, std::vector<ScriptCommand>& commands) {
    if (opt.Script.empty()) return true;
    std::string text;
    if (!ReadScript(opt.Script, text)) return false;
    auto parsed = ParseScript(text, opt.Script);
    if (!parsed.Error.empty()) {
        std::cerr << "Script error: " << parsed.Error << "\n";
        return false;
    }
    commands = std::move(parsed.Commands);
    return true;
}

RuntimeDef MakeRuntimeDef(const Options& opt) {
    RuntimeDef def;
    def.SettingsFile = Settings::DefaultFile();
    def.Seed = opt.Seed;
    // Headless runs (QA scripts, CI) never open the sound device; they still log what played.
    def.Audio.Driver = opt.Headless ? AudioDef::Driver::Silent : AudioDef::Driver::Device;
    return def;
}

// Loads the first scene; an exit code when the run cannot go on.
std::optional<int> StartRuntime(Runtime& runtime, const Options& opt) {
    if (runtime.DataFolderInUse()) {
        std::cerr << "The data folder " << Folders::PersistentDataPath().string()
                  << " is in use by another running game; close it or choose another --data-dir\n";
        return 3;
    }
    if (!opt.BalanceHost.empty()) runtime.SetOption("balance-host", opt.BalanceHost);
    if (!opt.BalanceDoc.empty()) runtime.SetOption("balance-doc", opt.BalanceDoc);
    if (!opt.AnalyticsUrl.empty()) runtime.SetOption("analytics-url", opt.AnalyticsUrl);
    if (!opt.AnalyticsKey.empty()) runtime.SetOption("analytics-key", opt.AnalyticsKey);
    if (opt.NoAds) runtime.SetOption("no-ads", "1");
    if (!opt.Lang.empty()) runtime.SetOption(Localization::LanguageOption, opt.Lang);
    Localization& texts = runtime.Get<Localization>();
    texts.ReadShipped();
    texts.ChooseLanguage(opt.Lang);

    const std::string start = opt.Scene.empty() ? BootScene : opt.Scene;
    if (!runtime.GetEngine().LoadSceneNow(start)) {
        std::cerr << "Unknown scene '" << start << "'\n";
        return 2;
    }
    Label::SetDefaultMetrics(&UiFont());
    SetScreenSize(Vec2(opt.Width, opt.Height));
    return std::nullopt;
}

// Headless runs draw only to take pictures, offscreen; windowed runs open the window.
std::unique_ptr<Presenter> OpenPresenter(Runtime& runtime, const Options& opt,
                                         const std::vector<ScriptCommand>& commands) {
    std::unique_ptr<Presenter> presenter;
    if (!opt.Headless || NeedsPicture(opt, commands)) {
        WindowDef wd;
        wd.Width = opt.Width;
        wd.Height = opt.Height;
        presenter = Presenter::Create(runtime, wd, opt.Headless);
        if (!presenter && !opt.Headless) Log::Warning("Running without a window");
        if (presenter && opt.Headless) presenter->SetDrawOnDemand(true);
    }
    return presenter;
}

// The window's events into the game, between frames; does nothing without a window.
class WindowPump {
public:
    WindowPump(Runtime& runtime, Presenter* presenter)
        : _presenter(presenter), _system(runtime.Input()), _input(runtime.Input()) {}

    void Pump() {
        if (!_presenter) return;
        Window& window = _presenter->GetWindow();
        window.PollEvents([&](const WindowEvent& e) { Handle(window, e); });
        SetScreenSize(_presenter->Size());
        _presenter->SetPaused(window.IsMinimised());
    }
    void Present() {
        if (!_presenter) return;
        _presenter->GetWindow().SetCursor(
            _system.GetCursorShape() == input::CursorShape::Hand ? WindowCursor::Hand : WindowCursor::Arrow);
        _presenter->Present();
    }

    bool Quit() const { return _quit; }
    bool Focused() const { return _focused; }
    // Whether the player or the window did anything since the last call.
    bool TakeActivity() { return std::exchange(_activity, false); }

private:
    void Handle(Window& window, const WindowEvent& e) {
        if (e.Type == WindowEventType::Quit) _quit = true;
        if (e.Type == WindowEventType::FocusLost) {
            _focused = false;
        } else {
            _focused = _focused || e.Type == WindowEventType::FocusGained;
            _activity = true;
        }
        if (e.Type == WindowEventType::KeyDown && !e.Repeat && e.Key == "f11") window.ToggleFullscreen();
        if (e.Type == WindowEventType::KeyDown && !e.Repeat && e.Key == "f1") _presenter->Overlay().Toggle();
        // Clicks and keys meant for the debug panel do not reach the game.
        const bool mouse = e.Type == WindowEventType::MouseMove ||
                           e.Type == WindowEventType::MouseButtonDown ||
                           e.Type == WindowEventType::MouseWheel;
        const bool key = e.Type == WindowEventType::KeyDown;
        if ((mouse && _presenter->Overlay().WantsMouse()) || (key && _presenter->Overlay().WantsKeyboard()))
            return;
        _input.Handle(e, _presenter->Size());
    }

    Presenter* _presenter;
    input::InputSystem& _system;
    WindowInput _input;
    bool _quit = false;
    bool _activity = false;
    bool _focused = true;
};

FramePacer MakePacer(Presenter* presenter, const IdleRendering& idle) {
    FramePacer pacer;
    if (!presenter) return pacer;
    const Window& window = presenter->GetWindow();
    pacer.SetRate(
        FramePacer::ChooseRate(Settings::GetInt(FramePacer::RateSettingKey, 0), window.RefreshRate()));
    Log::Info("Frames capped at {} per second (vsync {})", pacer.Rate(), window.VsyncActive() ? "on" : "off");
    if (idle.IdleRate() > 0)
        Log::Info("After {} s without input, {} frames a second are drawn", idle.IdleAfter(),
                  idle.IdleRate());
    return pacer;
}

// A player's run: real frame times until the window closes.
int RunPlayer(Runtime& runtime, Presenter* presenter, WindowPump& pump) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    IdleRendering idle = IdleRendering::FromSettings();
    FramePacer pacer = MakePacer(presenter, idle);
    bool wasIdle = false;
    AppShell& shell = runtime.Get<AppShell>();
    std::uint64_t appliedSettings = shell.SettingsRevision();
    while (!pump.Quit() && !shell.QuitRequested()) {
        if (shell.SettingsRevision() != appliedSettings) {
            appliedSettings = shell.SettingsRevision();
            pacer = MakePacer(presenter, idle);
        }
        pump.Pump();
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        const double seconds = std::chrono::duration<double>(now - started).count();
        // A held key writes nothing, so it is asked for; the game keeps ticking at full rate
        // either way, only the drawing slows.
        if (pump.TakeActivity() || runtime.Input().AnyHeld()) idle.NoteActivity(seconds);
        idle.SetFocused(pump.Focused());
        if (idle.Idle(seconds) != wasIdle) {
            wasIdle = !wasIdle;
            Log::Debug("{}", wasIdle ? "Idle: drawing fewer frames" : "Playing: drawing every frame");
        }
        const bool draw = presenter && !presenter->GetWindow().IsMinimised() && idle.ShouldDraw(seconds);
        if (presenter) presenter->SetPaused(!draw);
        runtime.Tick(dt);
        if (presenter) presenter->FinishFrame();
        // An undrawn back buffer is never shown: the window keeps the last drawn frame.
        if (draw) pump.Present();
        if (presenter && presenter->GetWindow().IsMinimised()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pacer.Reset();
        } else {
            pacer.Wait();
        }
    }
    return StoreHeldEverything() ? 0 : 1;
}

// Pictures are read back from the frame just drawn, so a frame is presented only when the next
// one starts. Headless runs draw only their pictures and present nothing.
int RunScripted(Runtime& runtime, const Options& opt, Presenter* presenter, WindowPump& pump,
                const std::vector<ScriptCommand>& commands) {
    bool drawn = false;
    ScriptedRun run(runtime, opt, presenter, [&] {
        if (drawn && !opt.Headless) pump.Present();
        pump.Pump();
        // A frame never starts with a download half done, so the same script and seed give the
        // same run on a fast machine and on a slow one.
        runtime.Web().WaitForRequests();
        runtime.Tick(HeadlessFrameTime);
        if (presenter) presenter->FinishFrame();
        drawn = true;
        return !pump.Quit() && !runtime.Get<AppShell>().QuitRequested();
    });
    return run.Run(commands, !opt.Script.empty());
}

}  // namespace

int RunApp(int argc, char** argv) {
    Options opt;
    if (auto exit = ParseCommandLine(argc, argv, opt)) return *exit;

    if (!opt.DataDir.empty()) Folders::SetPersistentDataPath(opt.DataDir);
    TextResources::SetRoot((Folders::ReadOnlyDataPath() / "resources").string());

    std::vector<ScriptCommand> commands;
    if (!LoadScript(opt, commands)) return BadCommandLine;

    Runtime runtime(MakeRuntimeDef(opt));
    if (auto exit = StartRuntime(runtime, opt)) return *exit;

    std::unique_ptr<Presenter> presenter = OpenPresenter(runtime, opt, commands);
    WindowPump pump(runtime, presenter.get());
    const bool scripted = opt.Headless || !opt.Script.empty() || opt.Frames || opt.Seconds;
    if (!scripted) return RunPlayer(runtime, presenter.get(), pump);
    return RunScripted(runtime, opt, presenter.get(), pump, commands);
}

}  // namespace platform
