#include "platform/net/Web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "../store/TempDir.h"
#include "BalanceServer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"

namespace tk_test {
namespace {

using platform::net::CheckUrl;

TEST(WebUrlTest, HttpsAnywhereHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://docs.google.com/spreadsheets/d/x/export?format=csv&gid=0", true},
        {"http://127.0.0.1:8765/spreadsheets", true},
        {"http://localhost:1/", true},
        {"http://[::1]:80/", true},
        {"http://docs.google.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!CheckUrl(c.url).has_value(), c.allowed) << c.url;
}

class WebTest : public ::testing::Test {
protected:
    WebTest() {
        platform::Log::SetQuiet(true);
        std::ofstream(dir.Path() / "purchases.csv") << "key,a\nx,1\n";
        std::ofstream(dir.Path() / "stats.csv") << std::string(4096, 'x');
        tunnelkin::BalanceServer::Options options;
        options.folder = dir.Path();
        server = std::make_unique<tunnelkin::BalanceServer>(options);
        EXPECT_TRUE(server->Start());
    }

    std::shared_ptr<platform::net::WebRequest> Wait(std::string url,
                                                    platform::net::RequestOptions options = {}) {
        auto request = runtime.Web().Get(std::move(url), options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            runtime.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(request->IsDone()) << url;
        return request;
    }
    std::string Sheet(int n) const {
        return server->Url() + "/spreadsheets/d/doc/export?format=csv&gid=" + std::to_string(n);
    }

    TempDir dir;
    std::unique_ptr<tunnelkin::BalanceServer> server;
    platform::Runtime runtime;
};

TEST_F(WebTest, AnswersErrorsAndTheSizeCap) {
    auto ok = Wait(Sheet(1));
    EXPECT_TRUE(ok->Succeeded()) << ok->Error();
    EXPECT_EQ(ok->Status(), 200);
    EXPECT_EQ(ok->Body(), "key,a\nx,1\n");

    auto missing = Wait(Sheet(3));
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_EQ(missing->Error(), "HTTP 404");
    EXPECT_TRUE(missing->Body().empty());

    platform::net::RequestOptions small;
    small.MaxBytes = 1000;
    auto big = Wait(Sheet(2), small);
    EXPECT_FALSE(big->Succeeded());
    EXPECT_EQ(big->Error(), "the answer is larger than 1000 bytes");

    auto refused = runtime.Web().Get("http://example.com/");
    EXPECT_TRUE(refused->IsDone());
    EXPECT_NE(refused->Error().find("plain http"), std::string::npos);

    const std::string gone = server->Url();
    server->Stop();
    auto down = Wait(gone + "/spreadsheets/d/doc/export?format=csv&gid=1");
    EXPECT_FALSE(down->Succeeded());
    EXPECT_FALSE(down->Error().empty());
}

TEST_F(WebTest, DroppedRequestsAreCancelled) {
    runtime.Web().Get(Sheet(1));
    runtime.RunFrames(1);
    EXPECT_EQ(runtime.Web().ActiveCount(), 0u);
}

}  // namespace
}  // namespace tk_test
