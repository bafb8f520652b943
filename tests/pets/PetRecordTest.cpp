// The stored pet record: its exact text, both formats, and records that cannot be used as they are.
#include "PetFixture.h"

using namespace pets_test;
using platform::Settings;

namespace {
class PetRecordTest : public PetFixture {
protected:
    void Store(const std::string& text, int version) {
        Settings::SetString(PetInventorySystem::SaveKey, text);
        if (version >= 0) Settings::SetInt(PetInventorySystem::VersionKey, version);
    }
    static std::string Stored() { return Settings::GetString(PetInventorySystem::SaveKey); }
};
}  // namespace

TEST_F(PetRecordTest, SaveWritesTheRecordByteForByteAndMarksTheCurrentFormat) {
    auto& inv = Inventory({{"7", 3}, {"2", 1}});
    inv.SetOpenedEggs(3);
    inv.AddPet("7");
    EXPECT_EQ(Settings::GetInt(PetInventorySystem::VersionKey, -1), 1) << "the first save marks version 1";
    inv.AddPet("7");
    inv.UnequipPet(*inv.Inventory()[0]->PetItemData, true);
    EXPECT_EQ(Stored(),
              R"({"openedEggs":3,"equipedPets":[],"petsInInventory":[{"id":"7","Count":2,"Equiped":1}]})");
}

TEST_F(PetRecordTest, CurrentRecordLoadsInStoredOrderWithEquippedUnitsCappedAtTheCount) {
    Store(R"({"openedEggs":4,"equipedPets":[],"petsInInventory":[{"id":"b","Count":2,"Equiped":3},)"
          R"({"id":"a","Count":1,"Equiped":1},{"id":"c","Count":1,"Equiped":0}]})",
          1);
    auto& inv = Inventory({{"a", 9}, {"b", 4}, {"c", 1}});
    int raised = 0;
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    inv.Load();
    PetInventorySystem::Equipped().Remove(key);
    EXPECT_EQ(Entries(inv), "b:2/2 a:1/1 c:1/0");
    EXPECT_EQ(Equipped(inv), "a b") << "equipped entries go in by power";
    EXPECT_EQ(inv.EquippedPetsCount(), 3);
    EXPECT_EQ(inv.TotalPets(), 4);
    EXPECT_EQ(inv.GetOpenedEggs(), 4);
    EXPECT_EQ(inv.MaxPower(), 9);
    EXPECT_EQ(raised, 1);
}

TEST_F(PetRecordTest, LegacyRecordOfUnitsBecomesCountedEntriesEquippedAndSavedInTheCurrentFormat) {
    Store(R"({"openedEggs":2,"equipedPets":["4"],"petsInInventory":[{"id":"4"},{"id":"4"},{"id":"4"}]})", -1);
    auto& inv = Inventory({{"4", 6}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "4:3/3");
    EXPECT_EQ(inv.EquippedPetsCount(), 3);
    EXPECT_EQ(Settings::GetInt(PetInventorySystem::VersionKey, -1), 1);
    EXPECT_EQ(Stored(),
              R"({"openedEggs":2,"equipedPets":[],"petsInInventory":[{"id":"4","Count":3,"Equiped":3}]})");
}

TEST_F(PetRecordTest, MissingRecordStartsEmptyWithoutAnnouncing) {
    auto& inv = Inventory({{"a", 1}});
    int raised = 0;
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    inv.Load();
    PetInventorySystem::Equipped().Remove(key);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(inv.TotalPets(), 0);
}

TEST_F(PetRecordTest, UnreadableTextIsKeptUnderTheBackupKeyAndTheInventoryStartsEmpty) {
    struct Case {
        const char* text;
        int version;
    };
    for (const Case& c :
         {Case{"{\"openedEggs\":3,\"petsInInv", 1}, Case{"[1,2]", 1}, Case{"not json", 0},
          Case{R"({"openedEggs":1,"petsInInventory":[{"id":"a","Count":1,"Equiped":1}]})", 7}}) {
        SCOPED_TRACE(c.text);
        Settings::DeleteAll();
        Store(c.text, c.version);
        platform::LogCapture log;
        auto& inv = Inventory({{"a", 1}});
        inv.Load();
        EXPECT_EQ(Entries(inv), "");
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), c.text);
        EXPECT_TRUE(log.Contains(PetInventorySystem::BackupKey));
        inv.AddPet("a");
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), c.text)
            << "the backup survives the next save";
        Scene().Destroy(inv.Object());
        rt.Tick(Step);
    }
}

TEST_F(PetRecordTest, UnknownIdsAreSkippedWithALogLineAndKeptInTheStoredRecord) {
    Store(R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"gone","Count":2,"Equiped":2},)"
          R"({"id":"a","Count":1,"Equiped":1}]})",
          1);
    platform::LogCapture log;
    auto& inv = Inventory({{"a", 5}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "a:1/1");
    EXPECT_EQ(inv.EquippedPetsCount(), 1);
    EXPECT_TRUE(log.Contains("\"gone\""));
    inv.AddPet("a");
    EXPECT_EQ(Stored(),
              R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":2,"Equiped":2},)"
              R"({"id":"gone","Count":2,"Equiped":2}]})");
}

TEST_F(PetRecordTest, LegacyUnknownUnitsAreKeptCounted) {
    Store(R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"x"},{"id":"a"},{"id":"x"}]})", 0);
    auto& inv = Inventory({{"a", 5}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "a:1/1");
    EXPECT_EQ(Stored(),
              R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":1,"Equiped":1},)"
              R"({"id":"x","Count":2,"Equiped":0}]})");
}

TEST_F(PetRecordTest, EntriesOwningNoUnitAreSkippedSoEquipBestEnds) {
    Store(R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":0,"Equiped":0},)"
          R"({"id":"b","Count":1,"Equiped":0}]})",
          1);
    auto& inv = Inventory({{"a", 9}, {"b", 1}});
    inv.Load();
    inv.EquipBest();
    EXPECT_EQ(Entries(inv), "b:1/1");
}
