/*
 * Keeps the player's skin record in step with the catalogue and swaps the skin node on the
 * character. Created indexes the catalogue by id, loads the record and then hands this object to
 * the character as its skin applier. The list in _metaData owns the entries and the map beside it
 * points into that list, so the two have to be filled together. A request to wear a skin ends in
 * Apply, which saves the choice before it touches the scene.
 */
#include "skins/SkinsMetaData.h"

#include <algorithm>
#include <span>
#include <variant>

#include "character/Character.h"
#include "platform/core/Format.h"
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
    // Open means present in both the record and the catalogue. An owned skin that has left the
    // catalogue reads as closed here, though its entry stays in the record.
    return it != map.end() && Instance()->_skinsDBDictionary.contains(id) && it->second->IsOpen;
}

void SkinsMetaData::OpenSkin(std::string_view id) {
    if (!Instance()) return;
    auto& map = Instance()->_metaData.SkinsSaveDictionary;
    // The map's pointer leads straight to the list entry that SaveRecord writes, so setting the
    // flag here is enough. An unknown id changes nothing, but the record is still written.
    if (auto it = map.find(id); it != map.end() && Instance()->_skinsDBDictionary.contains(id))
        it->second->IsOpen = true;
    Instance()->SaveRecord();
}

// Same rule as IsOpen, applied to this object instead of the published instance.
bool SkinsMetaData::IsSkinOpen(std::string_view id) const {
    auto it = _metaData.SkinsSaveDictionary.find(id);
    return it != _metaData.SkinsSaveDictionary.end() && _skinsDBDictionary.contains(id) && it->second->IsOpen;
}

// False means that the id is not in the catalogue. True does not promise a new skin node: Apply
// reports nothing back and may leave the old skin on. IsOpen is not consulted on this path.
bool SkinsMetaData::ApplySkinById(std::string_view id) {
    const SkinModel* skin = FindSkin(id);
    if (!skin) return false;
    Apply(*skin);
    return true;
}

void SkinsMetaData::ApplySkin(const SkinModel& skin) {
    if (Instance()) Instance()->Apply(skin);
}

void SkinsMetaData::ApplySelectedSkin() {
    if (Instance()) Instance()->ApplySelected();
}

// The asking character is not used; Apply looks it up through Character::Instance().
void SkinsMetaData::ApplySelectedSkin(Character&) {
    ApplySelected();
}

// ---- record ----

void SkinsMetaData::SaveRecord() const {
    // Only the list and the selected id are written. The map holds addresses, which mean nothing
    // in a later run, so LoadRecord rebuilds it from the ids.
    Json list = Json::MakeArray();
    for (const SkinSaveData& e : _metaData.SkinsDataList)
        list.Push(Json::MakeObject({{"Id", e.Id}, {"IsOpen", e.IsOpen}}));
    Json record =
        Json::MakeObject({{"SkinsDataList", std::move(list)}, {"SelectedSkin", _metaData.SelectedSkin}});
    Settings::SetString(Key, record.Dump());
}

namespace {

// Every stored value reads as its own type; another one is read as what it plainly means (so a
// skin stored as "IsOpen": "true" or 1 stays owned) and noted, so the record is kept first.
bool ReadOpen(const Json* v, const std::string& where, std::vector<std::string>& problems) {
    // Only a real JSON boolean returns without a note in problems.
    if (v && v->IsBool()) return v->AsBool();
    bool open = false;
    if (v && v->IsNumber()) open = v->AsNumber() != 0;
    // Just these three spellings count as open. "TRUE" or "yes" reads as closed, as does a missing
    // value, and each of them is noted.
    if (v && v->IsString()) open = v->AsString() == "true" || v->AsString() == "True" || v->AsString() == "1";
    problems.push_back(platform::Format("{} \"IsOpen\" is {}, not true or false; read as {}", where,
                                        v ? v->Dump() : std::string("missing"), open));
    return open;
}

}  // namespace

// Only text that does not parse, or a root that is not an object, sets Error. Everything else is
// noted in Problems and reading goes on: "{}" gives an empty record with two problems, one for
// each missing field.
SkinsMetaData::ReadResult SkinsMetaData::ReadRecord(std::string_view text) {
    ReadResult out;
    auto parsed = Json::Parse(text);
    if (!parsed) {
        out.Error = parsed.Error;
        return out;
    }
    const Json& root = parsed.Value;
    if (!root.IsObject()) {
        out.Error = "the record is not a JSON object";
        return out;
    }
    std::vector<std::string>& problems = out.Problems;
    // Unknown fields are not carried into Record, so the next save drops them. Listing them as
    // problems makes LoadRecord keep a copy first.
    for (const Json::Member& m : root.Members())
        if (m.first != "SkinsDataList" && m.first != "SelectedSkin")
            problems.push_back(
                platform::Format("the record has a field \"{}\" that the game does not read", m.first));
    const Json* list = root.Find("SkinsDataList");
    if (!list || !list->IsArray())
        problems.push_back(platform::Format("\"SkinsDataList\" is {}, not a list",
                                            list ? list->Dump().substr(0, 40) : std::string("missing")));
    else
        for (std::size_t i = 0; i < list->Size(); ++i) {
            const Json& item = list->Items()[i];
            const std::string where = platform::Format("SkinsDataList[{}]", i);
            const Json* id = item.Find("Id");
            SkinSaveData entry;
            if (id && id->IsString()) {
                entry.Id = id->AsString();
            } else if (id && id->IsInteger()) {
                // The id becomes the digits as text, so 7 is looked up as "7".
                entry.Id = std::to_string(id->AsInt());
                problems.push_back(
                    platform::Format("{} \"Id\" is the number {}; read as a text", where, entry.Id));
            } else {
                // Without an id the entry could not be matched to a catalogue skin, so it is left
                // out while the rest of the list is still read.
                problems.push_back(platform::Format("{} has no text \"Id\"; skipped", where));
                continue;
            }
            entry.IsOpen = ReadOpen(item.Find("IsOpen"), where, problems);
            for (const Json::Member& m : item.Members())
                if (m.first != "Id" && m.first != "IsOpen")
                    problems.push_back(platform::Format("{} has a field \"{}\" that the game does not read",
                                                        where, m.first));
            out.Record.SkinsDataList.push_back(std::move(entry));
        }
    const Json* selected = root.Find("SelectedSkin");
    if (selected && selected->IsString())
        out.Record.SelectedSkin = selected->AsString();
    else
        problems.push_back(
            platform::Format("\"SelectedSkin\" is {}, not a text; read as none",
                             selected ? selected->Dump().substr(0, 40) : std::string("missing")));
    return out;
}

// Tries BackupKey itself, then the same key with ".2", ".3" and so on until one is free, so an
// earlier backup is not overwritten.
std::string SkinsMetaData::KeepStoredRecord() {
    std::string backup(BackupKey);
    for (int n = 2; Settings::HasKey(backup); ++n) backup = std::string(BackupKey) + "." + std::to_string(n);
    // Copied as the type it is stored as: read as a text, a number would be kept as "".
    const auto all = Settings::All();
    auto stored = std::find_if(all.begin(), all.end(), [](const Settings::Entry& e) { return e.Key == Key; });
    // With no stored entry there is nothing to copy, and the returned key stays unwritten.
    if (stored == all.end()) return backup;
    if (const int* i = std::get_if<int>(&stored->Value))
        Settings::SetInt(backup, *i);
    else if (const float* f = std::get_if<float>(&stored->Value))
        Settings::SetFloat(backup, *f);
    else
        Settings::SetString(backup, std::get<std::string>(stored->Value));
    return backup;
}

void SkinsMetaData::LoadRecord() {
    // Stays true when nothing is stored yet and is set later for an unreadable record; both cases
    // end in the same fresh start below.
    bool fresh = !Settings::HasKey(Key);
    if (!fresh) {
        // The default of a key stored as a number; no record the game writes is this text.
        constexpr std::string_view NotText = "\x01";
        const std::string text = Settings::GetString(Key, NotText);
        ReadResult read;
        if (text == NotText)
            read.Error = "it is stored as a number, not a text";
        else
            read = ReadRecord(text);
        if (read.Error.empty()) {
            _metaData = std::move(read.Record);
            _metaData.SkinsSaveDictionary.clear();
            // Built only after the list has moved into _metaData, because the values are addresses
            // of its entries. For a repeated id emplace keeps the first entry; later ones stay in
            // the list but are not reached by lookups.
            for (SkinSaveData& e : _metaData.SkinsDataList) _metaData.SkinsSaveDictionary.emplace(e.Id, &e);
            AddMissingEntries();  // saved with the next change
            if (!read.Problems.empty()) {
                // Must come before SaveRecord, which writes over the stored text under the same
                // key.
                const std::string backup = KeepStoredRecord();
                // Keeps the log line short: with six problems, four are spelled out and the text
                // ends in "; and 2 more".
                const std::size_t shown = std::min<std::size_t>(read.Problems.size(), 4);
                platform::Log::Warning(
                    "Stored \"SkinsMetaData\" does not read exactly as written: {}{}; kept it whole under "
                    "\"{}\" "
                    "and saved what it reads as",
                    platform::Join(std::span(read.Problems.data(), shown), "; "),
                    read.Problems.size() > shown
                        ? platform::Format("; and {} more", read.Problems.size() - shown)
                        : std::string(),
                    backup);
                SaveRecord();
            }
        } else {
            // Never overwrite the player's skins with a fresh record without keeping what was there.
            const std::string backup = KeepStoredRecord();
            platform::Log::Error(
                "Stored \"SkinsMetaData\" is unreadable ({}); kept it under \"{}\" and started a fresh "
                "skin record",
                read.Error, backup);
            fresh = true;
        }
    }
    if (fresh) {
        _metaData = Data{};
        AddMissingEntries();
        SaveRecord();
    }
    // Set before the event is raised, because a waiting ApplySelected checks this flag again when
    // it is called.
    _isLoaded = true;
    OnLoaded.Raise();
}

// Gives each catalogue skin without an entry a closed one, and leaves entries for skins outside
// the catalogue alone. Needs the map to match the list already, or it would add duplicates.
void SkinsMetaData::AddMissingEntries() {
    for (const SkinModel& skin : _skinsDb) {
        if (_metaData.SkinsSaveDictionary.contains(skin.SkinId)) continue;
        _metaData.SkinsDataList.push_back({skin.SkinId, false});
        // Appending to a deque does not move its existing elements, so the addresses already in
        // the map stay valid.
        _metaData.SkinsSaveDictionary.emplace(skin.SkinId, &_metaData.SkinsDataList.back());
    }
}

// The pointer leads into _skinsDBDictionary and is valid until Created clears that map.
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
    // An empty id means that no skin was ever chosen, so the character keeps the one it has.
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
    // Recorded and saved first, so the choice holds even when there is no character yet or the
    // template fails below.
    _metaData.SelectedSkin = skin.SkinId;
    SaveRecord();

    Character* character = Character::Instance();
    if (!character) return;
    platform::SceneObject& owner = character->Object();
    // Finds the skin worn now. One replaced earlier in the same frame can still be among the
    // children, but it is inactive and is passed over.
    CharacterSkin* old = nullptr;
    std::vector<CharacterSkin*> skins;
    owner.GetComponentsInChildren(skins);
    // Enabled rather than live: at the character's set-up its skin's hooks may not have run yet.
    for (CharacterSkin* s : skins)
        if (s->IsEnabled() && s->Object().ActiveInHierarchy() && !s->Object().IsDestroyed()) {
            old = s;
            break;
        }
    // The new skin takes the old one's place and rotation, or the character's own when no skin is
    // worn.
    platform::Placement at{owner.Node().Position(), owner.Node().Rotation()};
    if (old) at = {old->Node().Position(), old->Node().Rotation()};

    // Built while the old skin is still in place, so a failure leaves the character dressed.
    platform::SceneObject* created =
        platform::Templates::Instantiate(owner.GetScene(), skin.Template, &owner, at);
    CharacterSkin* fresh = created ? created->GetComponent<CharacterSkin>() : nullptr;
    if (!fresh) {
        platform::Log::Error(
            "Skin '{}': template '{}' did not build a CharacterSkin; the character keeps its skin",
            skin.SkinId, skin.Template);
        // A node without a CharacterSkin would otherwise stay attached to the character.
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
    // Remembered so that Created and FirstFrame do not plug again and Destroyed knows which
    // character to release.
    _pluggedInto = &character;
    character.SetSkinApplier(this);
}

void SkinsMetaData::Created() {
    // The first live instance keeps its role; a later one destroys its own object and is not
    // published.
    if (Instance() && Instance() != this && !Instance()->IsDestroyed()) {
        platform::Log::Warning("A second SkinsMetaData on '{}' removes itself", Object().Name());
        Object().GetScene().Destroy(Object());
    } else {
        Publish(*this);
        Publish<ISkinCatalogue>(*this);
    }
    // The index has to be complete before LoadRecord, since handlers of OnLoaded look skins up in
    // it.
    _skinsDBDictionary.clear();
    for (const SkinModel& skin : _skinsDb)
        if (!_skinsDBDictionary.emplace(skin.SkinId, skin).second)
            platform::Log::Error("Skin catalogue lists '{}' twice; the second entry is ignored", skin.SkinId);
    // A surplus instance stops here, so it neither loads the record nor plugs into the character.
    if (Instance() != this) return;
    LoadRecord();
    if (!_pluggedInto)
        if (Character* c = Character::Instance()) Plug(*c);
}

// Second chance for a character that did not exist yet when Created ran.
void SkinsMetaData::FirstFrame() {
    if (!_pluggedInto)
        if (Character* c = Character::Instance()) Plug(*c);
}

void SkinsMetaData::Destroyed() {
    // The pointer is compared with the current character before it is used, because the character
    // may have been destroyed first.
    if (_pluggedInto && Character::Instance() == _pluggedInto) _pluggedInto->SetSkinApplier(nullptr);
    _pluggedInto = nullptr;
}

void SkinsMetaData::Describe(platform::Description& d) const {
    d.Set("loaded", _isLoaded);
    d.Set("SelectedSkin", _metaData.SelectedSkin);
    int open = 0;
    // Counts over the saved list, so owned skins that have left the catalogue are included.
    for (const SkinSaveData& e : _metaData.SkinsDataList) open += e.IsOpen ? 1 : 0;
    d.Set("skins", static_cast<int>(_metaData.SkinsDataList.size()));
    d.Set("open", open);
}
