#pragma once
// Everything the player has in the way of pets: the catalogue (one group per rarity), the owned
// entries in descending order of power, and which units are equipped (at most five). The best
// equipped pet is the character's strike damage. The inventory is stored whole on every change
// as JSON under "PetSystem", with its format version under "PetSysV".

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/IDamageSource.h"
#include "pets/PetItemData.h"
#include "pets/PetItemSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
class Label;
class Rigidbody;
class SceneObject;
}  // namespace platform
class Character;
class ObjectRenderer;
class PlayerPet;

struct PetInventorySystemDef;

class PetInventorySystem : public platform::Component, public IDamageSource {
public:
    static constexpr const char* SaveKey = "PetSystem";
    static constexpr const char* VersionKey = "PetSysV";
    // Where a stored record that does not read exactly as written is kept whole before anything
    // is rewritten; ".2", ".3", ... when that key is taken, so no backup replaces an earlier one.
    static constexpr const char* BackupKey = "PetSystemBackup";
    // Ranges of the stored numbers: units of one kind, and eggs opened.
    static constexpr int MaxCount = 1'000'000;
    static constexpr int MaxOpenedEggs = 1'000'000'000;

    struct PetRarityGroup {
        platform::Color Color{1, 1, 1, 1};
        std::vector<std::shared_ptr<PetItemData>> DataArray;
        int Count() const { return static_cast<int>(DataArray.size()); }
    };

    struct PetSaved {
        PetSaved() = default;
        explicit PetSaved(::PetItemData& data) : id(data.Name()), PetItemData(&data) {}

        const std::string& Id() const { return id; }
        int Power() const { return PetItemData ? PetItemData->Power() : 0; }

        std::string id;
        ::PetItemData* PetItemData = nullptr;  // not stored; resolved by id
        int Count = 1;
        int Equiped = 0;
    };

    // The rarity filter buttons of the screen, one per rarity in ItemType order.
    struct Categories {
        struct CategorySlot {
            platform::Image* BG = nullptr;
            platform::Label* Text = nullptr;
        };
        platform::Color defaultTextColorType{1, 1, 1, 1};
        platform::Color defaultBGColorType{0.2f, 0.2f, 0.25f, 1};
        platform::Color selectedTextColorType{0.1f, 0.1f, 0.1f, 1};
        platform::Color selectedBGColorType{1, 0.85f, 0.3f, 1};
        std::vector<CategorySlot> slots;

        void SelectSlot(int i);
        void Unselect();
        // The selected category, or -1.
        int Selected() const { return _selected; }

    private:
        int _selected = -1;
    };

    struct PetSystemData {
        int openedEggs = 0;
        std::vector<std::string> equipedPets;  // legacy; always written empty
        std::vector<PetSaved> petsInInventory;
    };

    // The definition follows the class, since it holds the class's own rarity groups.
    PetInventorySystem();
    explicit PetInventorySystem(PetInventorySystemDef def);

    static PetInventorySystem* Instance() { return platform::Published<PetInventorySystem>(); }

    int MaxPower() const;
    // The character's strike damage: MaxPower.
    int Damage() const override;
    void AddPet(PetItemData& data);
    void AddPet(const std::string& id);
    PetItemData* GetPet(const std::string& id) const;
    void EquipPet(PetItemData& data, bool update);
    void UnequipPet(PetItemData& data, bool update);
    void UnequipAll();
    void EquipBest();
    void AddToEquipedUnsafe(PetItemData& data, int count, bool inreaseEquipped);
    static PetSaved* GetPetInPetSavedList(const std::vector<PetSaved*>& list, const PetItemData& data);
    PetSaved* GetMinPowerPet();
    void UpdateMinPower();
    static bool HavePetInInventory(const PetItemData& data);
    int GetItemCount(const PetItemData& item) const;
    PetItemData* GetRandomPet() const;
    PetItemData* GetRandomPetInGroup(int group) const;
    platform::Color GetRarityColor(int index) const;
    static const std::string& GetPetOrigin();
    void AddOpenedEgg() { ++_openedEggs; }
    int GetOpenedEggs() const { return _openedEggs; }
    void SetOpenedEggs(int count) { _openedEggs = count; }
    void InitializePlayer(platform::Rigidbody& player);
    // Reads the stored record into the inventory; a second call does nothing, so whoever needs the
    // record read first (the tutorial, which replaces it) may call it before the player is set up.
    void Load();
    bool IsLoaded() const { return _loaded; }
    static void Save();
    void ClearData();
    // Empties the inventory in memory (units, kinds kept aside, equipped slots, eggs opened) and
    // takes the followers away; the stored record is left as it is.
    void ResetInventory();
    void UpdatePets();
    void LoadPets();
    void Close();
    void InitializeSprites();

    // The screen's rarity filter (a category button): a second press of the active one shows all.
    void ShowOnly(int rarity);
    void ShowOnlySlots(PetItemData::ItemType type);
    // The slots shown since the last rebuild, in creation order; the rebuild waits for the end
    // of the frame, since it is asked for from inside a slot's own touch handler.
    const std::vector<PetItemSlot*>& Slots() const { return _slots; }
    int PreviousType() const { return _previousType; }
    const Categories& GetCategories() const { return _categories; }
    // Units the screen could not show (a kind without a known rarity), at the last rebuild.
    int SkippedOnScreen() const { return _skippedOnScreen; }

    // The stored text of a record, byte for byte as the game writes it.
    static std::string WriteRecord(const PetSystemData& data);

    // A stored text read without the catalogue: one entry per id (repeats added up), every number
    // inside its range, and each way the text differs from what the game writes.
    struct ReadRecordResult {
        PetSystemData Data;
        bool Legacy = false;                // one element per unit, equipped by EquipBest
        std::vector<std::string> Problems;  // the first few; empty when it reads exactly as written
        std::size_t ProblemCount = 0;
        std::string Error;  // non-empty when nothing can be read: the inventory starts empty
    };
    // version is the stored "PetSysV", or -1 when there is none. A record whose entries carry a
    // "Count" is read as counted whatever its version says, since a first save may have died
    // between writing the record and its version.
    static ReadRecordResult ReadRecord(std::string_view text, int version);

    // Element i holds the kinds of rarity i.
    const std::vector<PetRarityGroup>& PetGroups() const { return _petGroups; }
    const std::vector<std::unique_ptr<PetSaved>>& Inventory() const { return _petsInInventory; }
    const std::vector<PetSaved*>& EquippedPets() const { return _equippedPets; }
    int EquippedPetsCount() const { return _equippedPetsCount; }
    int TotalPets() const { return _totalPets; }
    int MinPower() const { return _minPower; }
    PlayerPet* GetPlayerPet() const { return _playerPet; }

    void Created() override;
    void FirstFrame() override;
    void LateFrame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    // The live inventory's announcements (see PublishedEvent for the case without one).
    static platform::Event<>& OnPetPurchased() {
        return platform::PublishedEvent<PetInventorySystem, platform::Event<>,
                                        &PetInventorySystem::_onPetPurchased>();
    }
    static platform::Event<>& Equipped() {
        return platform::PublishedEvent<PetInventorySystem, platform::Event<>,
                                        &PetInventorySystem::_equipped>();
    }
    static platform::Event<>& OnClosed() {
        return platform::PublishedEvent<PetInventorySystem, platform::Event<>,
                                        &PetInventorySystem::_onClosed>();
    }

private:
    platform::Event<> _onPetPurchased;
    platform::Event<> _equipped;
    platform::Event<> _onClosed;

    PetSaved* InventoryEntry(const PetItemData& data) const;
    void InsertByPower(std::vector<PetSaved*>& list, PetSaved& entry);
    void PlugIntoCharacter();
    void PlayEquipSound();
    // Finds the entry's kind; an unknown id is kept aside for the next save.
    bool Resolve(PetSaved& entry);
    // Copies the stored record, whatever type it is stored as, to a free backup key; returns it.
    static std::string BackUpRecord();
    // The current format's entries, equipped as stored within the five slots.
    void LoadCurrent(std::vector<PetSaved>& entries, ReadRecordResult& read);
    // Sum of Count over the inventory, at most the largest int.
    int TotalCount() const;
    void RebuildScreen();
    PetItemSlot* MakeSlot(PetSaved& entry);
    void WriteEquippedCounter();

    std::vector<PetRarityGroup> _petGroups;
    int _petItemDataCount = 0;
    std::string _petOrigin;
    ObjectRenderer* _objectRenderer = nullptr;
    std::function<void()> _equipSound;

    const int _slotsNumber = 5;
    int _openedEggs = 0;
    bool _loaded = false;
    std::vector<std::unique_ptr<PetSaved>> _petsInInventory;
    // Stored entries whose id names no pet kind of this catalogue: kept, and written back.
    std::vector<PetSaved> _unknownPets;
    std::vector<PetSaved*> _equippedPets;
    int _equippedPetsCount = 0;
    int _totalPets = 0;
    int _minPower = 0;
    platform::Rigidbody* _playerPetOrigin = nullptr;
    PlayerPet* _playerPet = nullptr;
    Character* _pluggedCharacter = nullptr;
    int _previousType = -1;

    std::string _petSlotUI;
    platform::SceneObject* _content = nullptr;
    platform::Label* _petsEquipedCount = nullptr;
    std::vector<PetPicture> _raritySprites;
    Categories _categories;
    std::vector<PetItemSlot*> _slots;
    bool _screenDirty = false;
    int _skippedOnScreen = 0;
};

struct PetInventorySystemDef {
    std::vector<PetInventorySystem::PetRarityGroup> PetGroups;  // element i holds the kinds of rarity i
    int PetItemDataCount = 0;  // kinds in all groups together: GetRandomPet draws one of them
    std::string PetOrigin;     // template of a follower group; unset: a group without a template
    ::ObjectRenderer* ObjectRenderer = nullptr;  // pictures the kinds at the first frame; unset: none
    std::function<void()> EquipSound;            // played on every equip; unset: silent

    // The screen; without a slot template there is none.
    std::string PetSlotUI{};                      // template of a slot, with a PetItemSlot on its root
    platform::SceneObject* Content = nullptr;     // parent of the slots (a grid)
    platform::Label* PetsEquipedCount = nullptr;  // "3/5"
    std::vector<PetPicture> RaritySprites{};      // slot background by rarity; five
    PetInventorySystem::Categories Categories{};  // the filter buttons; five
};
