// The stored pet record: its exact text, both formats, and records that cannot be used as they are.
#include "PetFixture.h"

using namespace pets_test;
using platform::Settings;

namespace {
// Each test writes a record into the settings with Store, builds an inventory over a small
// catalogue, calls Load and compares the outcome as text: Entries reads "id:count/equipped" per
// owned kind, and Stored gives the record back byte for byte. The settings store is reached
// through static calls, so a test that goes through several records clears it before each one.
class PetRecordTest : public PetFixture {
protected:
    // A negative version leaves the version key unwritten, which is how a test gets a record with
    // no version at all, as opposed to one marked 0.
    void Store(const std::string& text, int version) {
        Settings::SetString(PetInventorySystem::SaveKey, text);
        if (version >= 0) Settings::SetInt(PetInventorySystem::VersionKey, version);
    }
    static std::string Stored() { return Settings::GetString(PetInventorySystem::SaveKey); }
};
}  // namespace

TEST_F(PetRecordTest, SaveWritesTheRecordByteForByteAndMarksTheCurrentFormat) {
    // Kind "2" is in the catalogue but never added, so the expected text also shows that unowned
    // kinds get no entry.
    auto& inv = Inventory({{"7", 3}, {"2", 1}});
    inv.SetOpenedEggs(3);
    inv.AddPet("7");
    // Read between the two additions, so it is the first save that has to set the mark. The
    // default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Settings::GetInt(PetInventorySystem::VersionKey, -1), 1) << "the first save marks version 1";
    inv.AddPet("7");
    // Both added units were equipped on arrival; one call takes one unit off, which gives Count 2
    // with Equiped 1.
    inv.UnequipPet(*inv.Inventory()[0]->PetItemData, true);
    EXPECT_EQ(Stored(),
              R"({"openedEggs":3,"equipedPets":[],"petsInInventory":[{"id":"7","Count":2,"Equiped":1}]})");
}

TEST_F(PetRecordTest, CurrentRecordLoadsInStoredOrderWithEquippedUnitsCappedAtTheCount) {
    // "b" claims 3 equipped units but owns 2, so it loads as 2/2. With one unit of "a" equipped
    // that makes 2 + 1 = 3 equipped, and 2 + 1 + 1 = 4 owned.
    Store(R"({"openedEggs":4,"equipedPets":[],"petsInInventory":[{"id":"b","Count":2,"Equiped":3},)"
          R"({"id":"a","Count":1,"Equiped":1},{"id":"c","Count":1,"Equiped":0}]})",
          1);
    auto& inv = Inventory({{"a", 9}, {"b", 4}, {"c", 1}});
    int raised = 0;
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    inv.Load();
    // The event is static and the handler refers to a local variable, so it has to be removed
    // before the test returns; otherwise a later raise would write through a dead reference.
    PetInventorySystem::Equipped().Remove(key);
    EXPECT_EQ(Entries(inv), "b:2/2 a:1/1 c:1/0");
    // "b" comes first in the record, but "a" has power 9 against 4, so the equipped list does not
    // follow the stored order that Entries shows.
    EXPECT_EQ(Equipped(inv), "a b") << "equipped entries go in by power";
    EXPECT_EQ(inv.EquippedPetsCount(), 3);
    EXPECT_EQ(inv.TotalPets(), 4);
    EXPECT_EQ(inv.GetOpenedEggs(), 4);
    EXPECT_EQ(inv.MaxPower(), 9);
    // One notification covers the whole load, although two kinds were equipped by it.
    EXPECT_EQ(raised, 1);
}

TEST_F(PetRecordTest, LegacyRecordOfUnitsBecomesCountedEntriesEquippedAndSavedInTheCurrentFormat) {
    // The older form has one entry per unit and no counts. Three entries of "4" become one entry
    // with Count 3, and all three units end up equipped although "equipedPets" names the id once.
    Store(R"({"openedEggs":2,"equipedPets":["4"],"petsInInventory":[{"id":"4"},{"id":"4"},{"id":"4"}]})", -1);
    auto& inv = Inventory({{"4", 6}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "4:3/3");
    EXPECT_EQ(inv.EquippedPetsCount(), 3);
    EXPECT_EQ(Settings::GetInt(PetInventorySystem::VersionKey, -1), 1);
    // Nothing but Load has run, so the load itself writes the converted record, with "equipedPets"
    // emptied.
    EXPECT_EQ(Stored(),
              R"({"openedEggs":2,"equipedPets":[],"petsInInventory":[{"id":"4","Count":3,"Equiped":3}]})");
}

TEST_F(PetRecordTest, MissingRecordStartsEmptyWithoutAnnouncing) {
    auto& inv = Inventory({{"a", 1}});
    int raised = 0;
    auto key = PetInventorySystem::Equipped().Add([&] { ++raised; });
    inv.Load();
    PetInventorySystem::Equipped().Remove(key);
    // No record is a normal start: listeners to the static event hear nothing, unlike a load that
    // equips pets.
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(inv.TotalPets(), 0);
}

TEST_F(PetRecordTest, UnreadableTextIsKeptUnderTheBackupKeyAndTheInventoryStartsEmpty) {
    // The four texts fail for different reasons: cut off in the middle, an array at the root, no
    // JSON at all, and a well-formed record under version 7, which must not be read as if it were
    // version 1.
    struct Case {
        const char* text;
        int version;
    };
    for (const Case& c :
         {Case{"{\"openedEggs\":3,\"petsInInv", 1}, Case{"[1,2]", 1}, Case{"not json", 0},
          Case{R"({"openedEggs":1,"petsInInventory":[{"id":"a","Count":1,"Equiped":1}]})", 7}}) {
        SCOPED_TRACE(c.text);
        // A backup left by the previous round would occupy the key, and the next one would then go
        // to a numbered key instead.
        Settings::DeleteAll();
        Store(c.text, c.version);
        platform::LogCapture log;
        auto& inv = Inventory({{"a", 1}});
        inv.Load();
        EXPECT_EQ(Entries(inv), "");
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), c.text);
        EXPECT_TRUE(log.Contains(PetInventorySystem::BackupKey));
        // This addition saves over the main key, so from here on the backup is the one place that
        // still holds the original text.
        inv.AddPet("a");
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), c.text)
            << "the backup survives the next save";
        Scene().Destroy(inv.Object());
        Frame();
    }
}

TEST_F(PetRecordTest, UnknownIdsAreSkippedWithALogLineAndKeptInTheStoredRecord) {
    // "gone" has no kind in the catalogue. It adds nothing to the entries or to the equipped
    // count, yet its numbers must outlive a save made without it.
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
    // Known entries are written first and unknown ones after them, so "gone" moves behind "a" but
    // keeps its 2 and 2.
    EXPECT_EQ(Stored(),
              R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":2,"Equiped":2},)"
              R"({"id":"gone","Count":2,"Equiped":2}]})");
}

TEST_F(PetRecordTest, LegacyUnknownUnitsAreKeptCounted) {
    // Version 0 with bare ids is read as one unit per entry. The two "x" units are folded into
    // Count 2 even though they stand apart, and are kept as unequipped, while the known "a" gets
    // equipped.
    Store(R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"x"},{"id":"a"},{"id":"x"}]})", 0);
    auto& inv = Inventory({{"a", 5}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "a:1/1");
    EXPECT_EQ(Stored(),
              R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":1,"Equiped":1},)"
              R"({"id":"x","Count":2,"Equiped":0}]})");
}

TEST_F(PetRecordTest, EntriesOwningNoUnitAreSkippedSoEquipBestEnds) {
    // "a" has the highest power but no unit to equip. Kept as an entry, it would stay the best
    // candidate without ever filling a slot, so it must be gone before EquipBest runs.
    Store(R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":0,"Equiped":0},)"
          R"({"id":"b","Count":1,"Equiped":0}]})",
          1);
    auto& inv = Inventory({{"a", 9}, {"b", 1}});
    inv.Load();
    inv.EquipBest();
    EXPECT_EQ(Entries(inv), "b:1/1");
}

TEST_F(PetRecordTest, HugeCountsLoadAtOnceWithinTheSlotsAndTheirRangeAndTheTextIsKept) {
    struct Case {
        const char* text;
        const char* entries;
        int total;
    };
    // A count is cut to 1,000,000, and equipped units to the five slots, handed out in stored
    // order. In the second case "a" takes all five, "b" gets none, and the total is 2,000,000; in
    // the third, 6 and 5 units stay whole but "b" again finds no slot left.
    const Case cases[] = {
        {R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":1000000,"Equiped":1000000}]})",
         "a:1000000/5", 1000000},
        {R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":2147483647,)"
         R"("Equiped":2147483647},{"id":"b","Count":2147483647,"Equiped":2147483647}]})",
         "a:1000000/5 b:1000000/0", 2000000},
        {R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":6,"Equiped":6},)"
         R"({"id":"b","Count":5,"Equiped":5}]})",
         "a:6/5 b:5/0", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::DeleteAll();
        Store(c.text, 1);
        platform::LogCapture log;
        auto& inv = Inventory({{"a", 5}, {"b", 3}});
        inv.Load();
        EXPECT_EQ(Entries(inv), c.entries);
        EXPECT_EQ(inv.EquippedPetsCount(), 5);
        EXPECT_EQ(inv.TotalPets(), c.total);
        inv.EquipBest();
        // The two stored equipped numbers of the second case add up to 4,294,967,294, beyond a
        // 32-bit int, so the cap must hold without such a sum wrapping round.
        EXPECT_EQ(inv.EquippedPetsCount(), 5) << "no overflow in the slot sum either";
        // Cutting a number changes what the next save would write, so the original text is backed
        // up even though the record was readable.
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), c.text);
        EXPECT_TRUE(log.Contains("does not read exactly as written"));
        Scene().Destroy(inv.Object());
        Frame();
    }
}

TEST_F(PetRecordTest, FieldsOfAnotherTypeKeepThePetsAndTheWholeTextAndSayWhatDidNotRead) {
    struct Case {
        const char* text;
        const char* entries;
        const char* said;
    };
    // Each row bends the type of some field and gives what still loads: an object's members serve
    // as the list, "4" and 4.5 both give 4, a numeric id becomes its text, and an unreadable
    // "Equiped" counts as 0. The last row merges two entries of one id, 1 + 2 = 3.
    const Case cases[] = {
        {R"({"openedEggs":1,"equipedPets":[],"petsInInventory":{"x":{"id":"a","Count":2,"Equiped":1}}})",
         "a:2/1", "\"petsInInventory\" is an object"},
        {R"({"openedEggs":1,"equipedPets":[],"petsInInventory":[{"id":"a","Count":"4","Equiped":1}]})",
         "a:4/1", "\"Count\" is \"4\""},
        {R"({"openedEggs":1,"equipedPets":[],"petsInInventory":[{"id":"a","Count":4.5,"Equiped":1}]})",
         "a:4/1", "\"Count\" is 4.5"},
        {R"({"openedEggs":1,"equipedPets":[],"petsInInventory":[{"id":7,"Count":2,"Equiped":2}]})", "7:2/2",
         "\"id\" is the number 7"},
        {R"({"openedEggs":1,"equipedPets":[],"petsInInventory":[{"id":"a","Count":true,"Equiped":"x"}]})",
         "a:1/0", "\"Equiped\" is \"x\""},
        {R"({"openedEggs":"1","equipedPets":[],"petsInInventory":[{"id":"a","Count":1,"Equiped":0},)"
         R"({"id":"a","Count":2,"Equiped":0}]})",
         "a:3/0", "appears more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::DeleteAll();
        // The first backup key is already taken, so the new backup must go under the same name
        // with ".2" and leave the earlier one as it was.
        Settings::SetString(PetInventorySystem::BackupKey, "an earlier backup");
        Store(c.text, 1);
        platform::LogCapture log;
        // "7" is in the catalogue so that the id written as a number can find its kind once it is
        // turned into text.
        auto& inv = Inventory({{"a", 5}, {"7", 3}});
        inv.Load();
        EXPECT_EQ(Entries(inv), c.entries);
        EXPECT_EQ(inv.GetOpenedEggs(), 1);
        EXPECT_TRUE(log.Contains(c.said));
        // A count of the wrong type must not be taken for zero, which would drop the pet as an
        // entry owning nothing.
        EXPECT_FALSE(log.Contains("owns 0 units"));
        const std::string backup = std::string(PetInventorySystem::BackupKey) + ".2";
        EXPECT_TRUE(log.Contains(backup));
        inv.AddPet("a");
        EXPECT_EQ(Settings::GetString(backup), c.text) << "kept whole, past the next save";
        EXPECT_EQ(Settings::GetString(PetInventorySystem::BackupKey), "an earlier backup");
        Scene().Destroy(inv.Object());
        Frame();
    }
}

TEST_F(PetRecordTest, ARecordStoredAsANumberIsBackedUpAsThatNumber) {
    // The setting may hold an int or a float instead of text. The backup keeps that type, so it is
    // read back with the matching getter; 2.5 is exact in binary, which allows the plain
    // comparison.
    for (bool asInt : {true, false}) {
        SCOPED_TRACE(asInt);
        Settings::DeleteAll();
        if (asInt)
            Settings::SetInt(PetInventorySystem::SaveKey, 42);
        else
            Settings::SetFloat(PetInventorySystem::SaveKey, 2.5f);
        auto& inv = Inventory({{"a", 5}});
        inv.Load();
        EXPECT_EQ(Entries(inv), "");
        if (asInt)
            EXPECT_EQ(Settings::GetInt(PetInventorySystem::BackupKey, -1), 42);
        else
            EXPECT_EQ(Settings::GetFloat(PetInventorySystem::BackupKey, -1), 2.5f);
        Scene().Destroy(inv.Object());
        Frame();
    }
}

TEST_F(PetRecordTest, ACountedRecordWithoutItsVersionIsReadByItsShape) {
    for (int version : {-1, 0}) {
        SCOPED_TRACE(version);
        Settings::DeleteAll();
        // The entry carries "Count", so it is a counted record whatever the version says. Read as
        // a list of units, this single entry would give "a:1/1" instead of "a:3/1".
        const char* text =
            R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":3,"Equiped":1}]})";
        Store(text, version);
        auto& inv = Inventory({{"a", 5}});
        inv.Load();
        EXPECT_EQ(Entries(inv), "a:3/1");
        EXPECT_FALSE(Settings::HasKey(PetInventorySystem::BackupKey)) << "it reads as written";
        Scene().Destroy(inv.Object());
        Frame();
    }
}

TEST_F(PetRecordTest, ManyUnknownIdsGiveOneLineWithTheirCount) {
    constexpr int Unknown = 200000;
    // The list is left open after "a", so the loop can append each further entry with a leading
    // comma; the brackets are closed afterwards.
    std::string text =
        R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"a","Count":1,"Equiped":1})";
    for (int i = 0; i < Unknown; ++i)
        text += R"(,{"id":"u)" + std::to_string(i) + R"(","Count":1,"Equiped":0})";
    text += "]}";
    Store(text, 1);
    platform::LogCapture log;
    auto& inv = Inventory({{"a", 5}});
    inv.Load();
    EXPECT_EQ(Entries(inv), "a:1/1");
    std::size_t lines = 0;
    // One log line per id would mean 200,000 lines, so the loop counts the matching lines and
    // checks that the single one states the number of entries.
    for (const auto& line : log.Lines())
        if (line.Text.find("no pet kind") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.Text.find(std::to_string(Unknown) + " entries"), std::string::npos) << line.Text;
        }
    EXPECT_EQ(lines, 1u);
}
