#include "skins/SkinsMetaData.h"

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Json.h"
#include "platform/store/Settings.h"
#include "skins/CharacterSkin.h"

using platform::Json;
using platform::Settings;

// ---- static operations: the live instance does the work ----

void SkinsMetaData::Save() {
    if (Instance()) Instance()->SaveRecord();
}

void SkinsMetaData::Load() {
    if (Instance()) Instance()->LoadRecord();
}

bool SkinsMetaData::IsOpen(std::string_view id) {
    if (!Instance()) return false;
    const auto& map = Instance()->_metaData.SkinsSaveDictionary;
    auto it = map.find(id);
    return it != map.end() && Instance()->_skinsDBDictionary.contains(id) && it->second->IsOpen;
}

void SkinsMetaData::OpenSkin(std::string_view id) {
    if (!Instance()) return;
    auto& map = Instance()->_metaData.SkinsSaveDictionary;
    if (auto it = map.find(id); it != map.end() && Instance()->_skinsDBDictionary.contains(id))
        it->second->IsOpen = true;
    Instance()->SaveRecord();
}

void SkinsMetaData::ApplySkin(const SkinModel& skin) {
    if (Instance()) Instance()->Apply(skin);
}

void SkinsMetaData::ApplySelectedSkin() {
    if (Instance()) Instance()->ApplySelected();
}

void SkinsMetaData::ApplySelectedSkin(Character&) {
    ApplySelected();
}

// ---- record ----

void SkinsMetaData::SaveRecord() const {
    Json list = Json::MakeArray();
    for (const SkinSaveData& e : _metaData.SkinsDataList)
        list.Push(Json::MakeObject({{"Id", e.Id}, {"IsOpen", e.IsOpen}}));
    Json record =
        Json::MakeObject({{"SkinsDataList", std::move(list)}, {"SelectedSkin", _metaData.SelectedSkin}});
    Settings::SetString(Key, record.Dump());
}

namespace {

// A record as stored, or an error naming what is wrong with it.
std::string ReadRecord(const std::string& text, SkinsMetaData::Data& out) {
    auto parsed = Json::Parse(text);
    if (!parsed) return parsed.Error;
    const Json& root = parsed.Value;
    if (!root.IsObject()) return "the record is not a JSON object";
    const Json* list = root.Find("SkinsDataList");
    if (list && !list->IsArray() && !list->IsNull()) return "\"SkinsDataList\" is not an array";
    if (list)
        for (const Json& item : list->Items()) {
            const Json* id = item.Find("Id");
            if (!item.IsObject() || !id || !id->IsString())
                return "an entry of \"SkinsDataList\" has no text \"Id\"";
            out.SkinsDataList.push_back({id->AsString(), item.Get("IsOpen").AsBool(false)});
        }
    out.SelectedSkin = root.Get("SelectedSkin").AsString();
    return {};
}

}  // namespace

void SkinsMetaData::LoadRecord() {
    bool fresh = !Settings::HasKey(Key);
    if (!fresh) {
        const std::string text = Settings::GetString(Key);
        Data data;
        const std::string error = ReadRecord(text, data);
        if (error.empty()) {
            _metaData = std::move(data);
            _metaData.SkinsSaveDictionary.clear();
            for (SkinSaveData& e : _metaData.SkinsDataList) _metaData.SkinsSaveDictionary.emplace(e.Id, &e);
            AddMissingEntries();  // saved with the next change
        } else {
            // Never overwrite the player's skins with a fresh record without keeping what was there.
            std::string backup(BackupKey);
            for (int n = 2; Settings::HasKey(backup); ++n)
                backup = std::string(BackupKey) + "." + std::to_string(n);
            Settings::SetString(backup, text);
            platform::Log::Error(
                "Stored \"SkinsMetaData\" is unreadable ({}); kept it under \"{}\" and started a fresh "
                "skin record",
                error, backup);
            fresh = true;
        }
    }
    if (fresh) {
        _metaData = Data{};
        AddMissingEntries();
        SaveRecord();
    }
    _isLoaded = true;
    OnLoaded.Raise();
}

void SkinsMetaData::AddMissingEntries() {
    for (const SkinModel& skin : _skinsDb) {
        if (_metaData.SkinsSaveDictionary.contains(skin.SkinId)) continue;
        _metaData.SkinsDataList.push_back({skin.SkinId, false});
        _metaData.SkinsSaveDictionary.emplace(skin.SkinId, &_metaData.SkinsDataList.back());
    }
}

const SkinModel* SkinsMetaData::FindSkin(std::string_view id) const {
    auto it = _skinsDBDictionary.find(id);
    return it == _skinsDBDictionary.end() ? nullptr : &it->second;
}

// ---- dressing the character ----

void SkinsMetaData::ApplySelected() {
    if (!_isLoaded) {
        SubscribeUntilDestroyed(OnLoaded, this, &SkinsMetaData::ApplySelected);
        return;
    }
    if (_metaData.SelectedSkin.empty()) return;
    const SkinModel* skin = FindSkin(_metaData.SelectedSkin);
    if (!skin) {
        // Kept in the record: a later catalogue may have it again.
        platform::Log::Warning("Selected skin '{}' is not in the catalogue; the character keeps its skin",
                               _metaData.SelectedSkin);
        return;
    }
    Apply(*skin);
}

void SkinsMetaData::Apply(const SkinModel& skin) {
    _metaData.SelectedSkin = skin.SkinId;
    SaveRecord();

    Character* character = Character::Instance();
    if (!character) return;
    platform::SceneObject& owner = character->Object();
    CharacterSkin* old = nullptr;
    std::vector<CharacterSkin*> skins;
    owner.GetComponentsInChildren(skins);
    // Enabled rather than live: at the character's set-up its skin's hooks may not have run yet.
    for (CharacterSkin* s : skins)
        if (s->IsEnabled() && s->Object().ActiveInHierarchy() && !s->Object().IsDestroyed()) {
            old = s;
            break;
        }
    platform::Placement at{owner.Node().Position(), owner.Node().Rotation()};
    if (old) at = {old->Node().Position(), old->Node().Rotation()};

    platform::SceneObject* created =
        platform::Templates::Instantiate(owner.GetScene(), skin.Template, &owner, at);
    CharacterSkin* fresh = created ? created->GetComponent<CharacterSkin>() : nullptr;
    if (!fresh) {
        platform::Log::Error(
            "Skin '{}': template '{}' did not build a CharacterSkin; the character keeps its skin",
            skin.SkinId, skin.Template);
        if (created) owner.GetScene().Destroy(*created);
        return;
    }
    created->SetLayerRecursively(owner.Layer());
    fresh->SetupCharacter(*character);
    if (old) {
        // Destruction waits for the end of the frame; deactivating now unbinds the old skin at
        // once, so only the new one listens from here on.
        old->Object().SetActive(false);
        old->Object().GetScene().Destroy(old->Object());
    }
}

// ---- lifecycle ----

void SkinsMetaData::Plug(Character& character) {
    // Before Created (a scene builder plugs it) there may be no instance yet.
    if (_pluggedInto == &character || (Instance() && Instance() != this)) return;
    _pluggedInto = &character;
    character.SetSkinApplier(this);
}

void SkinsMetaData::Created() {
    if (Instance() && Instance() != this && !Instance()->IsDestroyed()) {
        platform::Log::Warning("A second SkinsMetaData on '{}' removes itself", Object().Name());
        Object().GetScene().Destroy(Object());
    } else {
        Publish(*this);
    }
    _skinsDBDictionary.clear();
    for (const SkinModel& skin : _skinsDb)
        if (!_skinsDBDictionary.emplace(skin.SkinId, skin).second)
            platform::Log::Error("Skin catalogue lists '{}' twice; the second entry is ignored", skin.SkinId);
    if (Instance() != this) return;
    LoadRecord();
    if (!_pluggedInto)
        if (Character* c = Character::Instance()) Plug(*c);
}

void SkinsMetaData::FirstFrame() {
    if (!_pluggedInto)
        if (Character* c = Character::Instance()) Plug(*c);
}

void SkinsMetaData::Destroyed() {
    if (_pluggedInto && Character::Instance() == _pluggedInto) _pluggedInto->SetSkinApplier(nullptr);
    _pluggedInto = nullptr;
    Withdraw(*this);
}

void SkinsMetaData::Describe(platform::Description& d) const {
    d.Set("loaded", _isLoaded);
    d.Set("SelectedSkin", _metaData.SelectedSkin);
    int open = 0;
    for (const SkinSaveData& e : _metaData.SkinsDataList) open += e.IsOpen ? 1 : 0;
    d.Set("skins", static_cast<int>(_metaData.SkinsDataList.size()));
    d.Set("open", open);
}
