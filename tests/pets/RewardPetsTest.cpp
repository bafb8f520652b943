// The pet rewards: a random pet of a rarity group and a given pet by id. An entry naming a rarity
// no pet has or an id no pet has is found out when the table is read, and never adds a pet.

#include <optional>

#include "PetFixture.h"
#include "economy/Chest.h"
#include "economy/RewardsManager.h"
#include "pets/RewardPets.h"
#include "platform/core/Log.h"
#include "support/BalanceSheets.h"

using namespace pets_test;

namespace {

// The two rewards are built with no inventory in existence, so a test that needs the catalogue has
// to call Pets() first. One test below leaves the call out to see how they behave without it.
class RewardPetsTest : public PetFixture {
protected:
    // Rarity 0 has two pets, rarities 1 and 2 have one each, and no pet has rarity 3. A random
    // grant of rarity 1 or 2 therefore has one possible outcome, which lets the tests name the
    // exact pet.
    PetInventorySystem& Pets() {
        PetInventorySystem& inventory = Inventory({{.id = "1", .rarity = 0},
                                                   {.id = "2", .rarity = 0},
                                                   {.id = "5", .rarity = 1},
                                                   {.id = "8", .rarity = 2}});
        Frame();
        return inventory;
    }
    RewardRandomPet random{RewardRandomPetDef{.Id = "6"}};
    RewardPet given{RewardPetDef{.Id = "7"}};
};

TEST_F(RewardPetsTest, AnUnknownRarityOrPetIdIsABadRowAndGrantsNothing) {
    PetInventorySystem& inventory = Pets();
    // An empty problem marks a row that can be granted. The value 2.7 must not be rounded up,
    // since 3 would give the message of the next row. Rarity 3 is known but has no pet here, while
    // 5 and -1 lie outside the known rarities. An id is not cut to a whole number: 1.5 does not
    // become the existing pet "1".
    const struct {
        RewardsManager::AbstractReward* reward;
        std::optional<float> parameter;
        const char* problem;
    } cases[] = {
        {&random, std::nullopt, ""},
        {&random, 1.0f, ""},
        {&random, 2.7f, ""},
        {&random, 3.0f, "no pet has the rarity 3"},
        {&random, 5.0f, "the rarity 5 is unknown"},
        {&random, -1.0f, "the rarity -1 is unknown"},
        {&given, 8.0f, ""},
        {&given, std::nullopt, "the entry names no pet"},
        {&given, 99.0f, "no pet has the id \"99\""},
        {&given, 1.5f, "no pet has the id \"1.5\""},
    };
    for (const auto& c : cases) {
        const std::string label =
            c.reward->Id() + " " + (c.parameter ? std::to_string(*c.parameter) : "none");
        EXPECT_EQ(c.reward->CheckParameter(c.parameter), c.problem) << label;
        // CanGrant has to agree with CheckParameter on every row, so a reward cannot report a
        // problem and still claim to be grantable.
        EXPECT_EQ(c.reward->CanGrant(c.parameter), std::string(c.problem).empty()) << label;
        // Good rows are not granted here, so the total checked after the loop must stay at 0.
        if (!std::string(c.problem).empty()) {
            EXPECT_FALSE(c.reward->GetReward(c.parameter)) << label;
        }
    }
    EXPECT_EQ(inventory.TotalPets(), 0) << "nothing was added by the bad entries";
}

TEST_F(RewardPetsTest, GrantsAddThePetOfTheGroupOrId) {
    PetInventorySystem& inventory = Pets();
    EXPECT_TRUE(random.GetReward(1.0f));
    EXPECT_EQ(Entries(inventory), "5:1/1") << "the only rare kind";
    EXPECT_TRUE(given.GetReward(8.0f));
    EXPECT_TRUE(random.GetReward(std::nullopt));  // group 0: one of "1", "2"
    // Three grants were made: "5", "8" and one of "1" or "2". The total holds whichever the random
    // pick was.
    EXPECT_EQ(inventory.TotalPets(), 3);
    EXPECT_EQ(inventory.GetItemCount(Kind_(inventory, "8")), 1);
    // A whole number loses its decimals, because the text has to match a catalogue id. No pet "7"
    // exists here, so this is about the conversion alone.
    EXPECT_EQ(RewardPet::PetId(7.0f), "7");
    EXPECT_EQ(given.GetDemoObject(99.0f), std::nullopt);
    // This is an assertion because the next line dereferences the result.
    ASSERT_TRUE(given.GetDemoObject(8.0f).has_value());
    EXPECT_EQ(given.GetDemoObject(8.0f)->Template, Kind_(inventory, "8").Model().Template());
}

TEST_F(RewardPetsTest, WithoutAnInventoryNothingCanBeGranted) {
    EXPECT_EQ(random.CheckParameter(1.0f), "") << "the rows are judged against the inventory once it exists";
    EXPECT_FALSE(random.CanGrant(1.0f));
    EXPECT_FALSE(given.CanGrant(8.0f));
    EXPECT_FALSE(given.GetReward(8.0f));
}

// A chest's table read with the game's pet kinds in the catalogue: the rows naming a rarity or a
// pet nobody has are left out by key, and what is left grants the named pet.
TEST_F(RewardPetsTest, AChestLeavesOutRowsOfUnknownPetsAndGrantsTheRest) {
    PetInventorySystem& inventory = Pets();
    auto randomPet = std::make_shared<RewardRandomPet>(RewardRandomPetDef{.Id = "6"});
    auto givenPet = std::make_shared<RewardPet>(RewardPetDef{.Id = "7"});
    Scene().CreateObject("Rewards").AddComponent<RewardsManager>(
        RewardsManagerDef{.Rewards = {randomPet, givenPet}});
    tk_test::BalanceSheets sheets;
    // In each reward row the first value is the reward's id (7 for the given pet, 6 for the random
    // one) and the last is its parameter. Only chest.pets.2, which asks for pet "8", can be
    // granted.
    sheets.ShipOnly(
        "key,coins\nchest.pets,10\n",
        "key,value\nchest.pets.0,7,50,99\nchest.pets.1,6,50,9\nchest.pets.2,7,50,8\nchest.pets.3,6,50,4\n");
    sheets.Read(Scene());
    // The capture starts before the chest exists, so messages logged while it reads its table are
    // caught.
    platform::LogCapture logs;
    Chest& chest = Scene().CreateObject("Chest").AddComponent<Chest>(ChestDef{
        .Purchaser = {.PriceSyncId = "chest.pets"}, .SyncId = "chest.pets.", .Draw = [] { return 0.0f; }});
    Frame();
    ASSERT_TRUE(chest.IsSynced());
    ASSERT_EQ(chest.Rewards().size(), 1u);
    EXPECT_EQ(chest.Rewards()[0].Key, "chest.pets.2");
    EXPECT_TRUE(logs.Contains("row \"chest.pets.0\" cannot be granted (no pet has the id \"99\")"));
    EXPECT_TRUE(logs.Contains("row \"chest.pets.1\" cannot be granted (the rarity 9 is unknown)"));
    EXPECT_TRUE(logs.Contains("row \"chest.pets.3\" cannot be granted (no pet has the rarity 4)"));
    // With one row left, the fixed draw of 0 can only pick pet "8".
    chest.Drop();
    EXPECT_EQ(Entries(inventory), "8:1/1");
    EXPECT_EQ(chest.Granted(), 1);
}

}  // namespace
