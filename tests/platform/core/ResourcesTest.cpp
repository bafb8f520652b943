/*
 * Exercises the ways a game gets at shared content: object templates, text looked up by name, and
 * singleton assets. Template and text tests run on an engine with an empty scene. The singleton
 * tests need no engine, but they do clear the static asset list around each test. In all of them a
 * lookup that fails has a defined outcome: null, an empty optional or an exception.
 */
#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>

#include "CoreTestHelpers.h"

namespace {

using core_test::EngineTest;
using core_test::HookLog;
using core_test::Probe;
using platform::SceneObject;

// Looks up a component on a sibling object in Created, as game components find collaborators.
class Seeker : public platform::Component {
public:
    explicit Seeker(HookLog& log) : _log(log) {}
    void Created() override {
        SceneObject* parent = &Node().Parent()->Object();
        SceneObject* sibling = parent ? &parent->Node().FindChild("Target")->Object() : nullptr;
        // Reports what it found through the log, since the test never gets hold of this component.
        _log.push_back(sibling && sibling->GetComponent<Probe>() ? "seeker.found" : "seeker.missing");
    }

private:
    HookLog& _log;
};

class ResourcesTest : public EngineTest {
protected:
    ResourcesTest() {
        LoadScene("main", [](platform::Scene&) {});
    }
};

// Seeker is created before Target exists, yet its Created hook finds Target and its Probe. Hooks
// that ran as each component was added would log \"seeker.missing\".
TEST_F(ResourcesTest, InstantiateRunsCreatedHooksAfterTheWholeTreeIsBuilt) {
    platform::Templates::Register("ResourcesTest.Pair",
                                  [this](platform::Scene& s, SceneObject* parent) -> SceneObject& {
                                      SceneObject& root = s.CreateObject("Pair", parent);
                                      s.CreateObject("Seeker", &root).AddComponent<Seeker>(log);
                                      s.CreateObject("Target", &root).AddComponent<Probe>(log, "target");
                                      return root;
                                  });
    SceneObject* holder = &ActiveScene().CreateObject("Holder");
    SceneObject* made = platform::Templates::Instantiate(
        "ResourcesTest.Pair", holder, platform::Placement{{1, 2, 3}, platform::Quat{1, 0, 0, 0}});
    ASSERT_NE(made, nullptr);
    // Seeker's Created precedes Target's, so a collaborator can be found before its own Created
    // has run.
    EXPECT_EQ(log, (HookLog{"seeker.found", "target.Created", "target.Enabled"}));
    EXPECT_EQ(made->Node().Parent(), &holder->Node());
    EXPECT_EQ(made->Node().Position(), platform::Vec3(1, 2, 3));
    EXPECT_EQ(engine.Find("Holder/Pair/Target"), &made->Node().FindChild("Target")->Object());
    log.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(log, (HookLog{"target.FirstFrame", "target.Frame", "target.LateFrame"}));
}

TEST_F(ResourcesTest, UnknownTemplateLogsAndReturnsNull) {
    platform::LogCapture capture;
    EXPECT_EQ(platform::Templates::Instantiate("ResourcesTest.Missing"), nullptr);
    EXPECT_EQ(capture.Count("Template 'ResourcesTest.Missing' is not registered"), 1u);
    EXPECT_FALSE(platform::Templates::Has("ResourcesTest.Missing"));
}

// Names work with or without the extension, may contain folders, and lead to registered text first
// and files second.
TEST_F(ResourcesTest, TextResourcesPreferRegisteredTextOverFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "tk_resources_test";
    fs::create_directories(root / "sheets");
    std::ofstream(root / "sheets" / "Prices.csv") << "a,b\n1,2\n";
    // The same name is registered in memory below, with different text, so the result tells which
    // source won.
    std::ofstream(root / "Both.txt") << "from file";
    platform::TextResources::SetRoot(root.string());
    platform::TextResources::Register("Both", "from memory");
    platform::TextResources::Register("Only/InMemory", "text");

    EXPECT_EQ(platform::TextResources::Load("sheets/Prices"), "a,b\n1,2\n");
    EXPECT_EQ(platform::TextResources::Load("sheets/Prices.csv"), "a,b\n1,2\n");
    EXPECT_EQ(platform::TextResources::Load("Both"), "from memory");
    EXPECT_EQ(platform::TextResources::Load("Only/InMemory"), "text");
    EXPECT_EQ(platform::TextResources::Load("sheets/Nothing"), std::nullopt);

    platform::TextResources::SetRoot("");
    fs::remove_all(root);
    EXPECT_EQ(platform::TextResources::Load("sheets/Prices"), std::nullopt);
}

struct GameSettings : platform::SingletonAsset<GameSettings> {
    explicit GameSettings(int id) : Id(id) {}
    int Id;
};

class SingletonAssetTest : public ::testing::Test {
protected:
    SingletonAssetTest() {
        // The asset list and the remembered instance are separate static state. Both are reset
        // before and after, or one test's settings would turn up in the next.
        platform::Log::SetQuiet(true);
        platform::Assets::Clear();
        GameSettings::ResetInstance();
    }
    ~SingletonAssetTest() override {
        platform::Assets::Clear();
        GameSettings::ResetInstance();
    }
};

// A failed search isn't remembered: once an asset has been added, the next call finds it.
TEST_F(SingletonAssetTest, MissingAssetThrowsAndALaterCallSearchesAgain) {
    try {
        GameSettings::Instance();
        FAIL() << "expected AssetError";
    } catch (const platform::AssetError& e) {
        EXPECT_STREQ(e.what(), "Could not find any singleton scriptable object of type in resources");
    }
    auto asset = platform::Assets::Add(std::make_shared<GameSettings>(7));
    EXPECT_EQ(&GameSettings::Instance(), asset.get());
}

// Duplicates are an error in the log, not an exception, and the asset added first is used.
TEST_F(SingletonAssetTest, TwoAssetsLogAndTheFirstWinsFromThenOn) {
    auto first = platform::Assets::Add(std::make_shared<GameSettings>(1));
    platform::Assets::Add(std::make_shared<GameSettings>(2));
    platform::LogCapture capture;
    EXPECT_EQ(GameSettings::Instance().Id, 1);
    EXPECT_EQ(capture.Count("Multiple instances found"), 1u);
    EXPECT_EQ(&GameSettings::Instance(), first.get());
    EXPECT_EQ(capture.Count("Multiple instances found"), 1u);  // remembered: no second search
}

}  // namespace
