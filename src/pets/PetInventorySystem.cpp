#include "pets/PetInventorySystem.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "character/Character.h"
#include "pets/ObjectRenderer.h"
#include "pets/PlayerPet.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/serial/Json.h"
#include "platform/store/Settings.h"

using platform::Json;
namespace Log = platform::Log;
using platform::Settings;

namespace {
Json EntryJson(const PetInventorySystem::PetSaved& e) {
    return Json::MakeObject({{"id", e.id}, {"Count", e.Count}, {"Equiped", e.Equiped}});
}

// Fields that are missing or of another type keep their defaults, as a field-by-field reader does.
PetInventorySystem::PetSaved EntryFromJson(const Json& j) {
    PetInventorySystem::PetSaved e;
    e.id = j.Get("id").AsString();
    e.Count = static_cast<int>(j.Get("Count").AsInt(0));
    e.Equiped = static_cast<int>(j.Get("Equiped").AsInt(0));
    return e;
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
      _equipSound(std::move(def.EquipSound)) {}

void PetInventorySystem::Created() {
    Publish(*this);
}

void PetInventorySystem::FirstFrame() {
    InitializeSprites();
    UpdatePets();
    PlugIntoCharacter();
}

void PetInventorySystem::Destroyed() {
    if (Character* character = Character::Instance(); character && _pluggedCharacter == character)
        character->SetDamageSource(nullptr);
    _pluggedCharacter = nullptr;
    Withdraw(*this);
}

void PetInventorySystem::PlugIntoCharacter() {
    Character* character = Character::Instance();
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
    return _equippedPets.empty() ? 0 : _equippedPets.front()->Power();
}

PetItemData* PetInventorySystem::GetPet(const std::string& id) const {
    for (const PetRarityGroup& group : _petGroups)
        for (const auto& data : group.DataArray)
            if (data && data->Name() == id) return data.get();
    return nullptr;
}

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

PetItemData* PetInventorySystem::GetRandomPet() const {
    int r = platform::Random::Range(0, _petItemDataCount);
    for (const PetRarityGroup& group : _petGroups) {
        if (r < group.Count()) return group.DataArray[static_cast<std::size_t>(r)].get();
        r -= group.Count();
    }
    return nullptr;
}

PetItemData* PetInventorySystem::GetRandomPetInGroup(int group) const {
    if (group < 0 || group >= static_cast<int>(_petGroups.size()) ||
        _petGroups[static_cast<std::size_t>(group)].Count() == 0)
        return nullptr;
    const PetRarityGroup& g = _petGroups[static_cast<std::size_t>(group)];
    return g.DataArray[static_cast<std::size_t>(platform::Random::Range(0, g.Count()))].get();
}

platform::Color PetInventorySystem::GetRarityColor(int index) const {
    if (index < 0 || index >= static_cast<int>(_petGroups.size())) return {1, 1, 1, 1};
    return _petGroups[static_cast<std::size_t>(index)].Color;
}

const std::string& PetInventorySystem::GetPetOrigin() {
    static const std::string none;
    return Instance() ? Instance()->_petOrigin : none;
}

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
    assert(data &&
           "AddPet: the id names no pet kind of the catalogue; add the kind to PetGroups of the definition");
    if (!data) {
        Log::Error("AddPet: no pet kind \"{}\" in the catalogue; nothing added", id);
        return;
    }
    AddPet(*data);
}

void PetInventorySystem::AddPet(PetItemData& data) {
    if (PetSaved* owned = InventoryEntry(data)) {
        ++owned->Count;
    } else {
        auto entry = std::make_unique<PetSaved>(data);
        const int power = data.Power();
        auto at = std::find_if(_petsInInventory.begin(), _petsInInventory.end(),
                               [power](const auto& e) { return e->Power() < power; });
        _petsInInventory.insert(at, std::move(entry));
    }
    ++_totalPets;
    if (_equippedPetsCount < _slotsNumber) {
        EquipPet(data, false);
    } else if (data.Power() > _minPower) {
        PetSaved* weakest = GetMinPowerPet();
        if (weakest && weakest->Power() < data.Power()) {
            UnequipPet(*weakest->PetItemData, false);
            EquipPet(data, false);
        }
    }
    _onPetPurchased.Raise();
    UpdatePets();
    Save();
}

void PetInventorySystem::EquipPet(PetItemData& data, bool update) {
    if (_equippedPetsCount >= _slotsNumber) return;
    const PetSaved* owned = InventoryEntry(data);
    assert(owned && owned->Equiped < owned->Count &&
           "EquipPet: only a kind with an unequipped unit can be equipped");
    if (!owned || owned->Equiped >= owned->Count) {
        Log::Error("EquipPet: \"{}\" has no unequipped unit; nothing equipped", data.Name());
        return;
    }
    if (data.Power() < _minPower) _minPower = data.Power();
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
    if (--entry->Equiped <= 0) {
        entry->Equiped = 0;
        _equippedPets.erase(std::find(_equippedPets.begin(), _equippedPets.end(), entry));
    }
    --_equippedPetsCount;
    if (data.Power() == _minPower) UpdateMinPower();
    if (update) {
        _equipped.Raise();
        UpdatePets();
        Save();
    }
}

void PetInventorySystem::UnequipAll() {
    for (PetSaved* e : _equippedPets) e->Equiped = 0;
    _equippedPets.clear();
    _minPower = 0;
    _equippedPetsCount = 0;
    _equipped.Raise();
    UpdatePets();
    Save();
}

void PetInventorySystem::EquipBest() {
    if (_petsInInventory.empty()) return;
    UnequipAll();
    int filled = 0;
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
        _equippedPets.push_back(best);
        if (filled + best->Count < _slotsNumber) {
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
    UpdateMinPower();
    UpdatePets();
    Save();
}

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
    LoadPets();
}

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
            if (data) data->LoadSprite(_objectRenderer->CaptureModel(data->Model()));
    _objectRenderer->FinishCaptures();
}

// ---------------------------------------------------------------------------------------------
// Stored record

std::string PetInventorySystem::WriteRecord(const PetSystemData& data) {
    Json eggs = Json::MakeArray();
    for (const std::string& id : data.equipedPets) eggs.Push(id);
    Json list = Json::MakeArray();
    for (const PetSaved& e : data.petsInInventory) list.Push(EntryJson(e));
    return Json::MakeObject(
               {{"openedEggs", data.openedEggs}, {"equipedPets", eggs}, {"petsInInventory", list}})
        .Dump();
}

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
    Settings::DeleteKey(SaveKey);
}

bool PetInventorySystem::ReadEntries(const std::string& text, std::vector<PetSaved>& out,
                                     const char* format) {
    platform::JsonParsed parsed = Json::Parse(text);
    const char* problem = nullptr;
    if (!parsed)
        problem = parsed.Error.c_str();
    else if (!parsed.Value.IsObject())
        problem = "the record is not a JSON object";
    if (problem) {
        Settings::SetString(BackupKey, text);
        Log::Error(
            "Pet record \"{}\" ({} format) cannot be read: {}; its text is kept under \"{}\" and the "
            "inventory starts empty",
            SaveKey, format, problem, BackupKey);
        return false;
    }
    _openedEggs = static_cast<int>(parsed.Value.Get("openedEggs").AsInt(0));
    for (const Json& item : parsed.Value.Get("petsInInventory").Items()) out.push_back(EntryFromJson(item));
    return true;
}

bool PetInventorySystem::Resolve(PetSaved& entry) {
    entry.PetItemData = GetPet(entry.id);
    if (entry.PetItemData) return true;
    Log::Warning(
        "Pet record \"{}\": no pet kind \"{}\" in the catalogue; the entry is skipped and kept in the "
        "record",
        SaveKey, entry.id);
    _unknownPets.push_back(entry);
    return false;
}

void PetInventorySystem::Load() {
    if (!Settings::HasKey(SaveKey)) {
        _openedEggs = 0;
        _totalPets = 0;
        return;
    }
    const int version = Settings::GetInt(VersionKey, 0);
    const std::string text = Settings::GetString(SaveKey);
    if (version == 1) {
        Log::Info("{}", text);
        std::vector<PetSaved> entries;
        if (ReadEntries(text, entries, "current")) {
            for (PetSaved& stored : entries) {
                if (stored.Count < 1) {
                    Log::Warning("Pet record \"{}\": entry \"{}\" owns {} units; skipped", SaveKey, stored.id,
                                 stored.Count);
                    continue;
                }
                if (!Resolve(stored)) continue;
                if (InventoryEntry(*stored.PetItemData)) {
                    Log::Warning("Pet record \"{}\": entry \"{}\" appears twice; the first is kept", SaveKey,
                                 stored.id);
                    continue;
                }
                stored.Equiped = std::clamp(stored.Equiped, 0, stored.Count);
                _petsInInventory.push_back(std::make_unique<PetSaved>(stored));
                PetSaved& entry = *_petsInInventory.back();
                if (entry.Equiped > 0 && !GetPetInPetSavedList(_equippedPets, *entry.PetItemData))
                    AddToEquipedUnsafe(*entry.PetItemData, entry.Equiped, false);
            }
            UpdateMinPower();
        }
    } else if (version == 0) {
        std::vector<PetSaved> units;
        if (ReadEntries(text, units, "legacy")) {
            for (PetSaved& unit : units) {
                auto same = std::find_if(_petsInInventory.begin(), _petsInInventory.end(),
                                         [&](const auto& e) { return e->id == unit.id; });
                if (same != _petsInInventory.end()) {
                    ++(*same)->Count;
                    continue;
                }
                if (std::any_of(_unknownPets.begin(), _unknownPets.end(),
                                [&](const PetSaved& e) { return e.id == unit.id; })) {
                    for (PetSaved& e : _unknownPets)
                        if (e.id == unit.id) ++e.Count;
                    continue;
                }
                unit.Count = 1;
                // EquipBest decides what is equipped; a legacy unit's own mark would hide it from it.
                unit.Equiped = 0;
                if (!Resolve(unit)) continue;
                _petsInInventory.push_back(std::make_unique<PetSaved>(unit));
            }
            _totalPets = 0;
            for (const auto& e : _petsInInventory) _totalPets += e->Count;
            EquipBest();
            Save();
        }
    } else {
        Settings::SetString(BackupKey, text);
        Log::Error(
            "Pet record \"{}\" has format version {}, which this game does not read; its text is kept "
            "under \"{}\" and the inventory starts empty",
            SaveKey, version, BackupKey);
    }
    _totalPets = 0;
    for (const auto& e : _petsInInventory) _totalPets += e->Count;
    _equipped.Raise();
    UpdatePets();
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
    d.Set("unknownPets", static_cast<int>(_unknownPets.size()));
}
