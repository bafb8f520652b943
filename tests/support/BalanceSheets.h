#pragma once
// Balance sheets for a test: written as the shipped copies of a fresh folder (or the game's own
// shipped sheets), read by a real DataUpdater without a server, as an offline first start does.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "platform/store/TempDir.h"
#include "values/DataUpdater.h"

namespace tk_test {

class BalanceSheets {
public:
    BalanceSheets() : _oldRoot(platform::TextResources::Root()) {
        platform::Folders::SetPersistentDataPath(_dir.Path() / "data");
    }
    ~BalanceSheets() {
        platform::TextResources::SetRoot(_oldRoot);
        platform::Folders::SetPersistentDataPath({});
    }
    BalanceSheets(const BalanceSheets&) = delete;
    BalanceSheets& operator=(const BalanceSheets&) = delete;

    // Sheet texts for this test; a sheet left empty is absent.
    void Ship(const std::string& purchases, const std::string& parameters, const std::string& stats = "") {
        const auto folder = _dir.Path() / "shipped" / "Purchases";
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : {std::pair<std::string, const std::string&>{"purchases", purchases},
                                         {"parameters", parameters},
                                         {"stats", stats}})
            if (text.empty())
                std::filesystem::remove(folder / (name + ".csv"));
            else
                std::ofstream(folder / (name + ".csv"), std::ios::binary | std::ios::trunc) << text;
        platform::TextResources::SetRoot((_dir.Path() / "shipped").string());
    }
    // The sheets the game ships.
    void ShipTheGames() {
        platform::TextResources::SetRoot((platform::Folders::ReadOnlyDataPath() / "resources").string());
    }

    // The loader reads the sheets at once (no server configured).
    DataUpdater& Read(platform::Scene& scene) {
        platform::SceneBatch batch(scene);
        return scene.CreateObject("DataUpdater").AddComponent<DataUpdater>();
    }

private:
    TempDir _dir;
    std::string _oldRoot;
};

}  // namespace tk_test
