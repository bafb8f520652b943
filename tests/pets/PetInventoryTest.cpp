// The inventory's ordering and equip rules, driven through a real inventory component.
#include <set>

#include "pets/ObjectRenderer.h"
#include "platform/render/Camera.h"

#include "PetFixture.h"

using namespace pets_test;

namespace {
// Builds small catalogues of made-up kinds, adds and equips pets through the public calls, and
// compares the result as text. Entries() shows owned and equipped units of each kind, and
// Equipped() the kinds in use, strongest first. AddPet also equips while a slot is free, so tests
// that need empty slots call UnequipAll first. Listeners on the static event are removed by key at
// the end of the test that added them.
class PetInventoryTest : public PetFixture {};
}  // namespace

TEST_F(PetInventoryTest, FewerThanFiveEquippedTakesEveryNewPetWhateverItsPower) {
    auto& inv = Inventory({{"a", 50}, {"b", 1}, {"c", 7}, {"d", 7}, {"e", 100}});
    // Added out of order on purpose: "c" comes before "d", and with an equal power of 7 they keep
    // that order in both lists.
    for (const char* id : {"b", "a", "c", "d", "e"}) inv.AddPet(id);
    EXPECT_EQ(inv.EquippedPetsCount(), 5);
    // Inventory and equipped lists both descending; an equal power goes after those before it.
    EXPECT_EQ(Entries(inv), "e:1/1 a:1/1 c:1/1 d:1/1 b:1/1");
    EXPECT_EQ(Equipped(inv), "e a c d b");
    EXPECT_EQ(inv.MaxPower(), 100);
}

TEST_F(PetInventoryTest, FullSlotsTradeOneWeakestUnitOnlyForAStrictlyStrongerPet) {
    auto& inv = Inventory({{"weak", 3}, {"mid", 5}, {"equal", 3}, {"strong", 9}});
    inv.AddPet("weak");
    inv.AddPet("weak");
    for (int i = 0; i < 3; ++i) inv.AddPet("mid");
    // Two weak and three mid units fill the five slots, so from here on a new pet can get in only
    // by replacing one.
    ASSERT_EQ(inv.EquippedPetsCount(), 5);

    inv.AddPet("equal");
    EXPECT_EQ(Entries(inv), "mid:3/3 weak:2/2 equal:1/0") << "an equal pet is not equipped";

    inv.AddPet("strong");
    // The strong pet's 9 beats the weakest power, 3, and takes one slot from "weak", which goes
    // from 2 equipped to 1. The unit stays owned, so its count is still 2.
    EXPECT_EQ(Entries(inv), "strong:1/1 mid:3/3 weak:2/1 equal:1/0") << "exactly one weakest unit goes";
    EXPECT_EQ(inv.EquippedPetsCount(), 5);
    // The list names kinds, not units: "mid" fills three slots and appears once.
    EXPECT_EQ(Equipped(inv), "strong mid weak");
    EXPECT_EQ(inv.MaxPower(), 9);
}

TEST_F(PetInventoryTest, ASecondUnitOfAnOwnedKindRaisesItsCount) {
    auto& inv = Inventory({{"a", 4}, {"b", 6}});
    inv.AddPet("a");
    inv.AddPet("b");
    inv.AddPet("a");
    // The second "a" raises the existing entry from 1/1 to 2/2 and does not move it ahead of the
    // stronger "b".
    EXPECT_EQ(Entries(inv), "b:1/1 a:2/2");
    EXPECT_EQ(inv.TotalPets(), 3);
    EXPECT_EQ(inv.GetItemCount(Kind_(inv, "a")), 2);
    EXPECT_TRUE(PetInventorySystem::HavePetInInventory(Kind_(inv, "b")));
}

TEST_F(PetInventoryTest, EquipBestFillsStrongestFirstWithTheFirstOfEqualsInInventoryOrder) {
    auto& inv = Inventory({{"ten", 10}, {"eightA", 8}, {"eightB", 8}});
    // Owned before any equipping, so EquipBest alone decides.
    inv.AddPet("ten");
    inv.AddPet("ten");
    inv.AddPet("eightA");
    for (int i = 0; i < 4; ++i) inv.AddPet("eightB");
    // The first 15 characters end just after "eightA:", so this checks that eightA comes before
    // its equal without fixing how many of it are equipped.
    ASSERT_EQ(Entries(inv).substr(0, 15), "ten:2/2 eightA:");

    inv.EquipBest();
    // Two tens and one eightA leave 5 - 3 = 2 slots, so eightB gets two of its four units.
    EXPECT_EQ(Entries(inv), "ten:2/2 eightA:1/1 eightB:4/2");
    EXPECT_EQ(inv.EquippedPetsCount(), 5);
    EXPECT_EQ(Equipped(inv), "ten eightA eightB");
}

TEST_F(PetInventoryTest, EquipBestWithOneKindOfSevenUnitsEquipsFive) {
    auto& inv = Inventory({{"a", 2}});
    for (int i = 0; i < 7; ++i) inv.AddPet("a");
    // Adding has already equipped five units; clearing them makes EquipBest do the work itself.
    inv.UnequipAll();
    EXPECT_EQ(inv.EquippedPetsCount(), 0);
    EXPECT_EQ(inv.MaxPower(), 0);
    inv.EquipBest();
    EXPECT_EQ(Entries(inv), "a:7/5");
    EXPECT_EQ(inv.EquippedPetsCount(), 5);
}

TEST_F(PetInventoryTest, EquipAndUnequipKeepTheEquippedListDescendingAndTheCountsTrue) {
    auto& inv = Inventory({{"a", 2}, {"b", 5}, {"c", 9}});
    for (const char* id : {"a", "b", "c"}) inv.AddPet(id);
    inv.UnequipAll();
    int raised = 0;
    // The event is static and outlives the test while the handler refers to a local counter, hence
    // the removal at the end.
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    inv.EquipPet(Kind_(inv, "a"), true);
    inv.EquipPet(Kind_(inv, "c"), false);
    inv.EquipPet(Kind_(inv, "b"), true);
    EXPECT_EQ(Equipped(inv), "c b a");
    // Three pets were equipped, but "c" was passed false, so two calls raised the event. The count
    // is read before UnequipPet.
    EXPECT_EQ(raised, 2) << "only the updating calls announce";
    inv.UnequipPet(Kind_(inv, "c"), true);
    EXPECT_EQ(Equipped(inv), "b a");
    EXPECT_EQ(inv.MaxPower(), 5);
    PetInventorySystem::Equipped().Remove(key);
}

TEST_F(PetInventoryTest, EquipWithAllSlotsTakenDoesNothing) {
    auto& inv = Inventory({{"a", 2}});
    for (int i = 0; i < 6; ++i) inv.AddPet("a");
    int raised = 0;
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    // One of the six units is still free, so it is the lack of a slot that stops the call, and no
    // event is raised.
    inv.EquipPet(Kind_(inv, "a"), true);
    EXPECT_EQ(Entries(inv), "a:6/5");
    EXPECT_EQ(raised, 0);
    PetInventorySystem::Equipped().Remove(key);
}

TEST_F(PetInventoryTest, EmptyInventoryHasNoPowerAndEquipBestIsANoOp) {
    auto& inv = Inventory({{"a", 2}});
    inv.EquipBest();
    EXPECT_EQ(inv.MaxPower(), 0);
    // With nothing to equip, EquipBest does not write a save record either.
    EXPECT_FALSE(platform::Settings::HasKey(PetInventorySystem::SaveKey));
}

TEST_F(PetInventoryTest, PowerIsScaledDamageTruncatedAndItsTextShowsTheBonus) {
    struct Case {
        int damage;
        float scale;
        int power;
        const char* text;
    };
    for (const Case& c :
         {Case{10, 1.5f, 15, "10<color=#00FF00FF>(+5)"}, Case{3, 1.5f, 4, "3<color=#00FF00FF>(+1)"},
          Case{7, 1.0f, 7, "7<color=#00FF00FF>(+0)"}, Case{1, 0.9f, 0, "1<color=#00FF00FF>(+0)"}}) {
        auto kind = MakeKind({"k", c.damage, 0, c.scale});
        EXPECT_EQ(kind->Power(), c.power) << c.damage << " x " << c.scale;
        EXPECT_EQ(kind->DamageStr(), c.text);
    }
}

TEST_F(PetInventoryTest, RandomPetsComeFromTheCatalogue) {
    auto& inv = Inventory({{"a", 1, 0}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 4}});
    std::set<std::string> seen;
    // Many draws, so that the four kinds turn up in a set that keeps each name once. Group 1 is
    // the rarity index under which "b" and "c" were filed.
    for (int i = 0; i < 200; ++i) {
        PetItemData* pet = inv.GetRandomPet();
        ASSERT_NE(pet, nullptr);
        seen.insert(pet->Name());
        PetItemData* rare = inv.GetRandomPetInGroup(1);
        ASSERT_NE(rare, nullptr);
        EXPECT_EQ(rare->GetItemType(), PetItemData::ItemType::Rare);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(inv.GetRandomPetInGroup(2), nullptr) << "an empty group";
}

TEST_F(PetInventoryTest, PreviewsWithoutGlStayEmptyWithOneLogLine) {
    auto& studio = Scene().CreateObject("Studio");
    auto& renderer = studio.AddComponent<ObjectRenderer>();
    renderer.SetCaptureRig(&Scene().CreateObject("Camera", &studio).AddComponent<platform::Camera>(),
                           nullptr);
    auto& inv = Inventory({{"a", 1}, {"b", 2}}, &renderer);
    // Capturing starts before the frames that try the previews. Two kinds lack one, yet a single
    // line is expected, so the message is not repeated for each kind.
    platform::LogCapture log;
    Frames(2);
    EXPECT_EQ(Kind_(inv, "a").Sprite(), nullptr);
    std::size_t lines = 0;
    for (const auto& line : log.Lines())
        lines += line.Text.find("pet previews stay empty") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}
