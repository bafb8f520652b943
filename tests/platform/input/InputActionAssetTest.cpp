/*
 * Builds input action assets from JSON text and checks both what comes out and what is logged on
 * the way. A sound definition is looked up by name, enabled and driven by key presses followed by
 * an Update. Broken ones must cost one log line and still give an asset that can be used. Each
 * test has an InputSystem of its own, declared before the asset that is built on it, so the system
 * is destroyed last.
 */
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::input {
namespace {

// A composite is followed by its parts, and only this order ties them together. "Move" has just
// two of its parts, enough for a diagonal, and "Back" leaves out its control type so that the
// default can be checked.
constexpr const char* good = R"({
  "name": "Demo",
  "maps": [
    {"name": "Player",
     "actions": [
       {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
       {"name": "Jump", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false}],
     "bindings": [
       {"action": "Move", "composite": "2DVector", "name": "WASD"},
       {"action": "Move", "part": "up", "path": "<Keyboard>/w"},
       {"action": "Move", "part": "right", "path": "<Keyboard>/d"},
       {"action": "Jump", "path": "<Keyboard>/space", "interactions": "Tap"}]},
    {"name": "Menu",
     "actions": [{"name": "Back", "type": "Button"}],
     "bindings": [{"action": "Back", "path": "<Keyboard>/escape"}]}]
})";

TEST(InputActionAssetTest, BuildsMapsActionsAndBindingsFromJson) {
    InputSystem system;
    LogCapture log;
    auto asset = InputActionAsset::FromJson(system, good);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(asset->Name(), "Demo");
    ASSERT_EQ(asset->Maps().size(), 2u);

    InputAction* move = asset->FindAction("Player/Move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->Type(), InputActionType::Value);
    EXPECT_EQ(move->ExpectedControlType(), ControlType::Vector2);
    EXPECT_TRUE(move->InitialStateCheck());
    EXPECT_EQ(asset->FindAction("back"), asset->FindAction("Menu/Back")) << "bare names and case-insensitive";
    // The definition gives no control type here, and an action of type Button falls back to
    // Button.
    EXPECT_EQ(asset->FindAction("Back")->ExpectedControlType(), ControlType::Button);

    const auto bindings = asset->FindActionMap("Player")->Bindings();
    // The composite and each of its parts count as bindings of their own: one composite, two parts
    // and the key for "Jump" make four.
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_TRUE(bindings[0].IsComposite);
    // For a composite, Path holds its kind and not a control.
    EXPECT_EQ(bindings[0].Path, "2DVector");
    EXPECT_EQ(bindings[0].Name, "WASD");
    EXPECT_TRUE(bindings[1].IsPartOfComposite);
    EXPECT_EQ(bindings[1].Part, "up");
    EXPECT_EQ(bindings[3].Action, "Jump");
    EXPECT_EQ(bindings[3].Interactions, "Tap");

    std::vector<std::string> names;
    // Iterating over the asset goes through the actions of all its maps, in the order they are
    // defined.
    for (InputAction& action : *asset) names.push_back(action.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Move", "Jump", "Back"}));

    // The order matters: the actions are enabled, the keys are set, and Update then carries the
    // key state into the actions' values.
    asset->Enable();
    system.Keyboard().SetKey("w", true);
    system.Keyboard().SetKey("d", true);
    system.Update(1);
    // Up and right together would be (1,1) with length 1.41; the composite scales it back to 1, so
    // a diagonal is no faster than a straight move.
    EXPECT_NEAR(glm::length(move->ReadValue<Vec2>()), 1.0f, 1e-6f);
    asset->Disable();
    EXPECT_FALSE(move->Enabled());
}

TEST(InputActionAssetTest, MissingActionLookupFailsWithAClearError) {
    InputSystem system;
    auto asset = InputActionAsset::FromJson(system, good);
    // Starts after the asset is built, so it catches only what the lookups log.
    LogCapture log;
    EXPECT_EQ(asset->FindAction("Player/Jmup"), nullptr);
    EXPECT_EQ(asset->FindAction("Menu/Move"), nullptr) << "a path looks in its own map only";
    // A lookup on the map itself logs under the map's name instead of the asset's.
    EXPECT_EQ(asset->FindActionMap("Player")->FindAction("Fly"), nullptr);
    EXPECT_TRUE(log.Contains("Input action asset \"Demo\": no action \"Player/Jmup\""));
    EXPECT_TRUE(log.Contains("Input action asset \"Demo\": no action \"Menu/Move\""));
    EXPECT_TRUE(log.Contains("Input action map \"Player\": no action named \"Fly\""));
}

// Each definition holds one bad element next to a good action "Ok" bound to space: the bad
// element gives exactly one error line that names it, and "Ok" still works.
struct BadCase {
    const char* name;
    const char* actions;   // extra action definitions (JSON array items, with a leading comma)
    const char* bindings;  // extra binding definitions (with a leading comma)
    const char* expected;  // text of the one error line
};

class MalformedDefinitionTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedDefinitionTest, BadElementIsLoggedOnceAndSkipped) {
    const BadCase& c = GetParam();
    // "Ok" and its binding come first in their arrays, so the extra elements count from #2 in the
    // messages. The "Move" composite in PartOfOtherAction is binding #2, for example, and the part
    // after it is #3.
    const std::string json = std::string(R"({"name":"Bad","maps":[{"name":"Player","actions":[)") +
                             R"({"name":"Ok","type":"Button"})" + c.actions + R"(],"bindings":[)" +
                             R"({"action":"Ok","path":"<Keyboard>/space"})" + c.bindings + "]}]}";
    InputSystem system;
    LogCapture log;
    auto asset = InputActionAsset::FromJson(system, json);
    // Only lines at error level count. An element that is reported twice, or that upsets the one
    // after it, fails here.
    std::size_t errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.Level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    // On failure the first line is printed to show what was logged instead; the check for an empty
    // log keeps the index valid.
    EXPECT_TRUE(log.Contains(c.expected)) << (log.Lines().empty() ? "(no line)" : log.Lines()[0].Text);

    // The bad element is often a second binding for "Ok" itself, so this also shows that one bad
    // binding doesn't take the action's good one with it.
    InputAction* ok = asset->FindAction("Ok");
    ASSERT_NE(ok, nullptr);
    asset->Enable();
    system.Keyboard().SetKey("space", true);
    system.Update(1);
    EXPECT_TRUE(ok->WasPerformedThisFrame());
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const BadCase& param, std::ostream* os) {
    *os << param.name;
}

// The case names become test names, so they hold letters only. "ok" is a duplicate because names
// are compared without regard to case. In UnknownComposite a part follows the composite that was
// refused, and it must not add an error of its own. BadTapParameter needs the delimiter j in its
// raw string, since its text contains a closing bracket followed by a quote, which would end a
// plain one.
INSTANTIATE_TEST_SUITE_P(
    Elements, MalformedDefinitionTest,
    ::testing::Values(
        BadCase{
            "UnknownType", R"(,{"name":"Fly","type":"PassThrough"})", "",
            "Input action asset \"Bad\", map \"Player\": action \"Fly\" has unknown type \"PassThrough\""},
        BadCase{"UnknownControlType", R"(,{"name":"Fly","type":"Value","expectedControlType":"Quaternion"})",
                "", "action \"Fly\" has unknown expectedControlType \"Quaternion\""},
        BadCase{"NamelessAction", R"(,{"type":"Button"})", "", "map \"Player\": action #2 has no name"},
        BadCase{"DuplicateAction", R"(,{"name":"ok","type":"Value"})", "",
                "Input action map \"Player\": second action named \"ok\""},
        BadCase{"UnknownAction", "", R"(,{"action":"Jmup","path":"<Keyboard>/j"})",
                "map \"Player\": binding #2 names unknown action \"Jmup\""},
        BadCase{"UnknownDevice", "", R"(,{"action":"Ok","path":"<Joystick>/trigger"})",
                "Input action \"Player/Ok\": no control at path \"<Joystick>/trigger\""},
        BadCase{
            "MalformedPath", "", R"(,{"action":"Ok","path":"Keyboard/space"})",
            "Input action \"Player/Ok\": malformed control path (want <Device>/control) \"Keyboard/space\""},
        BadCase{"UnknownInteraction", "", R"(,{"action":"Ok","path":"<Keyboard>/j","interactions":"Hold"})",
                "Input action \"Player/Ok\": unknown interaction \"Hold\""},
        BadCase{"BadTapParameter", "",
                R"j(,{"action":"Ok","path":"<Keyboard>/j","interactions":"Tap(speed=2)"})j",
                "unknown interaction \"Tap(speed=2)\""},
        BadCase{
            "UnknownComposite", "",
            R"(,{"action":"Ok","composite":"3DVector"},{"action":"Ok","part":"up","path":"<Keyboard>/w"})",
            "Input action \"Player/Ok\": unknown composite \"3DVector\""},
        BadCase{"UnknownPart", "",
                R"(,{"action":"Ok","composite":"1DAxis"},{"action":"Ok","part":"up","path":"<Keyboard>/w"})",
                "Input action \"Player/Ok\": \"up\" is not a part of 1DAxis (parts: positive, negative)"},
        BadCase{"PartWithoutComposite", "", R"(,{"action":"Ok","part":"up","path":"<Keyboard>/w"})",
                "binding #2 is part \"up\" with no composite before it"},
        BadCase{
            "PartOfOtherAction", R"(,{"name":"Move","type":"Value","expectedControlType":"Vector2"})",
            R"(,{"action":"Move","composite":"2DVector"},{"action":"Ok","part":"up","path":"<Keyboard>/w"})",
            "binding #3 is a part for action \"Ok\" inside a composite of \"Move\""},
        BadCase{
            "PartWithBadPath", "",
            R"(,{"action":"Ok","composite":"2DVector"},{"action":"Ok","part":"up","path":"<Keyboard>/ww"})",
            "no control at path \"<Keyboard>/ww\" for part \"up\""},
        BadCase{"BindingNotObject", "", R"(,42)", "binding #2 is not an object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputActionAssetTest, DefinitionThatIsNotJsonGivesAnEmptyAsset) {
    // Three ways to fail: text that breaks off, valid JSON whose top level is an array, and an
    // object without maps.
    const char* cases[] = {"{\"name\": \"Broken\", \"maps\": [", "[1, 2]", "{\"name\": \"NoMaps\"}"};
    for (const char* json : cases) {
        InputSystem system;
        LogCapture log;
        auto asset = InputActionAsset::FromJson(system, json);
        // Even then the caller gets an asset and not null, so code that looks things up in it
        // needs no extra check.
        ASSERT_NE(asset, nullptr);
        EXPECT_TRUE(asset->Maps().empty());
        // Lines of any level count here, so nothing may be logged besides the one message.
        EXPECT_EQ(log.Lines().size(), 1u) << json;
        EXPECT_EQ(asset->begin(), asset->end());
    }
}

}  // namespace
}  // namespace platform::input
