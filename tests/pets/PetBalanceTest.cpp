// The game's pets take their damage and the scale on it from the balance sheets; a bad row keeps
// what the pet has and says so once.
#include <limits>
#include <string>

#include "PetFixture.h"
#include "character/Character.h"
#include "mining/MineObject.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"
#include "support/BalanceSheets.h"

using namespace pets_test;

namespace {
// Checks how damage and scale rows of the balance sheets reach the catalogue, the character's
// strike and the follower. Start() loads an empty scene, reads the sheets, and only then builds
// the character and the pet system, so the pets find the values when they are made. End() removes
// the updater and clears the settings, which lets one test go through several sheets in turn. Each
// Start() is therefore paired with an End().
class PetBalanceTest : public PetFixture {
protected:
    // The game's pet system in a fresh scene after the sheets were read; the starter pet is "1".
    PetInventorySystem& Start(const std::string& parameters) {
        platform::SceneRegistry::Register("PetBalance", [](platform::Scene&) {});
        EXPECT_TRUE(rt.GetEngine().LoadSceneNow("PetBalance"));
        // Empty text selects the game's own sheets; any other text is shipped as the parameter
        // sheet alone.
        if (parameters.empty())
            sheets.ShipTheGames();
        else
            sheets.ShipOnly("", parameters);
        updater = &sheets.Read(Scene());
        content::RegisterPetTemplates();
        character = &MiningWorld();
        PetInventorySystem& inventory = content::BuildPetSystem(Scene(), *character);
        Frames(3);
        return inventory;
    }
    void End() {
        updater->Object().GetScene().Destroy(updater->Object());
        Frames(1);
        // The inventory is saved in the settings, so without this the next Start() could begin
        // with the pets of the previous one.
        platform::Settings::DeleteAll();
    }
    tk_test::BalanceSheets sheets;
    DataUpdater* updater = nullptr;
    Character* character = nullptr;
};
}  // namespace

TEST_F(PetBalanceTest, ThePetsDamageAndItsScaleComeFromTheSheets) {
    PetInventorySystem& inventory = Start("key,value\npet.damage.1,12\npet.damageScale,1.5\n");
    // 12 x 1.5 = 18, and the text shows the base 12 with the bonus 18 - 12 = 6. Kind "2" has no
    // row, so its built-in 3 becomes 4.5 and is cut to 4.
    EXPECT_EQ(inventory.GetPet("1")->Power(), 18);
    EXPECT_EQ(inventory.GetPet("1")->DamageStr(), "12<color=#00FF00FF>(+6)");
    EXPECT_EQ(inventory.GetPet("2")->Power(), 4) << "built-in 3, scaled";
    ASSERT_EQ(inventory.TotalPets(), 1);
    EXPECT_EQ(character->Damage(), 18) << "the starter pet strikes with the sheet's power";
    ASSERT_EQ(PlayerPet::MainCharactersPet()->Pets().size(), 1u);
    EXPECT_EQ(PlayerPet::MainCharactersPet()->Pets()[0].petData->ScaledDamage(), 18)
        << "and so does its follower";
    End();
}

TEST_F(PetBalanceTest, ABadRowIsLoggedAndTheBuiltInValueStays) {
    struct Case {
        const char* parameters;
        const char* key;
        int power;  // of kind "1", built in 2 at scale 1
    };
    // Damage is refused when negative, too large for an int (5e9 is above 2147483647) or not a
    // number; the scale when zero, negative or infinite. In each case the power stays 2 x 1 = 2.
    const Case cases[] = {
        {"key,value\npet.damage.1,-4\n", "pet.damage.1", 2},
        {"key,value\npet.damage.1,5e9\n", "pet.damage.1", 2},
        {"key,value\npet.damage.1,nan\n", "pet.damage.1", 2},
        {"key,value\npet.damageScale,0\n", "pet.damageScale", 2},
        {"key,value\npet.damageScale,-2\n", "pet.damageScale", 2},
        {"key,value\npet.damageScale,inf\n", "pet.damageScale", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        // Capturing begins before Start(), since the rows are read and the warning is logged in
        // there.
        platform::LogCapture log;
        PetInventorySystem& inventory = Start(c.parameters);
        std::size_t lines = 0;
        for (const auto& line : log.Lines())
            if (line.Level >= platform::LogLevel::Warning && line.Text.find(c.key) != std::string::npos)
                ++lines;
        // The catalogue's model and the follower made from it both read the bad row, yet it is
        // logged once.
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(inventory.GetPet("1")->Power(), c.power);
        EXPECT_EQ(character->Damage(), c.power);
        End();
    }
}

TEST_F(PetBalanceTest, TheLargestDamageAndScaleSaturateAndAStrikeNeverHeals) {
    // Both values are accepted on their own, but 1e9 x 4 = 4e9 does not fit an int, so the product
    // stops at the largest one.
    PetInventorySystem& inventory = Start("key,value\npet.damage.1,1e9\npet.damageScale,4\n");
    constexpr int Largest = std::numeric_limits<int>::max();
    EXPECT_EQ(inventory.GetPet("1")->Power(), Largest);
    EXPECT_EQ(inventory.MaxPower(), Largest);
    EXPECT_EQ(character->Damage(), Largest);
    EXPECT_EQ(PlayerPet::MainCharactersPet()->Pets()[0].petData->ScaledDamage(), Largest);
    MineObjectDef def;
    def.Hp = 30;
    auto& pebble = Scene().CreateObject("Pebble").AddComponent<MineObject>(def);
    // Had the product wrapped to a negative number, subtracting it would have raised the 30 health
    // points.
    pebble.TakeDamage(character->Damage());
    EXPECT_LE(pebble.Hp.Value, 0) << "one strike breaks it; it never gains health";
    End();
}

TEST_F(PetBalanceTest, EveryKindHasItsDamageRowInTheShippedSheets) {
    PetInventorySystem& inventory = Start("");
    ASSERT_TRUE(DataUpdater::Synced());
    // With a scale of exactly 1 the power equals the damage row, which the comparison in the loop
    // depends on.
    EXPECT_EQ(DataUpdater::GetValue(content::PetDamageScaleKey), 1);
    for (const content::PetKind& kind : content::PetKinds()) {
        SCOPED_TRACE(kind.id);
        const float damage = DataUpdater::GetValue(content::PetDamageKey(kind.id));
        // NoValue marks a missing row. Stopping here keeps it from being compared as if it were a
        // damage.
        ASSERT_NE(damage, DataUpdater::NoValue);
        EXPECT_EQ(inventory.GetPet(kind.id)->Power(), static_cast<int>(damage));
    }
    End();
}
