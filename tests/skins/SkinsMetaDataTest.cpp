// The skin catalogue: its stored record (first start, grown catalogue, unreadable text), owning
// skins, and dressing the character.

#include <set>

#include "SkinsFixture.h"
#include "platform/core/SceneNode.h"
#include "skins/SkinsDropList.h"

namespace skins_test {
namespace {

// Each test seeds the settings store under SkinsMetaData::Key first, then calls Build, then
// compares Stored() with the expected text. The order matters because the catalogue has read its
// record by the time Build returns, so a record written later would not be the one it started
// from. The base fixture empties the store before and after each test, so no record leaks into the
// next one.
class SkinsMetaDataTest : public SkinsFixture {
protected:
    // The catalogue and the character in one scene build; the catalogue plugs into it.
    SkinsMetaData& Build(std::vector<SkinModel> catalogue = content::SkinCatalogue()) {
        Ground();
        // The batch lives until Build returns, so it spans both the character and the catalogue;
        // the ground is made before it opens.
        platform::SceneBatch batch(Scene());
        Character& c = Spawn();
        auto& meta = content::BuildSkinCatalogue(Scene(), &c, std::move(catalogue));
        character = &c;
        return meta;
    }
    static std::string Stored() { return platform::Settings::GetString(SkinsMetaData::Key); }
    // Keeps the first n skins in catalogue order, so 3 gives miner, knight and frog. An n above
    // the catalogue's size would pad the list with default-made models, so keep it within range.
    static std::vector<SkinModel> FirstSkins(std::size_t n) {
        auto all = content::SkinCatalogue();
        all.resize(n);
        return all;
    }
    // Null until Build has run. Tests that call content::BuildSkinCatalogue themselves pass
    // nullptr instead and leave this unset.
    Character* character = nullptr;
};

TEST_F(SkinsMetaDataTest, FirstStartStoresEverySkinClosedAndNoSelection) {
    Build(FirstSkins(3));
    // The whole text is compared, so the order of the entries and of the keys is part of what this
    // test fixes.
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"miner","IsOpen":false},{"Id":"knight","IsOpen":false},)"
                        R"({"Id":"frog","IsOpen":false}],"SelectedSkin":""})");
    EXPECT_TRUE(SkinsMetaData::IsLoaded());
    Frames(2);
    // The character keeps the skin its template built.
    CharacterSkin* worn = WornSkin(*character);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->SkinId(), "miner");
}

// The merge keeps stored entries in their place and appends what the catalogue adds: miner and
// gone stay at 0 and 1, knight lands at 2, closed. The entry for gone survives with its stored
// true, yet IsOpen answers false for it because the catalogue has no such skin.
TEST_F(SkinsMetaDataTest, CatalogueGrownSinceTheLastSaveGainsAClosedEntry) {
    const std::string old = R"({"SkinsDataList":[{"Id":"miner","IsOpen":true},{"Id":"gone","IsOpen":true}],)"
                            R"("SelectedSkin":""})";
    platform::Settings::SetString(SkinsMetaData::Key, old);
    auto& meta = Build(FirstSkins(2));
    const auto& list = meta.MetaData().SkinsDataList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Id, "knight");
    EXPECT_FALSE(list[2].IsOpen);
    EXPECT_TRUE(SkinsMetaData::IsOpen("miner"));
    EXPECT_FALSE(SkinsMetaData::IsOpen("gone"));  // no longer in the catalogue
    EXPECT_EQ(Stored(), old);                     // until the next save
    SkinsMetaData::OpenSkin("nope");              // unknown: no change, but it saves
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"miner","IsOpen":true},{"Id":"gone","IsOpen":true},)"
                        R"({"Id":"knight","IsOpen":false}],"SelectedSkin":""})");
}

// The text stops in the middle of a value, so it cannot be parsed. The backup key is already
// taken, which forces the next name, ending in ".2"; the older backup must not be overwritten.
TEST_F(SkinsMetaDataTest, UnreadableRecordIsKeptAsideAndAFreshOneStarts) {
    platform::LogCapture log;
    const std::string broken = R"({"SkinsDataList":[{"Id":"miner","IsOpen":tru)";
    platform::Settings::SetString(SkinsMetaData::Key, broken);
    platform::Settings::SetString(SkinsMetaData::BackupKey, "an older one");
    Build(FirstSkins(1));
    EXPECT_EQ(platform::Settings::GetString(std::string(SkinsMetaData::BackupKey) + ".2"), broken);
    EXPECT_EQ(platform::Settings::GetString(SkinsMetaData::BackupKey), "an older one");
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"miner","IsOpen":false}],"SelectedSkin":""})");
    EXPECT_TRUE(log.Contains("SkinsMetaData.unreadable.2"));
}

// All three texts are valid JSON of the wrong form: a list at the top, an object where the list
// belongs, and an entry without an Id. Each must be backed up whole and replaced by a fresh
// record.
TEST_F(SkinsMetaDataTest, WrongShapeCountsAsUnreadable) {
    for (const char* text :
         {"[1,2]", R"({"SkinsDataList":{"Id":"x"}})", R"({"SkinsDataList":[{"IsOpen":true}]})"}) {
        // Clearing the store each round frees the plain backup key; otherwise the second text
        // would meet the first one's backup there.
        platform::Settings::DeleteAll();
        platform::Settings::SetString(SkinsMetaData::Key, text);
        auto& meta = content::BuildSkinCatalogue(Scene(), nullptr);
        EXPECT_EQ(platform::Settings::GetString(SkinsMetaData::BackupKey), text) << text;
        // rfind with position 0 can match only at the start, so this is a "starts with" check that
        // leaves the rest of the catalogue open.
        EXPECT_EQ(Stored().rfind(R"({"SkinsDataList":[{"Id":"miner","IsOpen":false},)", 0), 0u) << text;
        // The loop builds a new catalogue each round, so the old one is destroyed and a frame is
        // run before the next is made.
        Scene().Destroy(meta.Object());
        Frame();
    }
}

// Here the shape is right and only a value has the wrong type, so the record is read leniently
// instead of being started afresh: "true" and 1 count as open, 0 as closed, and a numeric
// SelectedSkin does not cost the player the open miner. The original text still goes to a backup,
// and the log names both the odd value and the backup key.
TEST_F(SkinsMetaDataTest, WrongTypesKeepOwnershipAndTheWholeTextInABackup) {
    struct Case {
        const char* text;
        bool open;
        const char* said;
    };
    const Case cases[] = {
        {R"({"SkinsDataList":[{"Id":"miner","IsOpen":"true"}],"SelectedSkin":""})", true,
         R"("IsOpen" is "true")"},
        {R"({"SkinsDataList":[{"Id":"miner","IsOpen":1}],"SelectedSkin":""})", true, R"("IsOpen" is 1)"},
        {R"({"SkinsDataList":[{"Id":"miner","IsOpen":0}],"SelectedSkin":""})", false, R"("IsOpen" is 0)"},
        {R"({"SkinsDataList":[{"Id":"miner","IsOpen":true}],"SelectedSkin":5})", true,
         R"("SelectedSkin" is 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::Settings::DeleteAll();
        platform::Settings::SetString(SkinsMetaData::BackupKey, "an older one");
        platform::Settings::SetString(SkinsMetaData::Key, c.text);
        platform::LogCapture log;
        auto& meta = content::BuildSkinCatalogue(Scene(), nullptr, FirstSkins(1));
        EXPECT_EQ(SkinsMetaData::IsOpen("miner"), c.open);
        const std::string backup = std::string(SkinsMetaData::BackupKey) + ".2";
        EXPECT_EQ(platform::Settings::GetString(backup), c.text);
        EXPECT_EQ(platform::Settings::GetString(SkinsMetaData::BackupKey), "an older one");
        EXPECT_TRUE(log.Contains(c.said));
        EXPECT_TRUE(log.Contains(backup));
        // With one skin in the catalogue and in the record there is a single IsOpen to find. It
        // must now be a real boolean, so a stored 1 comes back as true.
        EXPECT_NE(Stored().find(c.open ? R"("IsOpen":true)" : R"("IsOpen":false)"), std::string::npos)
            << "saved as it reads";
        Scene().Destroy(meta.Object());
        Frame();
    }
}

TEST_F(SkinsMetaDataTest, ARecordStoredAsANumberIsBackedUpAsThatNumber) {
    platform::Settings::SetInt(SkinsMetaData::Key, 17);
    Build(FirstSkins(1));
    // The backup keeps the integer type. The default of -1 tells a missing backup apart from the
    // expected 17.
    EXPECT_EQ(platform::Settings::GetInt(SkinsMetaData::BackupKey, -1), 17);
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"miner","IsOpen":false}],"SelectedSkin":""})");
}

TEST_F(SkinsMetaDataTest, BuyingOpensThenWearsTheSkinAndOnlyTheNewSkinListens) {
    Build(FirstSkins(3));
    Frames(2);
    // This pointer is good only until the frame ends: the replaced skin's node outlives ApplySkin
    // but is gone after Frames(1), so every check on it stands before that call.
    CharacterSkin* old = WornSkin(*character);
    ASSERT_NE(old, nullptr);
    SkinsMetaData::OpenSkin("frog");
    // Opening saves ownership alone; SelectedSkin stays empty until ApplySkin saves it below.
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"miner","IsOpen":false},{"Id":"knight","IsOpen":false},)"
                        R"({"Id":"frog","IsOpen":true}],"SelectedSkin":""})");
    SkinsMetaData::ApplySkin(*SkinsMetaData::Instance()->FindSkin("frog"));
    EXPECT_NE(Stored().find(R"("SelectedSkin":"frog")"), std::string::npos);
    CharacterSkin* worn = WornSkin(*character);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->SkinId(), "frog");
    EXPECT_EQ(character->SkinT(), &worn->Node());
    EXPECT_EQ(worn->Node().Parent(), &character->Node());
    EXPECT_TRUE(worn->IsBound());
    EXPECT_FALSE(old->IsBound());
    // A dig now plays on the new skin only.
    character->OnDig.Raise();
    // A current state on layer 1 shows that the skin reacted to the dig. The old skin must have
    // none, although its node still exists at this point.
    EXPECT_NE(worn->Player()->Layer(1).CurrentState(), nullptr);
    EXPECT_EQ(old->Player()->Layer(1).CurrentState(), nullptr);
    Frames(1);
    std::vector<CharacterSkin*> all;
    character->Object().GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);  // the old node is gone at the end of the frame
}

TEST_F(SkinsMetaDataTest, SelectedSkinRequestedBeforeLoadIsWornOnceLoaded) {
    platform::Settings::SetString(
        SkinsMetaData::Key, R"({"SkinsDataList":[{"Id":"robot","IsOpen":true}],"SelectedSkin":"robot"})");
    // Built in one batch with the character first: its set-up asks the catalogue before the
    // catalogue has loaded its record.
    Build();
    Frames(1);
    CharacterSkin* worn = WornSkin(*character);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->SkinId(), "robot");
    EXPECT_TRUE(worn->IsBound());
    std::vector<CharacterSkin*> all;
    character->Object().GetComponentsInChildren(all, true);
    // One skin in total means that the selected skin replaced the built-in one and was not added
    // beside it.
    EXPECT_EQ(all.size(), 1u);
}

// An unknown selection is not an error that resets anything: the miner stays on, and "dragon"
// stays in the record in memory.
TEST_F(SkinsMetaDataTest, SelectedSkinMissingFromTheCatalogueKeepsTheCurrentSkinAndTheRecord) {
    platform::Settings::SetString(SkinsMetaData::Key, R"({"SkinsDataList":[],"SelectedSkin":"dragon"})");
    auto& meta = Build(FirstSkins(2));
    Frames(1);
    EXPECT_EQ(WornSkin(*character)->SkinId(), "miner");
    EXPECT_EQ(meta.MetaData().SelectedSkin, "dragon");
}

TEST_F(SkinsMetaDataTest, CatalogueHasSixDifferentSkinsThatAllBuild) {
    const auto catalogue = content::SkinCatalogue();
    EXPECT_GE(catalogue.size(), 6u);
    std::set<std::string> ids;
    // insert reports false in second when the id is already in the set, so a repeated id is named
    // in the failure.
    for (const SkinModel& m : catalogue) EXPECT_TRUE(ids.insert(m.SkinId).second) << m.SkinId << " twice";
    Build();
    Frames(1);
    for (const SkinModel& m : catalogue) {
        // No skin has been opened here, so this also shows that ApplySkin does not itself require
        // ownership.
        SkinsMetaData::ApplySkin(m);
        Frames(1);
        CharacterSkin* worn = WornSkin(*character);
        ASSERT_NE(worn, nullptr) << m.SkinId;
        EXPECT_EQ(worn->SkinId(), m.SkinId);
        EXPECT_TRUE(worn->Player()->HasRig()) << m.SkinId;
    }
}

TEST(SkinsDropListTest, DrawsEveryEntryAndNothingFromAnEmptyList) {
    // This test has no fixture, so it quiets the log itself.
    platform::Log::SetQuiet(true);
    SkinsDropList list;
    EXPECT_EQ(list.GetSkin(), nullptr);
    SkinsDropListDef def;
    for (const SkinModel& m : content::SkinCatalogue()) def.SkinDatas.push_back({m.SkinId, m});
    list = SkinsDropList(std::move(def));
    std::set<std::string> seen;
    // The number of draws makes a missed entry negligible: with six equally likely entries, a
    // given one stays undrawn with a chance of (5/6)^400, about 2 in 10^32.
    for (int i = 0; i < 400; ++i) seen.insert(list.GetSkin()->Id);
    EXPECT_EQ(seen.size(), list.SkinDatas().size());
}

}  // namespace
}  // namespace skins_test
