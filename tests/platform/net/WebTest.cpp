/*
 * Checks web requests against real servers on this machine: which URLs CheckUrl lets through, and
 * what a request reports for good answers, HTTP errors, oversized bodies, redirects, time-outs and
 * certificates. A request starts with runtime.Web().Get and finishes while frames run or while
 * WaitForRequests blocks, so a test drives one of the two before it reads a server's answer. The
 * fixture's BalanceServer serves sheets from a temporary folder, and TestHttpServer plays the
 * answers that need a handler of their own.
 */
#include "platform/net/Web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "../store/TempDir.h"
#include "BalanceServer.h"
#include "TestHttpServer.h"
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
        {"http://127.255.0.9/", true},
        {"http://localhost.example/", false},
        {"http://localhost.localdomain/", false},
        {"http://localhostx/", false},
        {"http://127.0.0.999/", false},
        {"http://127.0.0.1./", false},
        {"http://128.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:10.0.0.1]/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    // CheckUrl returns a value only when it refuses a URL, hence the negation.
    for (const Case& c : cases) EXPECT_EQ(!CheckUrl(c.url).has_value(), c.allowed) << c.url;
}

// Serves a temporary folder with a BalanceServer and sends requests to it through a Runtime of its
// own, so every test starts with a running server and no requests under way.
class WebTest : public ::testing::Test {
protected:
    WebTest() {
        platform::Log::SetQuiet(true);
        std::ofstream(dir.Path() / "purchases.csv") << "key,a\nx,1\n";
        // The tests reach purchases.csv as sheet 1 and this file as sheet 2. Its 4096 bytes are
        // well over the cap of 1000 that the size test sets.
        std::ofstream(dir.Path() / "stats.csv") << std::string(4096, 'x');
        tunnelkin::BalanceServer::Options options;
        options.folder = dir.Path();
        server = std::make_unique<tunnelkin::BalanceServer>(options);
        EXPECT_TRUE(server->Start());
    }

    // Starts a request and runs frames until it is done. The short sleep keeps the loop from
    // spinning while the server works, and after 20 seconds it gives up, so a stuck request fails
    // the test instead of hanging it.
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

    // Members are destroyed in reverse order: first the runtime with its requests, then the
    // server, and last the folder the server reads from.
    TempDir dir;
    std::unique_ptr<tunnelkin::BalanceServer> server;
    platform::Runtime runtime;
};

TEST_F(WebTest, AnswersErrorsAndTheSizeCap) {
    auto ok = Wait(Sheet(1));
    EXPECT_TRUE(ok->Succeeded()) << ok->Error();
    EXPECT_EQ(ok->Status(), 200);
    EXPECT_EQ(ok->Body(), "key,a\nx,1\n");

    // No sheet 3 exists. An HTTP error counts as a failure, with the status in Error() and nothing
    // in Body().
    auto missing = Wait(Sheet(3));
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_EQ(missing->Error(), "HTTP 404");
    EXPECT_TRUE(missing->Body().empty());

    platform::net::RequestOptions small;
    small.MaxBytes = 1000;
    auto big = Wait(Sheet(2), small);
    EXPECT_FALSE(big->Succeeded());
    EXPECT_EQ(big->Error(), "the answer is larger than 1000 bytes");

    // A refused URL needs no frames: Get hands back a request that is already done and carries the
    // reason.
    auto refused = runtime.Web().Get("http://example.com/");
    EXPECT_TRUE(refused->IsDone());
    EXPECT_NE(refused->Error().find("plain http"), std::string::npos);

    // The address is taken while the server still runs, so that the last request goes to a port
    // where nothing listens any more.
    const std::string gone = server->Url();
    server->Stop();
    auto down = Wait(gone + "/spreadsheets/d/doc/export?format=csv&gid=1");
    EXPECT_FALSE(down->Succeeded());
    EXPECT_FALSE(down->Error().empty());
}

// The cap holds whether the server announces the length or streams the body without one.
TEST_F(WebTest, TheSizeCapHoldsForAStreamedAnswer) {
    TestHttpServer streaming([](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            // The first piece of 600 bytes fits under the cap of 1000 and the second brings the
            // total to 1200. A chunked answer announces no length, so the cap can only be noticed
            // by counting what arrives.
            const std::string piece(600, 'x');
            sink.write(piece.data(), piece.size());
            sink.write(piece.data(), piece.size());
            sink.done();
            return true;
        });
    });
    platform::net::RequestOptions small;
    small.MaxBytes = 1000;
    auto big = Wait(streaming.Url() + "/", small);
    EXPECT_FALSE(big->Succeeded());
    EXPECT_EQ(big->Error(), "the answer is larger than 1000 bytes");
    EXPECT_TRUE(big->Body().empty());
}

TEST_F(WebTest, DroppedRequestsAreCancelled) {
    // The returned pointer is dropped at once, so no caller holds the request any longer; a single
    // frame must be enough to take it off the active list.
    runtime.Web().Get(Sheet(1));
    runtime.RunFrames(1);
    EXPECT_EQ(runtime.Web().ActiveCount(), 0u);
}

TEST_F(WebTest, ARedirectToPlainHttpIsNotFollowed) {
    TestHttpServer redirecting([](const httplib::Request& request, httplib::Response& response) {
        // The target is plain http on this machine, which CheckUrl accepts when asked for
        // directly, so the failure comes from the redirect and not from the address. Had it been
        // followed, the body would read "followed".
        if (request.path == "/moved")
            response.set_redirect("http://127.0.0.1:" + std::to_string(request.local_port) + "/here");
        else
            response.set_content("followed", "text/plain");
    });
    auto moved = Wait(redirecting.Url() + "/moved");
    EXPECT_FALSE(moved->Succeeded());
    EXPECT_NE(moved->Body(), "followed");
    EXPECT_FALSE(moved->Error().empty());
}

// The answer comes after the time-out: the request gives up in about its time-out, and waiting
// for requests between frames waits no longer than that.
TEST_F(WebTest, ASlowAnswerEndsAtTheTimeOut) {
    TestHttpServer slow([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("late", "text/plain");
    });
    platform::net::RequestOptions options;
    options.TimeoutSeconds = 0.3;
    const auto started = std::chrono::steady_clock::now();
    auto request = runtime.Web().Get(slow.Url() + "/", options);
    runtime.Web().WaitForRequests();
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    // Leaving out the first letter matches both "Timed out" and "timed out".
    EXPECT_NE(request->Error().find("imed out"), std::string::npos) << request->Error();
    // The bounds bracket the time-out of 300 ms: at least 250 ms shows that the request did wait,
    // and less than 1200 ms shows that it did not sit there until the answer at 1500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::milliseconds(1200));
}

TEST_F(WebTest, WaitingForRequestsReturnsWithTheAnswer) {
    TestHttpServer slow([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("slow but sure", "text/plain");
    });
    auto request = runtime.Web().Get(slow.Url() + "/");
    // The handler sleeps for 300 ms, so the request cannot be done yet; the wait below has to
    // bring the answer in without a frame being run.
    EXPECT_FALSE(request->IsDone());
    runtime.Web().WaitForRequests();
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Body(), "slow but sure");
    EXPECT_EQ(runtime.Web().ActiveCount(), 0u);
}

// An https server with a certificate nobody vouches for is refused, though it answers well.
TEST_F(WebTest, AnUntrustedCertificateIsRefused) {
    const auto cert = dir.Path() / "cert.pem";
    const auto key = dir.Path() / "key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
    auto https = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    ASSERT_TRUE(https->is_valid());
    // Within this test the name hides the fixture's server member.
    TestHttpServer server(std::move(https), "https",
                          [](const httplib::Request&, httplib::Response& response) {
                              response.set_content("secret", "text/plain");
                          });
    auto request = Wait(server.Url() + "/");
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(request->Body().empty());
    // The error has to mention the certificate, which tells a refused certificate from a
    // connection that failed for some other reason.
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

}  // namespace
}  // namespace tk_test
