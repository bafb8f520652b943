// The game's own followers behind the miner in a real scene.
#include "PetFixture.h"
#include "character/Character.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"

using namespace pets_test;

// Whatever jitter their slots draw, ground pets stand on the ground, none sunk into it.
TEST_F(PetFixture, TheGamesFollowersStandOnTheGroundBehindTheMiner) {
    content::RegisterPetTemplates();
    Character& character = MiningWorld();
    PetInventorySystem& inventory = content::BuildPetSystem(Scene(), character);
    Frames(3);
    for (const char* id : {"2", "3", "4", "5"}) inventory.AddPet(id);
    Frames(180);
    PlayerPet* group = PlayerPet::MainCharactersPet();
    ASSERT_EQ(group->Pets().size(), 5u);
    for (int round = 0; round < 10; ++round) {
        group->InitializePositions();  // new jitter
        Frames(90);
        for (const auto& pet : group->Pets()) {
            const platform::Vec3 p = pet.petData->Node().Position();
            // The models' bodies reach about 5 cm below their node.
            EXPECT_GE(p.y, -0.02f) << "sunk into the ground";
            EXPECT_LE(p.y, 0.5f) << "floating";
            EXPECT_LT(p.z, character.Node().Position().z) << "behind the miner";
        }
    }
}
