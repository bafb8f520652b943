// The inventory plugged into a real character and scene: strike damage, followers, and a tap
// that sends a follower to dig.
#include "PetFixture.h"
#include "character/Character.h"
#include "character/RaycastInteractionTarget.h"
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "pets/PetSystemSettings.h"
#include "pets/PlayerPet.h"
#include "platform/physics/Rigidbody.h"

using namespace pets_test;

namespace {
// Joins a pet inventory to a real character and checks what each gets from the other. Start()
// creates the character first, because the settings component needs its body to know whom the pets
// follow. From then on a change of the equipped pets shows in the character's damage and in the
// follower group, and activating a rock's interaction target stands for a tap.
class PetCharacterTest : public PetFixture {
protected:
    PetInventorySystem& Start(const std::vector<Kind>& kinds) {
        character = &MiningWorld();
        auto& inventory = Inventory(kinds);
        PetSystemSettingsDef settings;
        settings.Player = character->Body();
        inventory.Object().AddComponent<PetSystemSettings>(settings);
        Frames(2);
        return inventory;
    }
    Character* character = nullptr;
};
}  // namespace

TEST_F(PetCharacterTest, TheStrikeDamageIsTheBestEquippedPower) {
    auto& inv = Start({{"a", 4}, {"b", 9}});
    EXPECT_EQ(character->Damage(), 0) << "no pet, no damage";
    inv.AddPet("a");
    EXPECT_EQ(character->Damage(), 4);
    inv.AddPet("b");
    // The strongest pet alone counts: with 4 and 9 equipped the damage is 9, not their sum of 13.
    EXPECT_EQ(character->Damage(), 9);
    inv.UnequipAll();
    EXPECT_EQ(character->Damage(), 0);
}

TEST_F(PetCharacterTest, EquippedUnitsFollowTheCharacterAndATapSendsOneToDig) {
    auto& inv = Start({{"a", 4}, {"b", 9}});
    inv.AddPet("a");
    inv.AddPet("a");
    inv.AddPet("b");
    PlayerPet* group = PlayerPet::MainCharactersPet();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Pets().size(), 3u);
    EXPECT_EQ(group->Pets()[0].petData->ScaledDamage(), 9) << "strongest first";

    // Twelve units away is beyond the character's reach, so a loss of health can come only from
    // the pet.
    MineObject& rock = content::BuildDiggable(Scene(), *content::FindDigableKind("boulder"), {12, 0, 0});
    Frames(2);
    const float before = rock.Hp.Value;
    rock.GetComponent<RaycastInteractionTarget>()->Activate();
    EXPECT_EQ(group->Pets()[0].MineTarget(), &rock);
    // Activating gives the pet its target at once, but the pet still has to walk there, so the
    // health is unchanged until frames run.
    EXPECT_EQ(rock.Hp.Value, before) << "out of the character's reach";
    Frames(120);
    EXPECT_LT(rock.Hp.Value, before) << "the pet got there and dug";
}

TEST_F(PetCharacterTest, AStoredRecordWithMoreEquippedThanTheSlotsBringsFiveFollowers) {
    // Written before Start(), because the inventory takes up the stored record when it is created.
    // The record claims 6 + 5 = 11 equipped units, and loading brings that down to the five slots.
    platform::Settings::SetString(
        PetInventorySystem::SaveKey,
        R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":6,"Equiped":6},)"
        R"({"id":"b","Count":5,"Equiped":5}]})");
    platform::Settings::SetInt(PetInventorySystem::VersionKey, 1);
    auto& inv = Start({{"a", 4}, {"b", 9}});
    EXPECT_EQ(inv.EquippedPetsCount(), 5);
    ASSERT_NE(PlayerPet::MainCharactersPet(), nullptr);
    EXPECT_EQ(PlayerPet::MainCharactersPet()->Pets().size(), 5u);
}

TEST_F(PetCharacterTest, ATapStrikesWhatIsWithinReachOnTheGroundPlaneWhateverItsHeight) {
    Start({{"a", 4}});
    struct Case {
        platform::Vec3 offset;  // from the character
        bool struck;
    };
    // The first rock is about 8.2 away in space, the root of 2 x 2 + 8 x 8, but only 2 on the
    // ground plane. The cases place the reach between 2.5 and 4.
    const Case cases[] = {
        {{2, 8, 0}, true},   // far in space, near on the ground plane
        {{0, 0, 4}, false},  // beyond reach on the ground plane
        {{-2.5f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.y + c.offset.x + c.offset.z);
        const platform::Vec3 at = character->Node().Position() + c.offset;
        MineObject& rock = content::BuildDiggable(Scene(), *content::FindDigableKind("boulder"), at);
        Frames(1);
        // Sets the offset again from where the character stands after the frame, so that the
        // distance is exact when the tap comes.
        rock.Node().SetPosition(character->Node().Position() + c.offset);
        int hits = 0;
        auto key = character->OnHit.Add([&] { ++hits; });
        rock.GetComponent<RaycastInteractionTarget>()->Activate();
        // The handler refers to the local hits, so it has to go before this pass of the loop ends.
        character->OnHit.Remove(key);
        EXPECT_EQ(hits, c.struck ? 1 : 0);
        // Leaves no rock from this case near the character for the next one.
        Scene().Destroy(rock.Object());
        Frames(1);
    }
}
