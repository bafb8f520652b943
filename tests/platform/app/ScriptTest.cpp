#include <gtest/gtest.h>

#include "platform/app/Script.h"

using platform::ParseScript;
using platform::ScriptCommand;
using platform::ScriptCommands;
using K = ScriptCommand::Kind;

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
    // "delete" takes exactly one key word; a key with a space is rejected with its line.
    EXPECT_EQ(r.error, "qa.txt:18: expected 'delete KEY': 'delete TUTORIAL COMPLETE'");
    ASSERT_EQ(r.commands.size(), 16u);
    EXPECT_EQ(r.commands[0].kind, K::WaitFrames);
    EXPECT_EQ(r.commands[0].frames, 30);
    EXPECT_EQ(r.commands[0].line, 2);
    EXPECT_FLOAT_EQ(r.commands[1].seconds, 1.5f);
    EXPECT_EQ(r.commands[2].path, "<Keyboard>/w");
    EXPECT_EQ(r.commands[2].value.x, 1);
    EXPECT_EQ(r.commands[3].path, "<Mouse>/position");
    EXPECT_EQ(r.commands[3].value, platform::Vec2(10, 20));
    EXPECT_EQ(r.commands[4].path, "<Mouse>/rightButton");
    EXPECT_EQ(r.commands[4].value.x, 0);
    EXPECT_EQ(r.commands[5].path, "<Mouse>/scroll");
    EXPECT_EQ(r.commands[5].value.y, -120);
    EXPECT_EQ(r.commands[6].path, "<Gamepad>/leftStick");
    EXPECT_EQ(r.commands[7].path, "<Gamepad>/buttonSouth");
    EXPECT_EQ(r.commands[8].kind, K::Touch);
    EXPECT_EQ(r.commands[8].touchId, 3);
    EXPECT_EQ(r.commands[10].touch, ScriptCommand::TouchAction::Up);
    EXPECT_EQ(r.commands[11].path, "out/state.json");
    EXPECT_EQ(r.commands[12].kind, K::Screenshot);
    // The rest of the line is the value, comment signs and spaces included.
    EXPECT_EQ(r.commands[13].text, "hello # world  ");
    EXPECT_EQ(r.commands[14].intValue, 1);
    EXPECT_FLOAT_EQ(r.commands[15].floatValue, 2.5f);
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
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

// The game adds commands of its own; each takes a fixed count of numbers.
TEST(Script, RegisteredCommandsTakeTheirNumbers) {
    ScriptCommands::Register({"nudge", 0, 2, [](std::span<const std::string>, std::span<const float>) { return true; }});
    auto r = ParseScript("nudge 1 -2.5\n", "s.txt");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::Game);
    EXPECT_EQ(r.commands[0].path, "nudge");
    EXPECT_EQ(r.commands[0].numbers, (std::vector<float>{1, -2.5f}));

    EXPECT_EQ(ParseScript("nudge 1\n", "s.txt").error, "s.txt:1: expected 'nudge' and 2 numbers: 'nudge 1'");
    EXPECT_EQ(ParseScript("nudge 1 x\n", "s.txt").error, "s.txt:1: 'x' is not a number: 'nudge 1 x'");
    EXPECT_EQ(ParseScript("shove 1\n", "s.txt").error, "s.txt:1: unknown command 'shove': 'shove 1'");
}

TEST(Script, CommentsAndBlankLinesAreSkipped) {
    auto r = ParseScript("\n   \n# only a comment\n  # indented comment\nwait 1f # why\n", "s.txt");
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].line, 5);
}

// Every number is checked as it is read: nan, inf, negatives and values out of range stop the script
// at their line instead of hanging the run or reaching a float-to-integer conversion.
TEST(Script, NumbersOutsideTheirRangeAreRejectedWithTheirLine) {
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
        EXPECT_EQ(r.error.rfind("s.txt:2: ", 0), 0u) << line << " -> " << r.error;
        EXPECT_EQ(r.commands.size(), 1u) << line;
    }
    auto ok =
        ParseScript("wait 0s\nwait 0f\nwait 1000000s\npad leftStick -1 1\nset k float -3.4e38\n", "s.txt");
    EXPECT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.commands.size(), 5u);
}

// A path may hold '#': only one at the start of a line or after white space opens a comment.
TEST(Script, HashInsideAWordIsPartOfIt) {
    auto r = ParseScript("dump runs/state#2.json\nscreenshot shot#1.png # the first\nkey w down#\n", "s.txt");
    ASSERT_EQ(r.commands.size(), 2u) << r.error;
    EXPECT_EQ(r.commands[0].path, "runs/state#2.json");
    EXPECT_EQ(r.commands[1].path, "shot#1.png");
    EXPECT_EQ(r.error, "s.txt:3: expected 'key <name> down|up': 'key w down#'");
}

TEST(Script, GameCommandsParseTheirWordsAndBuiltInsStayBuiltIn) {
    auto run = [](std::span<const std::string>, std::span<const float>) { return true; };
    platform::ScriptCommands::Register({"spawnthing", 1, 1, run});
    platform::ScriptCommands::Register({"wait", 0, 0, run});
    auto r = ParseScript("spawnthing coins 100 # at the character\nwait 2f\n", "s.txt");
    ASSERT_EQ(r.commands.size(), 2u) << r.error;
    EXPECT_EQ(r.commands[0].kind, platform::ScriptCommand::Kind::Game);
    EXPECT_EQ(r.commands[0].path, "spawnthing");
    EXPECT_EQ(r.commands[0].args, (std::vector<std::string>{"coins"}));
    EXPECT_EQ(r.commands[0].numbers, (std::vector<float>{100}));
    EXPECT_EQ(r.commands[1].kind, platform::ScriptCommand::Kind::WaitFrames);
    EXPECT_EQ(ParseScript("spawnthing\n", "s.txt").error,
              "s.txt:1: expected 'spawnthing', 1 words and 1 numbers: 'spawnthing'");
    EXPECT_EQ(ParseScript("other 1\n", "s.txt").error, "s.txt:1: unknown command 'other': 'other 1'");
}
