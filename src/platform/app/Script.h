#pragma once
// QA scripts for headless runs: one command per line, '#' starts a comment.
//
//   wait 30f | wait 1.5s                 advance frames or seconds of game time
//   key <name> down|up                   keyboard keys by control name (w, space, leftCtrl, ...)
//   mouse move X Y | mouse left|right|middle down|up | scroll DY
//   pad leftStick X Y | pad rightStick X Y | pad <button> down|up
//   touch ID down X Y | touch ID move X Y | touch ID up
//   dump FILE | screenshot FILE
//   set KEY int|float|string VALUE       the rest of the line is the value
//   delete KEY
//   <verb> ARGS...                       a command the game registered (ScriptCommands)
//
// Screen positions are pixels with the origin at the bottom left.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct ScriptCommand {
    enum class Kind {
        WaitFrames,
        WaitSeconds,
        Control,
        Touch,
        Dump,
        Screenshot,
        SetInt,
        SetFloat,
        SetString,
        Delete,
        Game
    };
    enum class TouchAction { Down, Move, Up };

    Kind kind = Kind::WaitFrames;
    int line = 0;
    int frames = 0;
    float seconds = 0;
    std::string path;  // control path, file or settings key
    Vec2 value{0, 0};
    int touchId = 0;
    TouchAction touch = TouchAction::Down;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
    std::vector<std::string> args;  // Game: the words after the verb (the verb is in `path`)
};

// Commands the game adds to scripts (debug drops and the like), registered before scripts are
// parsed. The handler gets the words after the verb and returns an empty text when it ran, or
// what went wrong, which stops the run like a malformed line.
class ScriptCommands {
public:
    using Handler = std::function<std::string(const std::vector<std::string>& args)>;
    // A verb of the built-in commands cannot be taken; registering a verb again replaces it.
    static void Register(std::string verb, Handler handler);
    static const Handler* Find(std::string_view verb);
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the whole script parsed
};

// Parses a whole script; stops at the first bad line with a message naming file and line.
ScriptParseResult ParseScript(const std::string& text, const std::string& fileName);

}  // namespace platform
