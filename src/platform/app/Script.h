#pragma once
// QA scripts for headless runs: one command per line, '#' starts a comment.
//
//   wait 30f | wait 1.5s                 advance frames or seconds of game time
//   clock +N                             move the wall clock N seconds forward (cooldowns, gifts)
//   key <name> down|up                   keyboard keys by control name (w, space, leftCtrl, ...)
//   mouse move X Y | mouse left|right|middle down|up | scroll DY
//   pad leftStick X Y | pad rightStick X Y | pad <button> down|up
//   touch ID down X Y | touch ID move X Y | touch ID up
//   dump FILE | screenshot FILE
//   set KEY int|float|string VALUE       the rest of the line is the value
//   delete KEY
//   warp X Y Z                           put the player character at a world position, at rest
//   touch ID down|move @PATH             touch the centre of a UI element, or an object's screen point
//   expect PATH FIELD OP VALUE           fail the run unless the dumped state holds: PATH an object
//                                        path of the dump, FIELD "Component.field[.key|index...]" or
//                                        one of the object's own entries ("position.1", "active"),
//                                        OP one of == != < <= > >=, VALUE a number, true/false or text;
//                                        a word in double quotes may hold spaces ("Main Camera")
//
// Screen positions are pixels with the origin at the bottom left. Commands that act on game
// objects (warp) are the game's: it registers them with ScriptCommands before scripts are read.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class ScriptCommandKind {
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
    Expect,
    Clock,  // Seconds: how far the wall clock moves forward
    Game    // a registered command: path is its verb, args and numbers its arguments
};

struct ScriptCommand {
    enum class TouchAction { Down, Move, Up };

    ScriptCommandKind Kind = ScriptCommandKind::WaitFrames;
    int Line = 0;
    int Frames = 0;
    float Seconds = 0;
    std::string Path;  // control path, file or settings key
    Vec2 Value{0, 0};
    int TouchId = 0;
    TouchAction Touch = TouchAction::Down;
    int IntValue = 0;
    float FloatValue = 0;
    std::string Text;               // Expect: the value; Touch: "@PATH" when aimed at an object
    std::vector<std::string> Args;  // Game: the words before its numbers; Expect: field and operator
    std::vector<float> Numbers;
};

// A command the game contributes: its verb, how many words and then how many numbers follow it,
// and what it does. run
// returns false, after logging why, to stop the run.
struct ScriptCommandDef {
    std::string Verb;
    int Words = 0;
    int Numbers = 0;
    std::function<bool(std::span<const std::string> words, std::span<const float> numbers)> Run;
};

class ScriptCommands {
public:
    // A second registration of a verb replaces the first.
    static void Register(ScriptCommandDef def);
    static const ScriptCommandDef* Find(std::string_view verb);
};

struct ScriptParseResult {
    std::vector<ScriptCommand> Commands;
    std::string Error;  // empty when the whole script parsed
};

// Parses a whole script; stops at the first bad line with a message naming file and line.
ScriptParseResult ParseScript(const std::string& text, const std::string& fileName);

}  // namespace platform
