// The pet inventory screen built by the game's content over a real inventory: the slots of
// equipped and unequipped units, the counter, the rarity filter, and touches on slots.
#include <string>
#include <vector>

#include "PetFixture.h"
#include "pets/PetItemSlot.h"
#include "pets/PetScreen.h"
#include "platform/core/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace pets_test;

namespace {

// The tests change the inventory or raise a button's click, run a frame so that the requested
// rebuild of the slots takes place, and then compare Shown and Counter with short texts.
class PetScreenTest : public PetFixture {
protected:
    PetScreenTest() { content::RegisterPetScreenTemplates(); }

    // extra kinds go into the last group whatever their rarity says.
    PetInventorySystem& WithScreen(const std::vector<Kind>& kinds, const std::vector<Kind>& extra = {}) {
        // The order matters: the screen's parts must exist before the inventory's definition can
        // refer to them, and the wiring needs the finished inventory. The frames at the end let
        // both start up before a test looks at them.
        screen = content::BuildPetScreen(Scene(), nullptr);
        screen.root->SetActive(true);
        PetInventorySystem& inventory = Inventory(kinds, nullptr, [&](PetInventorySystemDef& def) {
            content::UsePetScreen(def, screen);
            for (const Kind& k : extra) {
                def.PetGroups.back().DataArray.push_back(MakeKind(k));
                // The definition holds the number of kinds apart from the groups, so it has to
                // grow with each kind appended here.
                ++def.PetItemDataCount;
            }
        });
        content::WirePetScreen(inventory, screen);
        Frames(2);
        return inventory;
    }
    void Frames(int n) { rt.RunFrames(n, Step); }

    // Each slot as "id" (equipped, "*") or "id:count", in creation order; hidden slots left out.
    static std::string Shown(const PetInventorySystem& inventory) {
        std::string out;
        for (const PetItemSlot* slot : inventory.Slots()) {
            // The filter hides slots instead of removing them, so inactive ones must be passed
            // over to get what a player sees.
            if (!slot->Object().ActiveSelf()) continue;
            if (!out.empty()) out += " ";
            platform::Description d;
            slot->Describe(d);
            out += std::get<std::string>(*d.Find("kind"));
            // Two equipped units and one spare of "a" read "a* a* a:1": equipped units have a slot
            // each, while spare units share one that carries their number.
            out += slot->IsEquipped() ? "*" : ":" + std::get<std::string>(*d.Find("count"));
        }
        return out;
    }
    std::string Counter() const { return screen.counter->Text(); }
    // Looks at direct children and compares names exactly; the result is null when there is no
    // match.
    static const platform::SceneObject* Child(const platform::SceneObject& o, const std::string& name) {
        for (const platform::SceneNode* child : o.Node().Children())
            if (child->Object().Name() == name) return &child->Object();
        return nullptr;
    }

    // Overwritten by each WithScreen call, so a test that builds several screens must destroy the
    // old root while this still points to it.
    content::PetScreenParts screen;
};

TEST_F(PetScreenTest, WithNothingOwnedTheGridIsEmptyAndReadsZeroOfFive) {
    PetInventorySystem& inventory = WithScreen({{"a", 5}});
    EXPECT_TRUE(inventory.Slots().empty());
    EXPECT_EQ(Counter(), "0/5");
}

TEST_F(PetScreenTest, EquippedUnitsComeFirstAndUnequippedOnesShareASlotWithTheirCount) {
    struct Case {
        const char* name;
        int owned, unequip;
        const char* shown;
        const char* counter;
    };
    // In the second row three units are added and one is taken off, which leaves two starred slots
    // and a shared slot reading 1. The counter follows the equipped units, 2 of 5, not the 3
    // owned.
    const Case cases[] = {
        {"every unit equipped: no inventory slot", 2, 0, "a* a*", "2/5"},
        {"count 3 with 2 equipped", 3, 1, "a* a* a:1", "2/5"},
        {"none equipped", 2, 2, "a:2", "0/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PetInventorySystem& inventory = WithScreen({{"a", 5}});
        for (int i = 0; i < c.owned; ++i) inventory.AddPet("a");
        for (int i = 0; i < c.unequip; ++i) inventory.UnequipPet(Kind_(inventory, "a"), true);
        Frames(1);
        EXPECT_EQ(Shown(inventory), c.shown);
        EXPECT_EQ(Counter(), c.counter);
        Scene().Destroy(inventory.Object());
        // The screen's root is a separate object from the inventory's and has to be destroyed as
        // well, or the next round would start beside the old screen.
        Scene().Destroy(*screen.root);
        Frames(1);
    }
}

TEST_F(PetScreenTest, ASlotShowsTheKindsNameOnLinesItsPowerAndItsRarityBackground) {
    // Power 12 with the factor 1.5 makes 18, and the slot shows the gain apart from the base: 12
    // and (+6).
    PetInventorySystem& inventory = WithScreen({{"gold", 12, 2, 1.5f}});
    inventory.AddPet("gold");
    Frames(1);
    ASSERT_EQ(inventory.Slots().size(), 1u);
    const PetItemSlot& slot = *inventory.Slots()[0];
    EXPECT_EQ(Child(slot.Object(), "Name")->GetComponent<platform::Label>()->Text(), "Pet\ngold");
    EXPECT_EQ(Child(slot.Object(), "Power")->GetComponent<platform::Label>()->Text(),
              "12<color=#00FF00FF>(+6)");
    const auto* bg = slot.Object().GetComponent<platform::Image>();
    // The kind has rarity 2, which is the index of its background.
    EXPECT_EQ(bg->Color.R, screen.raritySprites[2].Color.R);
    EXPECT_TRUE(Child(slot.Object(), "Equipped")->ActiveSelf());
}

TEST_F(PetScreenTest, TheActiveCategoryPressedAgainShowsEverySlotAndSelectsNone) {
    // The powers 2, 9 and 5 differ from both the order of the additions and the order of the
    // rarities, so the unfiltered row proves sorting by power, highest first.
    PetInventorySystem& inventory = WithScreen({{"plain", 2, 0}, {"gold", 9, 2}, {"rare", 5, 1}});
    for (const char* id : {"plain", "gold", "rare", "gold"}) inventory.AddPet(id);
    Frames(1);
    screen.categoryButtons[2]->OnClick.Raise();
    // No frame runs between the press and this check: the filter shows and hides existing slots at
    // once, without waiting for a rebuild.
    EXPECT_EQ(Shown(inventory), "gold* gold*");
    EXPECT_EQ(inventory.GetCategories().Selected(), 2);
    EXPECT_EQ(screen.categories.slots[2].BG->Color.R, inventory.GetCategories().selectedBGColorType.R);
    screen.categoryButtons[2]->OnClick.Raise();
    EXPECT_EQ(Shown(inventory), "gold* gold* rare* plain*");
    // -1 stands for no filter. Pressing the button of the active category brings it back, and
    // every category returns to its default background.
    EXPECT_EQ(inventory.PreviousType(), -1);
    EXPECT_EQ(inventory.GetCategories().Selected(), -1);
    for (const auto& category : screen.categories.slots)
        EXPECT_EQ(category.BG->Color.R, inventory.GetCategories().defaultBGColorType.R);
}

TEST_F(PetScreenTest, ARebuildKeepsTheActiveFilterAndUnequipAllClearsIt) {
    PetInventorySystem& inventory = WithScreen({{"plain", 2, 0}, {"rare", 5, 1}});
    inventory.AddPet("plain");
    Frames(1);
    // The filter is set before more pets arrive, so the rebuild that follows has to apply it again
    // to the newly made slots.
    inventory.ShowOnly(1);
    inventory.AddPet("rare");
    inventory.AddPet("plain");
    Frames(1);
    EXPECT_EQ(Shown(inventory), "rare*");
    // Two "plain" slots and one "rare" slot exist, and the two plain ones are merely hidden.
    EXPECT_EQ(inventory.Slots().size(), 3u);
    EXPECT_EQ(inventory.PreviousType(), 1);
    inventory.UnequipAll();
    Frames(1);
    EXPECT_EQ(inventory.PreviousType(), -1);
    EXPECT_EQ(Shown(inventory), "rare:1 plain:2");
}

// The touch handler asks for a rebuild, which waits for the end of the frame: the slot whose
// handler runs is still there when it returns.
TEST_F(PetScreenTest, TouchingASlotEquipsOrUnequipsOneUnitAndRebuildsAfterTheHandler) {
    PetInventorySystem& inventory = WithScreen({{"a", 5}});
    for (int i = 0; i < 3; ++i) inventory.AddPet("a");
    inventory.UnequipPet(Kind_(inventory, "a"), true);
    Frames(1);
    ASSERT_EQ(Shown(inventory), "a* a* a:1");
    // The third slot is the shared one of the spare unit. The pointer may be used until the next
    // frame runs, since the rebuild replaces the slots.
    PetItemSlot* spare = inventory.Slots()[2];
    platform::Button* button = spare->Object().GetComponent<platform::Button>();
    button->OnClick.Raise();
    EXPECT_EQ(inventory.Slots()[2], spare) << "the rebuild waits for the end of the frame";
    EXPECT_FALSE(spare->Object().IsDestroyed());
    // The inventory and the counter change inside the handler; the slots alone lag behind until
    // the frame ends.
    EXPECT_EQ(Entries(inventory), "a:3/3");
    EXPECT_EQ(Counter(), "3/5");
    Frames(1);
    EXPECT_EQ(Shown(inventory), "a* a* a*");
    // This time an equipped slot is pressed, so the same button takes one unit off and the row
    // returns to its starting state.
    inventory.Slots()[0]->Object().GetComponent<platform::Button>()->OnClick.Raise();
    Frames(1);
    EXPECT_EQ(Shown(inventory), "a* a* a:1");
}

// A stored kind no catalogue entry names, or a kind whose rarity lies outside the five, is not
// drawn (the backgrounds have five entries) and is counted with the unknown pets.
TEST_F(PetScreenTest, AKindOfNoKnownRarityOrIdIsLeftOffTheScreenAndCounted) {
    platform::Settings::SetString(
        PetInventorySystem::SaveKey,
        R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[)"
        R"({"id":"gone","Count":1,"Equiped":1},{"id":"odd","Count":1,"Equiped":0}]})");
    platform::Settings::SetInt(PetInventorySystem::VersionKey, 1);
    // "odd" has rarity 7, beyond the five, and gets into the catalogue through the last group. Its
    // id is therefore known when the record loads, and it is the drawing that leaves it out.
    PetInventorySystem& inventory = WithScreen({{"a", 5}}, {{"odd", 3, 7}});
    inventory.Load();
    inventory.AddPet("a");
    Frames(1);
    EXPECT_EQ(Shown(inventory), "a*");
    // "gone" never became an entry, so the screen skips "odd" alone; the description adds both
    // cases together, 1 + 1 = 2.
    EXPECT_EQ(inventory.SkippedOnScreen(), 1);
    platform::Description d;
    inventory.Describe(d);
    EXPECT_EQ(std::get<long long>(*d.Find("unknownPets")), 2)
        << "\"gone\" from the record, \"odd\" on screen";
}

}  // namespace
