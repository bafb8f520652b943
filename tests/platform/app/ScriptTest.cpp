#include <gtest/gtest.h>

#include "platform/app/Script.h"

using platform::ParseScript;
using platform::ScriptCommand;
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
        {"wait xf\n", "s.txt:1: bad frame count: 'wait xf'"},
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

TEST(Script, CommentsAndBlankLinesAreSkipped) {
    auto r = ParseScript("\n   \n# only a comment\n  # indented comment\nwait 1f # why\n", "s.txt");
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].line, 5);
}
