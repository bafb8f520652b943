// The game's own followers behind the miner in a real scene.
#include "PetFixture.h"
#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "mining/Diggables.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"

using namespace pets_test;

// Whatever jitter their slots draw, ground pets stand on the ground, none sunk into it.
TEST_F(PetFixture, TheGamesFollowersStandOnTheGroundBehindTheMiner) {
    content::RegisterPetTemplates();
    content::BuildBox(Scene(), "Ground", {0, -0.5f, 0}, {80, 1, 80});
    content::BuildMainCamera(Scene(), {0, 1, 0});
    Character& character = content::BuildCharacter(Scene(), {0, 1, 0});
    content::BuildMiningDependencies(Scene(), &character);
    PetInventorySystem& inventory = content::BuildPetSystem(Scene(), character);
    rt.RunFrames(3, Step);
    for (const char* id : {"2", "3", "4", "5"}) inventory.AddPet(id);
    rt.RunFrames(180, Step);
    PlayerPet* group = PlayerPet::MainCharactersPet();
    ASSERT_EQ(group->Pets().size(), 5u);
    for (int round = 0; round < 10; ++round) {
        group->InitializePositions();  // new jitter
        rt.RunFrames(90, Step);
        for (const auto& pet : group->Pets()) {
            const platform::Vec3 p = pet.petData->Node().Position();
            // The models' bodies reach about 5 cm below their node.
            EXPECT_GE(p.y, -0.02f) << "sunk into the ground";
            EXPECT_LE(p.y, 0.5f) << "floating";
            EXPECT_LT(p.z, character.Node().Position().z) << "behind the miner";
        }
    }
}
