#pragma once
// A game start against our balance server: the shared balance sheets' folders (the persistent
// data with the cache, the shipped copies, the server's sheets), the server, and a Runtime that
// creates the loader.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "BalanceServer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "support/BalanceSheets.h"
#include "values/DataUpdater.h"

namespace tk_test {

class BalanceFixture : public ::testing::Test, protected BalanceSheets {
protected:
    BalanceFixture() {
        platform::Log::SetQuiet(true);
        platform::Settings::DeleteAll();
    }
    // The runtime and the server go before the sheets' folder does.
    ~BalanceFixture() override {
        runtime.reset();
        server.reset();
    }

    void StartServer() {
        tunnelkin::BalanceServer::Options options;
        options.folder = ServerFolder();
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

    std::unique_ptr<tunnelkin::BalanceServer> server;
    std::unique_ptr<platform::Runtime> runtime;
    DataUpdater* updater = nullptr;
    // Applied to the loader before it starts.
    std::function<void(DataUpdater&)> configure;
};

}  // namespace tk_test
