/*
 * Feeds short script texts to ParseScript and compares the commands and the error text it returns.
 * A result carries both at once: the commands of the good lines before a bad one stay in Commands,
 * while Error holds the file name, the line, the reason and the quoted line. Tests therefore
 * assert the command count before they index into the list. Game commands enter through
 * ScriptCommands::Register, which is not tied to one ParseScript call, and no test takes a
 * registration back, so the names used for "unknown command" checks must differ from the
 * registered ones.
 */
#include <gtest/gtest.h>

#include "platform/app/Script.h"

using platform::ParseScript;
using platform::ScriptCommand;
using platform::ScriptCommands;
using K = platform::ScriptCommandKind;

TEST(Script, ParsesEveryCommandKind) {
    const std::string text =
        "# a QA script\n"
        "wait 30f\n"
        "wait 1.5s   # trailing comment\n"
        "key w down\n"
        "mouse move 10 20\n"
        "mouse right up\n"
        "scroll -120\n"
        "pad leftStick 0 1\n"
        "pad buttonSouth down\n"
        "touch 3 down 100 200\n"
        "touch 3 move 110 205\n"
        "touch 3 up\n"
        "dump out/state.json\n"
        "screenshot shot.png\n"
        "set Name string hello # world  \n"
        "set PetSysV int 1\n"
        "set c_0 float 2.5\n"
        "delete TUTORIAL COMPLETE\n";
    auto r = ParseScript(text, "qa.txt");
    // "delete" takes exactly one key; a key with a space outside quotes is rejected with its line.
    EXPECT_EQ(r.Error,
              "qa.txt:18: expected 'delete KEY' (a KEY with spaces in quotes): 'delete TUTORIAL COMPLETE'");
    ASSERT_EQ(r.Commands.size(), 16u);
    EXPECT_EQ(r.Commands[0].Kind, K::WaitFrames);
    EXPECT_EQ(r.Commands[0].Frames, 30);
    // Line numbers start at 1 and count comment lines, so the first command reports 2.
    EXPECT_EQ(r.Commands[0].Line, 2);
    EXPECT_FLOAT_EQ(r.Commands[1].Seconds, 1.5f);
    EXPECT_EQ(r.Commands[2].Path, "<Keyboard>/w");
    // A button state travels in Value.x: 1 for down here, 0 for the "mouse right up" below.
    EXPECT_EQ(r.Commands[2].Value.x, 1);
    EXPECT_EQ(r.Commands[3].Path, "<Mouse>/position");
    EXPECT_EQ(r.Commands[3].Value, platform::Vec2(10, 20));
    EXPECT_EQ(r.Commands[4].Path, "<Mouse>/rightButton");
    EXPECT_EQ(r.Commands[4].Value.x, 0);
    EXPECT_EQ(r.Commands[5].Path, "<Mouse>/scroll");
    // A scroll has a single number, and it lands in y, not x.
    EXPECT_EQ(r.Commands[5].Value.y, -120);
    EXPECT_EQ(r.Commands[6].Path, "<Gamepad>/leftStick");
    EXPECT_EQ(r.Commands[7].Path, "<Gamepad>/buttonSouth");
    EXPECT_EQ(r.Commands[8].Kind, K::Touch);
    EXPECT_EQ(r.Commands[8].TouchId, 3);
    // Commands[10] is "touch 3 up", which carries an id but no position.
    EXPECT_EQ(r.Commands[10].Touch, ScriptCommand::TouchAction::Up);
    EXPECT_EQ(r.Commands[11].Path, "out/state.json");
    EXPECT_EQ(r.Commands[12].Kind, K::Screenshot);
    // The rest of the line is the value, comment signs and spaces included.
    EXPECT_EQ(r.Commands[13].Text, "hello # world  ");
    EXPECT_EQ(r.Commands[14].IntValue, 1);
    EXPECT_FLOAT_EQ(r.Commands[15].FloatValue, 2.5f);
}

TEST(Script, QuotedKeysHoldSpaces) {
    using K = platform::ScriptCommandKind;
    auto r = ParseScript(
        "set \"TUTORIAL COMPLETE\" int 1\n"
        "set \"Shop Name\" string  two  words # kept\n"
        "delete \"TUTORIAL COMPLETE\"  # a comment\n"
        "delete plain\n",
        "q.txt");
    ASSERT_TRUE(r.Error.empty()) << r.Error;
    ASSERT_EQ(r.Commands.size(), 4u);
    EXPECT_EQ(r.Commands[0].Kind, K::SetInt);
    EXPECT_EQ(r.Commands[0].Path, "TUTORIAL COMPLETE");
    EXPECT_EQ(r.Commands[0].IntValue, 1);
    EXPECT_EQ(r.Commands[1].Path, "Shop Name");
    // One space after "string" separates the type from the value. The script has two there, so the
    // second belongs to the value, as does the '#' that would open a comment after a delete.
    EXPECT_EQ(r.Commands[1].Text, " two  words # kept");
    EXPECT_EQ(r.Commands[2].Kind, K::Delete);
    EXPECT_EQ(r.Commands[2].Path, "TUTORIAL COMPLETE");
    EXPECT_EQ(r.Commands[3].Path, "plain");

    // In order: a quote that is not closed, an empty key, no space after the closing quote, and a
    // second word after the key. The check asks just for some error, so its wording may change
    // freely.
    for (const char* bad :
         {"set \"open int 1\n", "set \"\" int 1\n", "set \"a\"int 1\n", "delete \"a b\" c\n"})
        EXPECT_FALSE(ParseScript(bad, "q.txt").Error.empty()) << bad;
}

TEST(Script, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump\n", "s.txt:1: unknown command 'jump': 'jump'"},
        {"wait 10\n", "s.txt:1: expected 'wait <N>f' or 'wait <S>s': 'wait 10'"},
        {"wait xf\n", "s.txt:1: bad frame count (a whole number from 0 to 10000000): 'wait xf'"},
        {"\n\nkey w sideways\n", "s.txt:3: expected 'key <name> down|up': 'key w sideways'"},
        {"mouse move 1\n",
         "s.txt:1: expected 'mouse move X Y' or 'mouse left|right|middle down|up': 'mouse move 1'"},
        {"touch a down 1 2\n",
         "s.txt:1: expected 'touch ID down|move X Y' or 'touch ID up': 'touch a down 1 2'"},
        {"set k int 1.5\n", "s.txt:1: bad int value: 'set k int 1.5'"},
        {"set k bool 1\n", "s.txt:1: expected a type of int, float or string: 'set k bool 1'"},
        {"pad leftStick 0\n",
         "s.txt:1: expected 'pad leftStick|rightStick X Y' or 'pad <button> down|up': 'pad leftStick 0'"},
    };
    for (const auto& c : cases) {
        auto r = ParseScript(c.text, "s.txt");
        EXPECT_EQ(r.Error, c.error) << c.text;
    }
}

// A touch aimed at a path lands on that element's or object's point, or pixels away from it.
TEST(Script, TouchesAimAtAPathWithAnOptionalOffset) {
    // For a refused line, action, path and offset are fillers that are not compared. The error
    // field leaves out the closing ": 'line'" part, which the loop appends.
    struct Case {
        const char* line;
        ScriptCommand::TouchAction action;
        const char* path;
        platform::Vec2 offset;
        const char* error;
    };
    using A = ScriptCommand::TouchAction;
    const Case cases[] = {
        {"touch 1 down @Hud/JumpButton", A::Down, "@Hud/JumpButton", {0, 0}, ""},
        {"touch 2 move @Digable:pebble#2", A::Move, "@Digable:pebble#2", {0, 0}, ""},
        {"touch 1 move @Hud/MoveStick/Knob 0 120", A::Move, "@Hud/MoveStick/Knob", {0, 120}, ""},
        {"touch 1 down @Hud/MoveStick/Knob -40.5 -3", A::Down, "@Hud/MoveStick/Knob", {-40.5f, -3}, ""},
        {"touch 1 move @Hud/MoveStick/Knob 0",
         A::Down,
         "",
         {0, 0},
         "s.txt:1: expected 'touch ID down|move X Y', 'touch ID down|move @PATH [DX DY]' or 'touch ID up'"},
        {"touch 1 move @Hud/MoveStick/Knob 0 x", A::Down, "", {0, 0}, "s.txt:1: bad offset"},
        {"touch 1 move @Hud/MoveStick/Knob 0 2000000", A::Down, "", {0, 0}, "s.txt:1: bad offset"},
        {"touch 1 up @Hud/JumpButton",
         A::Down,
         "",
         {0, 0},
         "s.txt:1: expected 'touch ID down|move X Y', 'touch ID down|move @PATH [DX DY]' or 'touch ID up'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto r = ParseScript(std::string(c.line) + "\n", "s.txt");
        // An empty error string marks a line that must parse.
        if (*c.error) {
            EXPECT_EQ(r.Error, std::string(c.error) + ": '" + c.line + "'");
            continue;
        }
        ASSERT_TRUE(r.Error.empty()) << r.Error;
        ASSERT_EQ(r.Commands.size(), 1u);
        EXPECT_EQ(r.Commands[0].Kind, K::Touch);
        EXPECT_EQ(r.Commands[0].Touch, c.action);
        // The aimed path, '@' included, is expected in Text, and the offset in Value, where a
        // plain touch has its position. With no offset written, Value must be {0, 0}.
        EXPECT_EQ(r.Commands[0].Text, c.path);
        EXPECT_EQ(r.Commands[0].Value, c.offset);
    }
}

// The game adds commands of its own; each takes a fixed count of numbers.
TEST(Script, RegisteredCommandsTakeTheirNumbers) {
    // The two counts are words, then numbers: "nudge" takes 0 words and 2 numbers. Registration
    // has to come before the parse, since an unregistered name is an unknown command.
    ScriptCommands::Register(
        {"nudge", 0, 2, [](std::span<const std::string>, std::span<const float>) { return true; }});
    auto r = ParseScript("nudge 1 -2.5\n", "s.txt");
    ASSERT_TRUE(r.Error.empty()) << r.Error;
    ASSERT_EQ(r.Commands.size(), 1u);
    EXPECT_EQ(r.Commands[0].Kind, platform::ScriptCommandKind::Game);
    EXPECT_EQ(r.Commands[0].Path, "nudge");
    EXPECT_EQ(r.Commands[0].Numbers, (std::vector<float>{1, -2.5f}));

    // The count is wrong here, so the usage message appears, without a word count because that is
    // 0. "nudge 1 x" below has the right count and fails on the 'x' itself.
    EXPECT_EQ(ParseScript("nudge 1\n", "s.txt").Error, "s.txt:1: expected 'nudge' and 2 numbers: 'nudge 1'");
    EXPECT_EQ(ParseScript("nudge 1 x\n", "s.txt").Error, "s.txt:1: 'x' is not a number: 'nudge 1 x'");
    EXPECT_EQ(ParseScript("shove 1\n", "s.txt").Error, "s.txt:1: unknown command 'shove': 'shove 1'");
}

TEST(Script, CommentsAndBlankLinesAreSkipped) {
    auto r = ParseScript("\n   \n# only a comment\n  # indented comment\nwait 1f # why\n", "s.txt");
    EXPECT_TRUE(r.Error.empty()) << r.Error;
    ASSERT_EQ(r.Commands.size(), 1u);
    EXPECT_EQ(r.Commands[0].Line, 5);
}

// Every number is checked as it is read: nan, inf, negatives and values out of range stop the script
// at their line instead of hanging the run or reaching a float-to-integer conversion.
TEST(Script, NumbersOutsideTheirRangeAreRejectedWithTheirLine) {
    // Some entries sit just past a limit: 2147483648 is one more than a 32-bit signed int holds,
    // and 1e39 exceeds the largest finite float, about 3.4e38.
    const char* bad[] = {
        "wait infs",
        "wait nans",
        "wait -1s",
        "wait 1e300s",
        "wait -inf s",
        "wait 2000000s",
        "wait -5f",
        "wait 99999999999f",
        "wait 1.5f",
        "wait 0x10f",
        "mouse move nan 1",
        "mouse move 1 inf",
        "mouse move 1e30 0",
        "scroll -inf",
        "scroll nan",
        "pad leftStick 2 0",
        "pad rightStick 0 -nan",
        "touch -1 down 1 1",
        "touch 1 down inf 0",
        "touch 99999999999 up",
        "set k float nan",
        "set k float inf",
        "set k float 1e39",
        "set k int 2147483648",
    };
    for (const char* line : bad) {
        auto r = ParseScript(std::string("wait 1f\n") + line + "\n", "s.txt");
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the reason open.
        EXPECT_EQ(r.Error.rfind("s.txt:2: ", 0), 0u) << line << " -> " << r.Error;
        EXPECT_EQ(r.Commands.size(), 1u) << line;
    }
    // The range ends themselves are accepted: 0 and 1000000 seconds, and -1 and 1 on a stick.
    // -3.4e38 is still a finite float.
    auto ok =
        ParseScript("wait 0s\nwait 0f\nwait 1000000s\npad leftStick -1 1\nset k float -3.4e38\n", "s.txt");
    EXPECT_TRUE(ok.Error.empty()) << ok.Error;
    EXPECT_EQ(ok.Commands.size(), 5u);
}

// A path may hold '#': only one at the start of a line or after white space opens a comment.
TEST(Script, HashInsideAWordIsPartOfIt) {
    auto r = ParseScript("dump runs/state#2.json\nscreenshot shot#1.png # the first\nkey w down#\n", "s.txt");
    ASSERT_EQ(r.Commands.size(), 2u) << r.Error;
    EXPECT_EQ(r.Commands[0].Path, "runs/state#2.json");
    EXPECT_EQ(r.Commands[1].Path, "shot#1.png");
    EXPECT_EQ(r.Error, "s.txt:3: expected 'key <name> down|up': 'key w down#'");
}

TEST(Script, GameCommandsParseTheirWordsAndBuiltInsStayBuiltIn) {
    auto run = [](std::span<const std::string>, std::span<const float>) { return true; };
    platform::ScriptCommands::Register({"spawnthing", 1, 1, run});
    // Registers a name the parser already has, with no words or numbers. "wait 2f" must still come
    // out as WaitFrames, so the built-in meaning wins.
    platform::ScriptCommands::Register({"wait", 0, 0, run});
    auto r = ParseScript("spawnthing coins 100 # at the character\nwait 2f\n", "s.txt");
    ASSERT_EQ(r.Commands.size(), 2u) << r.Error;
    EXPECT_EQ(r.Commands[0].Kind, platform::ScriptCommandKind::Game);
    EXPECT_EQ(r.Commands[0].Path, "spawnthing");
    // Leading words go to Args and the numbers after them to Numbers. The trailing comment is
    // dropped before counting, or its words would break the fixed counts.
    EXPECT_EQ(r.Commands[0].Args, (std::vector<std::string>{"coins"}));
    EXPECT_EQ(r.Commands[0].Numbers, (std::vector<float>{100}));
    EXPECT_EQ(r.Commands[1].Kind, platform::ScriptCommandKind::WaitFrames);
    EXPECT_EQ(ParseScript("spawnthing\n", "s.txt").Error,
              "s.txt:1: expected 'spawnthing', 1 words and 1 numbers: 'spawnthing'");
    EXPECT_EQ(ParseScript("other 1\n", "s.txt").Error, "s.txt:1: unknown command 'other': 'other 1'");
}
