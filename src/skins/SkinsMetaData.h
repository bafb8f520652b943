#pragma once
// The skin catalogue: every skin that exists, which of them the player owns and which one is
// worn, kept as one JSON record under the settings key "SkinsMetaData":
//   {"SkinsDataList":[{"Id":"miner","IsOpen":false},...],"SelectedSkin":""}
// It also dresses the character: ApplySkin replaces the character's skin node with a new
// instance of the chosen skin. One live instance per scene (Instance); the operations are
// static and act on it. Every change saves the whole record at once.
//
// The catalogue plugs itself into the scene's character as its skin applier, so the character
// asks it for the selected skin at set-up; a request that comes before the record is loaded
// waits for OnLoaded.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/ISkinApplier.h"
#include "economy/ISkinCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "skins/SkinModel.h"

class Character;

struct SkinsMetaDataDef {
    std::vector<SkinModel> SkinsDb;  // every skin that exists
};

class SkinsMetaData : public platform::Component, public ISkinApplier, public ISkinCatalogue {
public:
    struct SkinSaveData {
        std::string Id;
        bool IsOpen = false;
    };
    struct Data {
        std::deque<SkinSaveData> SkinsDataList;  // a deque: the map below points into it
        std::string SelectedSkin;
        std::map<std::string, SkinSaveData*, std::less<>> SkinsSaveDictionary;  // not saved
    };

    static constexpr std::string_view Key = "SkinsMetaData";
    // Where an unreadable stored record is kept (a number is added when that key is taken).
    static constexpr std::string_view BackupKey = "SkinsMetaData.unreadable";

    static SkinsMetaData* Instance() { return platform::Published<SkinsMetaData>(); }

    // A stored text as it reads: the record, and each way it differs from what Save writes (a
    // value of another type is read as what it plainly means). Error: nothing can be read.
    struct ReadResult {
        Data Record;  // its map is left empty
        std::vector<std::string> Problems;
        std::string Error;
    };
    static ReadResult ReadRecord(std::string_view text);

    explicit SkinsMetaData(SkinsMetaDataDef def = {}) : _skinsDb(std::move(def.SkinsDb)) {}

    static void Save();
    static void Load();
    static bool IsOpen(std::string_view id);
    static void OpenSkin(std::string_view id);
    static void ApplySkin(const SkinModel& skin);
    static void ApplySelectedSkin();
    static bool IsLoaded() { return Instance() && Instance()->_isLoaded; }

    // ISkinCatalogue: what the skin stands ask and do.
    bool HasSkin(std::string_view id) const override { return FindSkin(id) != nullptr; }
    bool IsSkinOpen(std::string_view id) const override;
    void OpenSkinById(std::string_view id) override { OpenSkin(id); }
    bool ApplySkinById(std::string_view id) override;

    // ISkinApplier: the character asks at set-up.
    void ApplySelectedSkin(Character& character) override;
    // Becomes the character's skin applier (once); unplugs when this component goes away.
    void Plug(Character& character);

    const Data& MetaData() const { return _metaData; }
    const SkinModel* FindSkin(std::string_view id) const;

    // Raised at the end of every load.
    platform::Event<> OnLoaded;

    void Describe(platform::Description& d) const override;
    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;

private:
    void SaveRecord() const;
    void LoadRecord();
    // Copies the stored record, as the type it is stored as, to a free backup key; returns the key.
    static std::string KeepStoredRecord();
    void AddMissingEntries();
    void ApplySelected();
    void Apply(const SkinModel& skin);

    std::vector<SkinModel> _skinsDb;
    std::map<std::string, SkinModel, std::less<>> _skinsDBDictionary;
    Data _metaData;
    bool _isLoaded = false;
    Character* _pluggedInto = nullptr;
};
