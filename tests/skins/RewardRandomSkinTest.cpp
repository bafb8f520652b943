// The random-skin reward draws only skins the player does not own, so once the list is owned it
// says so before anything is paid instead of granting nothing.

#include <set>

#include "SkinsFixture.h"
#include "skins/RewardRandomSkin.h"

namespace skins_test {
namespace {

class RewardRandomSkinTest : public SkinsFixture {
protected:
    void Build() {
        Ground();
        // The batch object lives until Build returns, so the character and the catalogue are
        // created within the same batch.
        platform::SceneBatch batch(Scene());
        character = &Spawn();
        content::BuildSkinCatalogue(Scene(), character);
    }
    static RewardRandomSkin Reward(std::vector<const char*> ids) {
        SkinsDropListDef list;
        // The id doubles as the model's name and as the end of its path: "frog" gives "Skin/frog".
        for (const char* id : ids) list.SkinDatas.push_back({id, SkinModel{id, "Skin/" + std::string(id)}});
        return RewardRandomSkin(RewardRandomSkinDef{.Id = "8", .DropList = std::move(list)});
    }
    Character* character = nullptr;
};

TEST_F(RewardRandomSkinTest, EachGrantOpensAndPutsOnASkinNotOwnedUntilNoneIsLeft) {
    Build();
    SkinsMetaData::OpenSkin("frog");
    // Of the four ids only two can be granted, as frog is owned and "unknown" is not in the
    // catalogue; hence the two rounds below.
    RewardRandomSkin reward = Reward({"frog", "pirate", "wizard", "unknown"});
    std::set<std::string> granted;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reward.CanGrant(std::nullopt)) << i;
        ASSERT_TRUE(reward.GetReward(std::nullopt)) << i;
        // GetReward only tells whether it granted something, so the skin drawn is read back as the
        // selected one.
        const std::string worn = SkinsMetaData::Instance()->MetaData().SelectedSkin;
        EXPECT_TRUE(SkinsMetaData::IsOpen(worn)) << worn;
        granted.insert(worn);
    }
    EXPECT_EQ(granted, (std::set<std::string>{"pirate", "wizard"}))
        << "never the owned frog nor an unknown id";
    EXPECT_FALSE(reward.CanGrant(std::nullopt));
    EXPECT_FALSE(reward.GetReward(std::nullopt));
    EXPECT_EQ(reward.CheckParameter(std::nullopt), "") << "owning everything can change; it is no bad row";
}

TEST_F(RewardRandomSkinTest, AnEmptyListOrNoCatalogueCannotGrant) {
    // Has to run before Build, which creates the catalogue.
    EXPECT_FALSE(Reward({"pirate"}).CanGrant(std::nullopt)) << "no catalogue in the scene";
    Build();
    // An empty list is reported as a bad parameter, unlike a list that is merely all owned, which
    // gives an empty message.
    EXPECT_NE(Reward({}).CheckParameter(std::nullopt), "");
    EXPECT_FALSE(Reward({}).CanGrant(std::nullopt));
}

}  // namespace
}  // namespace skins_test
