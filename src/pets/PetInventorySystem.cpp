/*
 * Keeps the pets a player owns and which of them are equipped, and carries changes on to the
 * followers, the inventory screen and the stored record. The owned entries hold the counts; the
 * equipped list points into them and is kept strongest first, so its front gives the character's
 * damage. A change adjusts both, then calls UpdatePets, which refills the followers at once and
 * leaves the slots to LateFrame, and mostly ends with Save. InitializePlayer loads the record once
 * and has to run before changes that save, since these would write over stored pets not yet read.
 */
#include "pets/PetInventorySystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include "character/Character.h"
#include "pets/ObjectRenderer.h"
#include "pets/PlayerPet.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteSheets.h"
#include "platform/serial/Json.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::Format;
using platform::Json;
namespace Log = platform::Log;
using platform::Settings;

namespace {
// The slots draw a preview through the UI's sprite sheets: one sheet of one icon per kind.
void RegisterPreviewSheet(const PetItemData& data) {
    // The caller makes sure there is a sprite. A row takes Width × 4 bytes, 512 for a picture 128
    // wide, and row y lands at Height - 1 - y, so row 0 of 128 becomes row 127.
    const platform::PixelImage& pixels = data.Sprite()->Pixels();
    platform::SpriteSheetImage image;
    image.Width = pixels.Width;
    image.Height = pixels.Height;
    image.Rgba.resize(pixels.Rgba.size());
    const std::size_t row = static_cast<std::size_t>(pixels.Width) * 4;
    // The picture's rows run top-down, a sheet's bottom-up.
    for (int y = 0; y < pixels.Height; ++y)
        std::copy_n(pixels.Rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    image.Rgba.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(pixels.Height - 1 - y)));
    platform::SpriteSheets::Register(PetItemSlot::PreviewSheet(data), std::move(image));
}

// ReadRecord looks these three names up letter for letter, so a field respelled here would be read
// as missing from records already stored.
Json EntryJson(const PetInventorySystem::PetSaved& e) {
    return Json::MakeObject({{"id", e.id}, {"Count", e.Count}, {"Equiped", e.Equiped}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

PetInventorySystem::PetInventorySystem() : PetInventorySystem(PetInventorySystemDef{}) {}

PetInventorySystem::PetInventorySystem(PetInventorySystemDef def)
    : _petGroups(std::move(def.PetGroups)),
      _petItemDataCount(def.PetItemDataCount),
      _petOrigin(std::move(def.PetOrigin)),
      _objectRenderer(def.ObjectRenderer),
      _equipSound(std::move(def.EquipSound)),
      _petSlotUI(std::move(def.PetSlotUI)),
      _content(def.Content),
      _petsEquipedCount(def.PetsEquipedCount),
      _raritySprites(std::move(def.RaritySprites)),
      _categories(std::move(def.Categories)) {
    // Backgrounds are looked up by rarity as an index, so a short list leaves the highest rarities
    // without slots. Without a slot template no screen is built and the count does not matter.
    if (!_petSlotUI.empty() && _raritySprites.size() != PetItemData::ItemTypeCount)
        Log::Warning(
            "PetInventorySystem: {} slot backgrounds for {} rarities; a kind without one is not shown",
            _raritySprites.size(), PetItemData::ItemTypeCount);
}

void PetInventorySystem::Created() {
    Publish(*this);
}

// The previews are registered here, before LateFrame builds slots that may draw them. Plugging in
// is tried both here and in InitializePlayer, because the character may come to life before or
// after either.
void PetInventorySystem::FirstFrame() {
    InitializeSprites();
    UpdatePets();
    PlugIntoCharacter();
}

void PetInventorySystem::Destroyed() {
    // Only the character this inventory plugged into is released. If another one has taken its
    // place, its damage source is left as it is.
    if (Character* character = Character::Instance(); character && _pluggedCharacter == character)
        character->SetDamageSource(nullptr);
    _pluggedCharacter = nullptr;
}

void PetInventorySystem::PlugIntoCharacter() {
    Character* character = Character::Instance();
    // Makes repeated calls harmless: a character already plugged is skipped, and a missing one
    // leaves the field as it was, so a later call can still succeed.
    if (!character || character == _pluggedCharacter) return;
    character->SetDamageSource(this);
    _pluggedCharacter = character;
}

int PetInventorySystem::Damage() const {
    return MaxPower();
}

// ---------------------------------------------------------------------------------------------
// Queries

int PetInventorySystem::MaxPower() const {
    // Relies on _equippedPets being sorted strongest first. InsertByPower and the picking order of
    // EquipBest both keep it so; an entry appended elsewhere would give a wrong damage here.
    return _equippedPets.empty() ? 0 : _equippedPets.front()->Power();
}

PetItemData* PetInventorySystem::GetPet(const std::string& id) const {
    for (const PetRarityGroup& group : _petGroups)
        for (const auto& data : group.DataArray)
            if (data && data->Name() == id) return data.get();
    return nullptr;
}

// Matches by the address of the catalogue's object, so it finds entries that Resolve or AddPet has
// tied to a kind. The pointer stays valid while the inventory grows, because each entry is its own
// heap object.
PetInventorySystem::PetSaved* PetInventorySystem::InventoryEntry(const PetItemData& data) const {
    for (const auto& e : _petsInInventory)
        if (e->PetItemData == &data) return e.get();
    return nullptr;
}

PetInventorySystem::PetSaved* PetInventorySystem::GetPetInPetSavedList(const std::vector<PetSaved*>& list,
                                                                       const PetItemData& data) {
    for (PetSaved* e : list)
        if (e->PetItemData == &data) return e;
    return nullptr;
}

// Asks the live instance, not the object it is called on, and answers false when there is none.
bool PetInventorySystem::HavePetInInventory(const PetItemData& data) {
    if (!Instance()) return false;
    for (const auto& e : Instance()->_petsInInventory)
        if (e->id == data.Name()) return true;
    return false;
}

int PetInventorySystem::GetItemCount(const PetItemData& item) const {
    for (const auto& e : _petsInInventory)
        if (e->id == item.Name()) return e->Count;
    return 0;
}

// Draws one number over all groups laid end to end, so a group's chance grows with its size. With
// groups of 3 and 2 kinds, a draw of 4 fails 4 < 3, becomes 1 and picks the second kind of the
// second group. A draw past the last group gives null, so _petItemDataCount should match the sum
// of the group sizes.
PetItemData* PetInventorySystem::GetRandomPet() const {
    int r = platform::Random::Range(0, _petItemDataCount);
    for (const PetRarityGroup& group : _petGroups) {
        if (r < group.Count()) return group.DataArray[static_cast<std::size_t>(r)].get();
        r -= group.Count();
    }
    return nullptr;
}

PetItemData* PetInventorySystem::GetRandomPetInGroup(int group) const {
    // The empty group is turned away before the draw, since there would be no element to index.
    if (group < 0 || group >= static_cast<int>(_petGroups.size()) ||
        _petGroups[static_cast<std::size_t>(group)].Count() == 0)
        return nullptr;
    const PetRarityGroup& g = _petGroups[static_cast<std::size_t>(group)];
    return g.DataArray[static_cast<std::size_t>(platform::Random::Range(0, g.Count()))].get();
}

platform::Color PetInventorySystem::GetRarityColor(int index) const {
    // A rarity doubles as the index of its group; outside the groups the answer is opaque white.
    if (index < 0 || index >= static_cast<int>(_petGroups.size())) return {1, 1, 1, 1};
    return _petGroups[static_cast<std::size_t>(index)].Color;
}

// The static empty string gives the returned reference something to refer to when no inventory
// lives.
const std::string& PetInventorySystem::GetPetOrigin() {
    static const std::string none;
    return Instance() ? Instance()->_petOrigin : none;
}

// Besides finding the weakest equipped entry it refreshes _minPower. With nothing equipped it
// returns null and leaves _minPower at int's largest, so the next EquipPet lowers it to the power
// of its pet.
PetInventorySystem::PetSaved* PetInventorySystem::GetMinPowerPet() {
    _minPower = std::numeric_limits<int>::max();
    PetSaved* weakest = nullptr;
    for (PetSaved* e : _equippedPets)
        if (e->Power() < _minPower) {
            _minPower = e->Power();
            weakest = e;
        }
    return weakest;
}

void PetInventorySystem::UpdateMinPower() {
    GetMinPowerPet();
}

// ---------------------------------------------------------------------------------------------
// Changes

void PetInventorySystem::InsertByPower(std::vector<PetSaved*>& list, PetSaved& entry) {
    const int power = entry.Power();
    auto at =
        std::find_if(list.begin(), list.end(), [power](const PetSaved* e) { return e->Power() < power; });
    list.insert(at, &entry);
}

void PetInventorySystem::AddPet(const std::string& id) {
    PetItemData* data = GetPet(id);
    // Where asserts are compiled in, an unknown id stops the program; elsewhere the error is
    // logged and neither the inventory nor the record changes.
    assert(data &&
           "AddPet: the id names no pet kind of the catalogue; add the kind to PetGroups of the definition");
    if (!data) {
        Log::Error("AddPet: no pet kind \"{}\" in the catalogue; nothing added", id);
        return;
    }
    AddPet(*data);
}

// Adds one owned unit, then equips it if a slot is free or if it beats the weakest equipped pet.
// The unit is entered first because EquipPet refuses a kind without an unequipped unit. Both inner
// calls pass false for update, so the followers and the record are brought up to date once, at the
// end.
void PetInventorySystem::AddPet(PetItemData& data) {
    if (PetSaved* owned = InventoryEntry(data)) {
        if (owned->Count < MaxCount)
            ++owned->Count;
        else
            Log::Warning("AddPet: \"{}\" already has the most units one kind can have ({})", data.Name(),
                         MaxCount);
    } else {
        auto entry = std::make_unique<PetSaved>(data);
        const int power = data.Power();
        auto at = std::find_if(_petsInInventory.begin(), _petsInInventory.end(),
                               [power](const auto& e) { return e->Power() < power; });
        _petsInInventory.insert(at, std::move(entry));
    }
    // Stops at int's largest instead of wrapping to a negative total, which would keep EquipBest
    // from filling a slot.
    if (_totalPets < std::numeric_limits<int>::max()) ++_totalPets;
    if (_equippedPetsCount < _slotsNumber) {
        // _minPower can be lower than the real minimum, for instance 0 after UnequipAll, so it
        // serves as a cheap first test and GetMinPowerPet gives the exact answer. With 10, 7 and 5
        // equipped in full slots, a new 6 replaces one unit of the 5, while another 5 replaces
        // nothing.
        EquipPet(data, false);
    } else if (data.Power() > _minPower) {
        PetSaved* weakest = GetMinPowerPet();
        if (weakest && weakest->Power() < data.Power()) {
            // The slot has to be freed first, since EquipPet returns without a word while all
            // slots are taken.
            UnequipPet(*weakest->PetItemData, false);
            EquipPet(data, false);
        }
    }
    _onPetPurchased.Raise();
    UpdatePets();
    Save();
}

void PetInventorySystem::EquipPet(PetItemData& data, bool update) {
    // Slots count units, not kinds: three equipped units of one kind fill three slots.
    if (_equippedPetsCount >= _slotsNumber) return;
    const PetSaved* owned = InventoryEntry(data);
    assert(owned && owned->Equiped < owned->Count &&
           "EquipPet: only a kind with an unequipped unit can be equipped");
    if (!owned || owned->Equiped >= owned->Count) {
        Log::Error("EquipPet: \"{}\" has no unequipped unit; nothing equipped", data.Name());
        return;
    }
    if (data.Power() < _minPower) _minPower = data.Power();
    // Sends one unit through the shared path with the flag set, so the entry's Equiped and the
    // slot total both rise by 1.
    AddToEquipedUnsafe(data, 1, true);
    PlayEquipSound();
    if (update) {
        _equipped.Raise();
        UpdatePets();
        Save();
    }
}

void PetInventorySystem::UnequipPet(PetItemData& data, bool update) {
    PetSaved* entry = GetPetInPetSavedList(_equippedPets, data);
    assert(entry && "UnequipPet: only an equipped kind can be unequipped");
    if (!entry) {
        Log::Error("UnequipPet: \"{}\" is not equipped; nothing unequipped", data.Name());
        return;
    }
    // An entry leaves the equipped list only with its last equipped unit. The owned entry itself
    // stays in the inventory, so the pointer is still good afterwards.
    if (--entry->Equiped <= 0) {
        entry->Equiped = 0;
        _equippedPets.erase(std::find(_equippedPets.begin(), _equippedPets.end(), entry));
    }
    --_equippedPetsCount;
    // Only a pet at the minimum can raise it by leaving. This must follow the erase, or the search
    // would still find the entry just taken off.
    if (data.Power() == _minPower) UpdateMinPower();
    if (update) {
        _equipped.Raise();
        UpdatePets();
        Save();
    }
}

// Equiped has to be zeroed while the list still names the entries, as clearing it first would
// leave units marked equipped that hold no slot.
void PetInventorySystem::UnequipAll() {
    for (PetSaved* e : _equippedPets) e->Equiped = 0;
    _equippedPets.clear();
    _minPower = 0;
    _equippedPetsCount = 0;
    // Asking for the rarity already shown turns the filter off, and -1 does the same, so this call
    // shows all slots again.
    ShowOnly(_previousType);
    _equipped.Raise();
    UpdatePets();
    Save();
}

// Fills the slots greedily, taking as many units of the strongest kind as fit, then of the next.
// With 5 slots, 2 units of power 30 and 4 of power 20, the first kind takes 2 slots and the second
// the remaining 3. The inventory needs no order for this, as each round searches it in full.
void PetInventorySystem::EquipBest() {
    if (_petsInInventory.empty()) return;
    // Every entry must start at 0, because the loop below takes a nonzero Equiped as a sign that
    // the kind has already been picked.
    UnequipAll();
    int filled = 0;
    // _totalPets must be current before the call; a total of 0 would leave the slots empty however
    // many units the entries hold. Load sets it first for this reason.
    const int limit = std::min(_totalPets, _slotsNumber);
    while (filled < limit) {
        PetSaved* best = nullptr;
        for (const auto& e : _petsInInventory) {
            // Equiped is 0 on every entry not yet taken; membership also guards a stored Count of 0.
            if (e->Equiped != 0 || !e->PetItemData) continue;
            if (std::find(_equippedPets.begin(), _equippedPets.end(), e.get()) != _equippedPets.end())
                continue;
            if (!best || e->Power() > best->Power()) best = e.get();
        }
        if (!best) break;
        // Appending keeps the list sorted, since each round picks from what the stronger rounds
        // left over.
        _equippedPets.push_back(best);
        // Written so that a Count near the largest int cannot overflow the sum.
        if (best->Count < _slotsNumber - filled) {
            best->Equiped = best->Count;
            filled += best->Count;
        } else {
            best->Equiped = _slotsNumber - filled;
            filled = _slotsNumber;
            break;
        }
    }
    _equippedPetsCount = filled;
    PlayEquipSound();
    _equipped.Raise();
    // UnequipAll set the minimum to 0 and the loop does not touch it, so it is worked out from the
    // finished list.
    UpdateMinPower();
    UpdatePets();
    Save();
}

// Checks neither free slots nor owned units; the callers do that. With the flag false the entry's
// Equiped already holds the amount, as after loading, and only the list and the slot total are
// updated.
void PetInventorySystem::AddToEquipedUnsafe(PetItemData& data, int count, bool inreaseEquipped) {
    Log::Info("Equip {} {}", count, data.Name());
    PetSaved* entry = GetPetInPetSavedList(_equippedPets, data);
    if (!entry) {
        entry = InventoryEntry(data);
        if (!entry) return;
        InsertByPower(_equippedPets, *entry);
    }
    if (inreaseEquipped) entry->Equiped += count;
    _equippedPetsCount += count;
}

void PetInventorySystem::PlayEquipSound() {
    if (_equipSound) _equipSound();
}

// ---------------------------------------------------------------------------------------------
// Player, followers, previews

void PetInventorySystem::InitializePlayer(platform::Rigidbody& player) {
    _playerPetOrigin = &player;
    _playerPet = PlayerPet::Initialize(player.Node());
    Load();
    UpdatePets();
    PlugIntoCharacter();
}

void PetInventorySystem::UpdatePets() {
    // Rebuilding destroys and makes scene objects, so it is only marked here. Several changes
    // within a frame then cost one rebuild in LateFrame.
    _screenDirty = true;
    WriteEquippedCounter();
    LoadPets();
}

void PetInventorySystem::LateFrame() {
    if (_screenDirty) RebuildScreen();
}

void PetInventorySystem::WriteEquippedCounter() {
    if (_petsEquipedCount) _petsEquipedCount->SetText(Format("{}/{}", _equippedPetsCount, _slotsNumber));
}

PetItemSlot* PetInventorySystem::MakeSlot(PetSaved& entry) {
    // A kind the catalogue does not know, or a rarity past the backgrounds, cannot be drawn.
    const int rarity = entry.PetItemData ? static_cast<int>(entry.PetItemData->GetItemType()) : -1;
    // The range test comes before anything is instantiated, so a kind that cannot be drawn leaves
    // no object behind.
    if (rarity < 0 || rarity >= static_cast<int>(_raritySprites.size()) ||
        rarity >= PetItemData::ItemTypeCount)
        return nullptr;
    platform::SceneObject* made = platform::Templates::Instantiate(Object().GetScene(), _petSlotUI, _content);
    PetItemSlot* slot = made ? made->GetComponent<PetItemSlot>() : nullptr;
    if (!slot) {
        // A template without the slot component would otherwise leave a stray object under the
        // content node at each rebuild.
        if (made) Object().GetScene().Destroy(*made);
        return nullptr;
    }
    slot->Load(_raritySprites[static_cast<std::size_t>(rarity)], *entry.PetItemData);
    _slots.push_back(slot);
    return slot;
}

// Throws all slots away and makes them anew: first one slot for each equipped unit, then one for
// each kind with units left over. A kind with Count 5 and Equiped 2 gives two equipped slots and
// one that shows 3.
void PetInventorySystem::RebuildScreen() {
    _screenDirty = false;
    // The mark is cleared even without a slot template, so LateFrame does not come back here every
    // frame.
    if (_petSlotUI.empty()) return;
    // The list is walked before it is cleared because it is the only way here to the slots'
    // objects; keeping it would leave pointers to destroyed slots.
    for (PetItemSlot* slot : _slots) Object().GetScene().Destroy(slot->Object());
    _slots.clear();
    int skipped = 0;
    for (PetSaved* entry : _equippedPets)
        for (int i = 0; i < entry->Equiped; ++i) {
            PetItemSlot* slot = MakeSlot(*entry);
            if (!slot) {
                ++skipped;
                continue;
            }
            slot->SetEquiped(true);
        }
    for (const auto& entry : _petsInInventory) {
        if (entry->Equiped >= entry->Count) continue;
        PetItemSlot* slot = MakeSlot(*entry);
        if (!slot) {
            ++skipped;
            continue;
        }
        slot->SetCount(entry->Count - entry->Equiped);
    }
    // Warns only when the number differs from the last rebuild, so an unchanged catalogue problem
    // does not fill the log.
    if (skipped > 0 && skipped != _skippedOnScreen)
        Log::Warning("Pet inventory screen: {} slot(s) of kinds without a known rarity are not shown",
                     skipped);
    _skippedOnScreen = skipped;
    WriteEquippedCounter();
    // New slots need the filter applied again. ShowOnly would not do, as it takes the same rarity
    // a second time as a wish to switch the filter off.
    if (_previousType != -1) ShowOnlySlots(static_cast<PetItemData::ItemType>(_previousType));
}

// Works as a toggle: a new valid rarity filters the slots, while the current one or a value out of
// range shows them all and drops the selection.
void PetInventorySystem::ShowOnly(int rarity) {
    if (rarity != _previousType && rarity >= 0 && rarity < PetItemData::ItemTypeCount) {
        ShowOnlySlots(static_cast<PetItemData::ItemType>(rarity));
        _previousType = rarity;
        return;
    }
    for (PetItemSlot* slot : _slots) slot->Object().SetActive(true);
    _previousType = -1;
    _categories.Unselect();
}

void PetInventorySystem::ShowOnlySlots(PetItemData::ItemType type) {
    for (PetItemSlot* slot : _slots)
        slot->Object().SetActive(slot->GetPetItemData() && slot->GetPetItemData()->GetItemType() == type);
    _categories.SelectSlot(static_cast<int>(type));
}

void PetInventorySystem::Categories::SelectSlot(int i) {
    // Resets all the colours first, so at most one category is highlighted and an index out of
    // range leaves none selected.
    Unselect();
    if (i < 0 || i >= static_cast<int>(slots.size())) return;
    _selected = i;
    CategorySlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.BG) slot.BG->Color = selectedBGColorType;
    if (slot.Text) slot.Text->Color = selectedTextColorType;
}

void PetInventorySystem::Categories::Unselect() {
    _selected = -1;
    for (CategorySlot& slot : slots) {
        if (slot.BG) slot.BG->Color = defaultBGColorType;
        if (slot.Text) slot.Text->Color = defaultTextColorType;
    }
}

// Removes the followers and adds them again, one for each equipped unit, so the two cannot drift
// apart. Before InitializePlayer there is no PlayerPet and nothing happens.
void PetInventorySystem::LoadPets() {
    if (!_playerPet) return;
    _playerPet->RemoveAll();
    for (const PetSaved* e : _equippedPets)
        for (int i = 0; i < e->Equiped; ++i) _playerPet->AddPet(e->PetItemData->Model());
}

void PetInventorySystem::Close() {
    _onClosed.Raise();
}

void PetInventorySystem::InitializeSprites() {
    if (!_objectRenderer) return;
    for (PetRarityGroup& group : _petGroups)
        for (const auto& data : group.DataArray)
            if (data) {
                // The capture may give null when nothing can be rendered. The kind then gets no
                // sprite and no sheet.
                data->LoadSprite(_objectRenderer->CaptureModel(data->Model()));
                if (data->Sprite()) RegisterPreviewSheet(*data);
            }
    // Comes after the whole loop: done per kind, it would make the next capture set up its
    // renderer again.
    _objectRenderer->FinishCaptures();
}

// ---------------------------------------------------------------------------------------------
// Stored record

std::string PetInventorySystem::WriteRecord(const PetSystemData& data) {
    // Save leaves equipedPets empty, since the equipped units stand in each entry's Equiped, but
    // the list is still written because ReadRecord notes its absence as a problem.
    Json eggs = Json::MakeArray();
    for (const std::string& id : data.equipedPets) eggs.Push(id);
    Json list = Json::MakeArray();
    for (const PetSaved& e : data.petsInInventory) list.Push(EntryJson(e));
    return Json::MakeObject(
               {{"openedEggs", data.openedEggs}, {"equipedPets", eggs}, {"petsInInventory", list}})
        .Dump();
}

// Writes the live instance's pets and does nothing without one. Entries of unknown kinds are added
// behind the known ones, so they survive until a catalogue that has their kinds reads the record.
void PetInventorySystem::Save() {
    if (!Instance()) return;
    PetSystemData data;
    data.openedEggs = Instance()->_openedEggs;
    for (const auto& e : Instance()->_petsInInventory) data.petsInInventory.push_back(*e);
    for (const PetSaved& e : Instance()->_unknownPets) data.petsInInventory.push_back(e);
    // One transaction: a record without its version would be read as the legacy format.
    Settings::SetMany({{SaveKey, WriteRecord(data)}, {VersionKey, 1}});
}

void PetInventorySystem::ClearData() {
    // The version key stays behind, but Load tests for the record first and does not look at the
    // version when that is gone.
    Settings::DeleteKey(SaveKey);
}

// The equipped list holds pointers into the inventory, so it is emptied first. Nothing is stored
// here; the record keeps its old content until a later Save.
void PetInventorySystem::ResetInventory() {
    _equippedPets.clear();
    _petsInInventory.clear();
    _unknownPets.clear();
    _equippedPetsCount = 0;
    _totalPets = 0;
    _minPower = 0;
    _openedEggs = 0;
    _equipped.Raise();
    UpdatePets();
}

namespace {
constexpr std::size_t ProblemsListed = 4;  // a record with a million bad entries logs one short line

// Collects what a reading had to bend. The first few texts are kept, but all are counted, so ten
// problems give four texts and Load adds "and 6 more". It writes into the result it was given,
// which must outlive it.
class Problems {
public:
    explicit Problems(PetInventorySystem::ReadRecordResult& out) : _out(out) {}
    void Add(std::string text) {
        if (_out.Problems.size() < ProblemsListed) _out.Problems.push_back(std::move(text));
        ++_out.ProblemCount;
    }

private:
    PetInventorySystem::ReadRecordResult& _out;
};

// A stored value as it reads in a log line, cut short.
std::string Shown(const Json& v) {
    // Text over 40 bytes is cut to 37 plus three dots, so the shown value takes at most 40.
    std::string text = v.Dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The whole number a stored value stands for, inside [low, high]. Another type or form ("4", 4.5)
// is read as the number it means where it means one, fallback where not; either way it is noted.
int ReadWhole(const Json* v, const std::string& where, int low, int high, int fallback, Problems& problems) {
    if (!v) {
        problems.Add(Format("{} is missing; read as {}", where, fallback));
        return fallback;
    }
    double number = 0;
    bool meant = true;
    if (v->IsInteger()) {
        const std::int64_t i = v->AsInt();
        if (i >= low && i <= high) return static_cast<int>(i);
        const int kept = i < low ? low : high;
        problems.Add(Format("{} is {}, outside {} to {}; read as {}", where, i, low, high, kept));
        return kept;
    } else if (v->IsNumber()) {
        number = v->AsNumber();
    } else if (v->IsString()) {
        const std::string text = v->AsString();
        char* end = nullptr;
        number = std::strtod(text.c_str(), &end);
        // The whole text has to be used up by strtod; otherwise "4 pets" would pass as 4.
        meant = !text.empty() && end == text.c_str() + text.size();
    } else {
        meant = false;
    }
    int read = fallback;
    // Infinity and NaN are turned away and the value is clamped before the cast, since casting a
    // double outside int's range is undefined.
    if (meant && std::isfinite(number))
        read = static_cast<int>(
            std::clamp(std::trunc(number), static_cast<double>(low), static_cast<double>(high)));
    problems.Add(Format("{} is {}, not a whole number; read as {}", where, Shown(*v), read));
    return read;
}

// Fields the writer does not write are noted, so their record is kept before it is rewritten.
void NoteUnknownFields(const Json& object, std::initializer_list<std::string_view> known,
                       const std::string& where, Problems& problems) {
    for (const Json::Member& m : object.Members())
        if (std::find(known.begin(), known.end(), m.first) == known.end())
            problems.Add(Format("{} has a field \"{}\" that the game does not read", where, m.first));
}
}  // namespace

// Touches no inventory: it turns the text into entries, repairs what it can and notes each repair.
// Only text that does not parse to an object sets Error, and even then Load decides what becomes
// of it.
PetInventorySystem::ReadRecordResult PetInventorySystem::ReadRecord(std::string_view text, int version) {
    ReadRecordResult out;
    platform::JsonParsed parsed = Json::Parse(text);
    if (parsed && !parsed.Value.IsObject()) parsed.Error = "the record is not a JSON object";
    if (!parsed) {
        out.Error = parsed.Error;
        return out;
    }
    const Json& root = parsed.Value;
    Problems problems(out);

    const Json* list = root.Find("petsInInventory");
    // The pointers lead into parsed, so they are good only within this function.
    std::vector<const Json*> items;
    if (list && list->IsArray()) {
        for (const Json& item : list->Items()) items.push_back(&item);
    } else if (list && list->IsObject()) {
        problems.Add(Format("\"petsInInventory\" is an object, not a list; its members are read as entries"));
        for (const Json::Member& m : list->Members()) items.push_back(&m.second);
    } else {
        problems.Add(
            Format("\"petsInInventory\" is {}, not a list", list ? Shown(*list) : std::string("missing")));
    }
    // Version 1 is never taken as legacy. With any other, a single entry that has a Count is
    // enough for the counted format, while an empty list passes as legacy.
    out.Legacy = version != 1 && std::none_of(items.begin(), items.end(),
                                              [](const Json* item) { return item->Find("Count"); });

    out.Data.openedEggs = ReadWhole(root.Find("openedEggs"), "\"openedEggs\"", 0, MaxOpenedEggs, 0, problems);
    const Json* eggs = root.Find("equipedPets");
    if (!eggs || !eggs->IsArray())
        problems.Add(
            Format("\"equipedPets\" is {}, not a list", eggs ? Shown(*eggs) : std::string("missing")));
    else if (!out.Legacy && eggs->Size() != 0)
        problems.Add(Format("\"equipedPets\" is not empty; the counted format does not read it"));
    NoteUnknownFields(root, {"openedEggs", "equipedPets", "petsInInventory"}, "the record", problems);

    // By id: a repeated id adds to the first entry, so no unit is lost and loading stays linear.
    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& item = *items[i];
        const std::string where = Format("petsInInventory[{}]", i);
        const Json* id = item.Find("id");
        PetSaved entry;
        if (id && id->IsString()) {
            entry.id = id->AsString();
        } else if (id && id->IsInteger()) {
            entry.id = std::to_string(id->AsInt());
            problems.Add(
                Format("{} \"id\" is the number {}, not a text; read as \"{}\"", where, entry.id, entry.id));
        } else {
            problems.Add(Format("{} is {}, with no text \"id\"; skipped", where, Shown(item)));
            continue;
        }
        // A legacy entry stands for one unit, so the ids a, a, b become a with Count 2 and b with
        // Count 1 through the adding up below.
        if (out.Legacy) {
            entry.Count = 1;
            entry.Equiped = 0;  // EquipBest decides what is equipped
        } else {
            NoteUnknownFields(item, {"id", "Count", "Equiped"}, where, problems);
            // An entry is there because a unit is owned: a count that does not read keeps one.
            entry.Count = ReadWhole(item.Find("Count"), where + " \"Count\"", std::numeric_limits<int>::min(),
                                    MaxCount, 1, problems);
            if (entry.Count < 1) {
                problems.Add(Format("{} (\"{}\") owns {} units; skipped", where, entry.id, entry.Count));
                continue;
            }
            entry.Equiped = ReadWhole(item.Find("Equiped"), where + " \"Equiped\"", 0, MaxCount, 0, problems);
        }
        // The map keeps an index, not a pointer, because push_back may move the entries to new
        // memory.
        auto [at, added] = byId.emplace(entry.id, out.Data.petsInInventory.size());
        if (added) {
            out.Data.petsInInventory.push_back(std::move(entry));
            continue;
        }
        PetSaved& first = out.Data.petsInInventory[at->second];
        if (!out.Legacy)
            problems.Add(Format("\"{}\" appears more than once; its counts are added up", entry.id));
        // The sum is made in 64 bits and capped at MaxCount, as two large counts could overflow an
        // int.
        first.Count =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{first.Count} + entry.Count, MaxCount));
        first.Equiped =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{first.Equiped} + entry.Equiped, MaxCount));
    }
    // Waits until all repeats are added up. An entry with 2 equipped of 1 unit is fine once a
    // repeat brings 3 more units.
    for (PetSaved& entry : out.Data.petsInInventory)
        if (entry.Equiped > entry.Count) {
            problems.Add(Format("\"{}\" has {} equipped of {} units; read as {}", entry.id, entry.Equiped,
                                entry.Count, entry.Count));
            entry.Equiped = entry.Count;
        }
    return out;
}

// Takes the first free key, the plain one and then those ending in .2, .3 and so on, so an earlier
// backup is not overwritten. The value is copied with its own type, which matters for a record
// stored as a number.
std::string PetInventorySystem::BackUpRecord() {
    std::string key = BackupKey;
    for (int n = 2; Settings::HasKey(key); ++n) key = Format("{}.{}", BackupKey, n);
    for (const Settings::Entry& e : Settings::All())
        if (e.Key == SaveKey) {
            std::visit(
                [&key](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, int>)
                        Settings::SetInt(key, value);
                    else if constexpr (std::is_same_v<T, float>)
                        Settings::SetFloat(key, value);
                    else
                        Settings::SetString(key, value);
                },
                e.Value);
            break;
        }
    return key;
}

// Ties an entry to its catalogue kind. An unknown one is copied aside before LoadCurrent trims its
// equipped count, so Save writes it back with the counts ReadRecord gave it.
bool PetInventorySystem::Resolve(PetSaved& entry) {
    entry.PetItemData = GetPet(entry.id);
    if (entry.PetItemData) return true;
    _unknownPets.push_back(entry);
    return false;
}

// Gives out slots in the order of the record. With 5 slots, a first kind with 4 equipped and a
// second with 3, the second keeps 1. Trimming is noted in the same result, so Load backs the text
// up for it too.
void PetInventorySystem::LoadCurrent(std::vector<PetSaved>& entries, ReadRecordResult& read) {
    Problems problems(read);
    int free = _slotsNumber;
    for (PetSaved& stored : entries) {
        if (!Resolve(stored)) continue;
        if (stored.Equiped > free) {
            problems.Add(
                Format("\"{}\" has {} units equipped where {} of the five slots are left; read as {}",
                       stored.id, stored.Equiped, free, free));
            stored.Equiped = free;
        }
        free -= stored.Equiped;
        // The equipped list must point at the inventory's own copy, not at the stored entry, which
        // goes away with the result.
        _petsInInventory.push_back(std::make_unique<PetSaved>(stored));
        PetSaved& entry = *_petsInInventory.back();
        if (entry.Equiped > 0 && !GetPetInPetSavedList(_equippedPets, *entry.PetItemData))
            AddToEquipedUnsafe(*entry.PetItemData, entry.Equiped, false);
    }
    UpdateMinPower();
}

void PetInventorySystem::Load() {
    // A second run would append the entries again and double what is owned.
    if (_loaded) return;
    _loaded = true;
    if (!Settings::HasKey(SaveKey)) {
        _openedEggs = 0;
        _totalPets = 0;
        return;
    }
    constexpr int NoVersion = std::numeric_limits<int>::min();
    const int version = Settings::GetInt(VersionKey, NoVersion);
    // A record stored as a number reads as this (the default of a key of another type).
    constexpr std::string_view NotText = "\x01";
    const std::string text = Settings::GetString(SaveKey, NotText);
    if (text == NotText) {
        const std::string backup = BackUpRecord();
        Log::Error(
            "Pet record \"{}\" is stored as a number, not a text; its value is kept under \"{}\" and the "
            "inventory starts empty",
            SaveKey, backup);
    } else if (version != NoVersion && version != 0 && version != 1) {
        const std::string backup = BackUpRecord();
        Log::Error(
            "Pet record \"{}\" has format version {}, which this game does not read; its text is kept "
            "under \"{}\" and the inventory starts empty",
            SaveKey, version, backup);
    } else if (ReadRecordResult read = ReadRecord(text, version == NoVersion ? -1 : version);
               !read.Error.empty()) {
        const std::string backup = BackUpRecord();
        Log::Error(
            "Pet record \"{}\" cannot be read: {}; its text is kept under \"{}\" and the inventory starts "
            "empty",
            SaveKey, read.Error, backup);
    } else {
        if (!read.Legacy) Log::Info("{}", text);
        _openedEggs = read.Data.openedEggs;
        if (read.Legacy) {
            // Entries are taken with nothing equipped; EquipBest chooses once they are all in.
            for (PetSaved& unit : read.Data.petsInInventory)
                if (Resolve(unit)) _petsInInventory.push_back(std::make_unique<PetSaved>(unit));
        } else {
            LoadCurrent(read.Data.petsInInventory, read);
        }
        // Unknown kinds alone make no backup, as Save carries their entries along.
        if (!_unknownPets.empty()) {
            std::vector<std::string> ids;
            for (std::size_t i = 0; i < _unknownPets.size() && i < ProblemsListed; ++i)
                ids.push_back("\"" + _unknownPets[i].id + "\"");
            Log::Warning(
                "Pet record \"{}\": {} {} no pet kind of the catalogue ({}{}); skipped, and kept in the "
                "record",
                SaveKey, _unknownPets.size(), _unknownPets.size() == 1 ? "entry names" : "entries name",
                platform::Join(ids, ", "), _unknownPets.size() > ids.size() ? ", ..." : "");
        }
        // Before anything is rewritten, so the text as it was survives whatever the game makes of it.
        if (read.ProblemCount > 0) {
            const std::string backup = BackUpRecord();
            const std::size_t more = read.ProblemCount - read.Problems.size();
            Log::Warning(
                "Pet record \"{}\" does not read exactly as written: {}{}; the whole text is kept under "
                "\"{}\"",
                SaveKey, platform::Join(read.Problems, "; "),
                more ? Format("; and {} more", more) : std::string(), backup);
        }
        if (read.Legacy) {
            // EquipBest limits itself by this total, so it is needed before the call and not only
            // at the end.
            _totalPets = TotalCount();
            EquipBest();
            // Also covers an empty legacy record, for which EquipBest returns before it saves; the
            // version is then stored as well.
            Save();
        }
    }
    // Reached after a failed reading too, where the empty inventory gives 0 and the screen is
    // refreshed all the same.
    _totalPets = TotalCount();
    _equipped.Raise();
    UpdatePets();
}

int PetInventorySystem::TotalCount() const {
    // Adds in 64 bits and caps at int's largest, since several kinds near the maximum count could
    // overflow an int.
    std::int64_t total = 0;
    for (const auto& e : _petsInInventory) total += e->Count;
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

void PetInventorySystem::Describe(platform::Description& d) const {
    Json catalogue = Json::MakeArray();
    for (const PetRarityGroup& group : _petGroups) {
        Json ids = Json::MakeArray();
        for (const auto& data : group.DataArray)
            if (data) ids.Push(data->Name());
        catalogue.Push(ids);
    }
    Json inventory = Json::MakeArray();
    for (const auto& e : _petsInInventory) inventory.Push(EntryJson(*e));
    d.Set("catalogue", catalogue.Dump());
    d.Set("inventory", inventory.Dump());
    d.Set("MaxPower", MaxPower());
    d.Set("equippedPetsCount", _equippedPetsCount);
    d.Set("totalPets", _totalPets);
    d.Set("openedEggs", _openedEggs);
    // Adds the stored entries without a kind to the slots the last rebuild had to leave out.
    d.Set("unknownPets", static_cast<int>(_unknownPets.size()) + _skippedOnScreen);
    d.Set("slots", static_cast<int>(_slots.size()));
    int shown = 0, equipped = 0;
    for (const PetItemSlot* slot : _slots) {
        // Counts what the category filter leaves active, so it can be lower than the number of
        // slots.
        shown += slot->Object().ActiveSelf() ? 1 : 0;
        equipped += slot->IsEquipped() ? 1 : 0;
    }
    d.Set("slotsShown", shown);
    d.Set("slotsEquipped", equipped);
    d.Set("previousType", _previousType);
    d.Set("selectedCategory", _categories.Selected());
    d.Set("equippedCounter", _petsEquipedCount ? _petsEquipedCount->Text() : std::string());
}
