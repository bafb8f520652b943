#pragma once
// Balance sheets for a test, in a fresh folder: `data/` is the persistent data folder (where the
// downloaded cache goes), `shipped/` the shipped copies (none until a test ships some, or the
// game's own sheets) and `server/` what a balance server would serve. A real DataUpdater reads
// them, without a server as an offline first start does, or from one a test starts on `server/`.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Folders.h"
#include "platform/store/TempDir.h"
#include "values/DataUpdater.h"

namespace tk_test {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class BalanceSheets {
public:
    BalanceSheets() : _oldRoot(platform::TextResources::Root()) {
        platform::Folders::SetPersistentDataPath(Data());
        platform::TextResources::SetRoot((Folder() / "shipped").string());
    }
    ~BalanceSheets() {
        platform::TextResources::SetRoot(_oldRoot);
        platform::Folders::SetPersistentDataPath({});
    }
    BalanceSheets(const BalanceSheets&) = delete;
    BalanceSheets& operator=(const BalanceSheets&) = delete;

    const std::filesystem::path& Folder() const { return _dir.Path(); }
    // The persistent data folder.
    std::filesystem::path Data() const { return Folder() / "data"; }
    // A sheet of the downloaded cache ("purchases.csv").
    std::filesystem::path Cache(const std::string& file) const { return Data() / "Purchases" / file; }

    // One shipped sheet ("purchases", "stats", "parameters"); the others stay as they are.
    void Ship(const std::string& sheet, const std::string& text) {
        platform::TextResources::SetRoot((Folder() / "shipped").string());
        WriteText(Shipped(sheet), text);
    }
    // Exactly these shipped sheets: one left empty is absent.
    void ShipOnly(const std::string& purchases, const std::string& parameters,
                  const std::string& stats = "") {
        for (const auto& [sheet, text] : {std::pair<std::string, const std::string&>{"purchases", purchases},
                                          {"parameters", parameters},
                                          {"stats", stats}})
            if (text.empty())
                std::filesystem::remove(Shipped(sheet));
            else
                Ship(sheet, text);
        platform::TextResources::SetRoot((Folder() / "shipped").string());
    }
    // The sheets the game ships.
    void ShipTheGames() {
        platform::TextResources::SetRoot((platform::Folders::ReadOnlyDataPath() / "resources").string());
    }

    // A file the balance server serves from ServerFolder() ("version.csv", "stats.csv").
    void Serve(const std::string& file, const std::string& text) { WriteText(ServerFolder() / file, text); }
    std::filesystem::path ServerFolder() const { return Folder() / "server"; }

    // The loader, which reads the sheets at once when no server is configured.
    DataUpdater& Read(platform::Scene& scene) {
        platform::SceneBatch batch(scene);
        return scene.CreateObject("DataUpdater").AddComponent<DataUpdater>();
    }

private:
    std::filesystem::path Shipped(const std::string& sheet) const {
        return Folder() / "shipped" / "Purchases" / (sheet + ".csv");
    }

    TempDir _dir;
    std::string _oldRoot;
};

}  // namespace tk_test
