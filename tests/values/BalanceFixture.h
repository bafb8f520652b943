#pragma once
// A game start against our balance server: a persistent data folder (with the cache), a shipped
// data folder, the server's folder of sheets, and a Runtime that creates the loader.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "../platform/store/TempDir.h"
#include "BalanceServer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "values/DataUpdater.h"

namespace tk_test {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class BalanceFixture : public ::testing::Test {
protected:
    BalanceFixture() {
        platform::Log::SetQuiet(true);
        _oldRoot = platform::TextResources::Root();
        platform::Folders::SetPersistentDataPath(dir.Path() / "data");
        platform::TextResources::SetRoot((dir.Path() / "shipped").string());
        platform::Settings::DeleteAll();
    }
    ~BalanceFixture() override {
        runtime.reset();
        server.reset();
        platform::TextResources::SetRoot(_oldRoot);
        platform::Folders::SetPersistentDataPath({});
    }

    std::filesystem::path Cache(const std::string& name) const {
        return dir.Path() / "data" / "Purchases" / name;
    }
    void Ship(const std::string& name, const std::string& text) {
        WriteText(dir.Path() / "shipped" / "Purchases" / (name + ".csv"), text);
    }
    void Serve(const std::string& file, const std::string& text) {
        WriteText(dir.Path() / "server" / file, text);
    }
    void StartServer() {
        tunnelkin::BalanceServer::Options options;
        options.folder = dir.Path() / "server";
        options.documentId = "doc-1";
        server = std::make_unique<tunnelkin::BalanceServer>(options);
        ASSERT_TRUE(server->Start());
    }

    // Starts the game's loader in the Runtime made so far, or in a new one (host empty: none configured) and
    // runs frames until it is done.
    // The run that announcements such as DataUpdater::OnSynced belong to.
    void EnsureRuntime() {
        if (!runtime) runtime = std::make_unique<platform::Runtime>();
    }

    void StartGame(const std::string& host) {
        EnsureRuntime();
        if (!host.empty()) runtime->SetOption(DataUpdater::HostOption, host);
        runtime->SetOption(DataUpdater::DocumentOption, "doc-1");
        auto& scene = runtime->GetEngine().ActiveScene();
        {
            platform::SceneBatch batch(scene);
            updater = &scene.CreateObject("DataUpdater").AddComponent<DataUpdater>();
            if (configure) configure(*updater);
        }
        RunUntilUpdated();
    }
    void RunUntilUpdated() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (updater->IsUpdating() && std::chrono::steady_clock::now() < deadline) {
            runtime->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(updater->IsUpdating()) << "the loader never finished";
    }

    TempDir dir;
    std::unique_ptr<tunnelkin::BalanceServer> server;
    std::unique_ptr<platform::Runtime> runtime;
    DataUpdater* updater = nullptr;
    // Applied to the loader before it starts.
    std::function<void(DataUpdater&)> configure;

private:
    std::string _oldRoot;
};

}  // namespace tk_test
