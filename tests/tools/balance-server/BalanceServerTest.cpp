/*
 * Runs a real BalanceServer on a loopback port and checks which files it gives out and how it
 * copes with clients that stall. Tests adjust the options first and then call Start(), which
 * builds the server from them. Well-formed requests go through Fetch and an HTTP client, while
 * RawClient holds plain sockets open to send partial requests.
 */
#include "BalanceServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/store/TempDir.h"

namespace tk_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a server can read it.
    std::ofstream(path, std::ios::binary) << text;
}

// A raw connection, for clients that do not behave.
class RawClient {
public:
    explicit RawClient(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The outcome is kept for the test to check, since a fatal GoogleTest assertion cannot be
        // used in a constructor.
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return _connected; }
    // Without MSG_NOSIGNAL, writing to a connection the server has closed could raise SIGPIPE and
    // end the whole test program.
    void Send(const std::string& text) { ::send(_fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // Whether the server closed the connection within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait) {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
        char byte;
        // Zero is an orderly close and a negative result an error such as a reset; both count as
        // closed. A byte of data means still open, and that byte is consumed.
        return ::recv(_fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int _fd;
    bool _connected = false;
};

class BalanceServerTest : public ::testing::Test {
protected:
    BalanceServerTest() {
        WriteText(Folder() / "purchases.csv", "key,a\nx,1\n");
        // The secret lies beside the served folder, so "../outside/secret.csv" really leads to it.
        WriteText(dir.Path() / "outside" / "secret.csv", "secret\n");
        options.folder = Folder();
    }
    fs::path Folder() const { return dir.Path() / "sheets"; }
    fs::path Secret() const { return dir.Path() / "outside" / "secret.csv"; }
    void Start() {
        server = std::make_unique<tunnelkin::BalanceServer>(options);
        ASSERT_TRUE(server->Start());
    }
    httplib::Result Fetch(int sheet) {
        httplib::Client client("127.0.0.1", server->Port());
        // The time limits turn a server that does not answer into a failed result instead of a
        // hanging test.
        client.set_connection_timeout(std::chrono::seconds(3));
        client.set_read_timeout(std::chrono::seconds(3));
        return client.Get("/spreadsheets/d/doc/export?format=csv&gid=" + std::to_string(sheet));
    }

    TempDir dir;
    tunnelkin::BalanceServer::Options options;
    // Declared last, so it is destroyed first, while the folder and the options still exist.
    std::unique_ptr<tunnelkin::BalanceServer> server;
};

TEST_F(BalanceServerTest, ServesOnlyRegularFilesInsideItsFolder) {
    fs::create_symlink(Secret(), Folder() / "linked-out.csv");
    fs::create_symlink(Folder() / "purchases.csv", Folder() / "linked-in.csv");
    fs::create_directories(Folder() / "sub");
    struct Case {
        std::string name;
        bool served;
    };
    const Case cases[] = {
        {"purchases.csv", true},
        {"linked-in.csv", true},
        {"linked-out.csv", false},
        {"../outside/secret.csv", false},
        {Secret().string(), false},
        {"sub", false},
        {"sub/../../outside/secret.csv", false},
    };
    // Numbers start at 1 because sheet 0 is the version.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        options.sheets[static_cast<std::int64_t>(i + 1)] = cases[i].name;
    Start();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto answer = Fetch(static_cast<int>(i + 1));
        ASSERT_TRUE(answer) << cases[i].name;
        EXPECT_EQ(answer->status, cases[i].served ? 200 : 404) << cases[i].name;
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << cases[i].name;
        // ServedPath decides only whether a name stays inside the folder, so it accepts "sub"; the
        // request for it still gets 404 because it is a directory.
        EXPECT_EQ(tunnelkin::BalanceServer::ServedPath(Folder(), cases[i].name).has_value(),
                  cases[i].served || cases[i].name == "sub")
            << cases[i].name;
    }
}

TEST_F(BalanceServerTest, AVersionLinkedOutOfTheFolderIsNotServed) {
    fs::create_symlink(Secret(), Folder() / "version.csv");
    Start();
    auto answer = Fetch(0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body.find("secret"), std::string::npos) << "a version made from the sheets instead";
    EXPECT_EQ(server->SheetText(0)->find("secret"), std::string::npos);
}

// A client that sends its request slowly, or only half of it, loses its connection at the
// deadline however often it sends a byte.
TEST_F(BalanceServerTest, AHalfSentRequestIsDroppedAtItsDeadline) {
    options.headerTimeoutSeconds = 0.3;
    Start();
    RawClient idle(server->Port());
    RawClient trickle(server->Port());
    ASSERT_TRUE(idle.Connected());
    ASSERT_TRUE(trickle.Connected());
    // The request line is complete but the blank line that ends the headers never comes.
    idle.Send("GET /spreadsheets/d/doc/export?format=csv&gid=1 HTTP/1.1\r\n");
    const auto started = Clock::now();
    bool trickleClosed = false;
    while (Clock::now() - started < std::chrono::seconds(3) && !trickleClosed) {
        // A byte goes out about every 50 ms, far more often than the 0.3 s limit, so a timeout
        // restarted by each byte would never fire.
        trickle.Send("X");
        trickleClosed = trickle.ClosedWithin(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(trickleClosed);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
    // Its deadline ran alongside the other one, so only a short grace is left to wait.
    EXPECT_TRUE(idle.ClosedWithin(std::chrono::milliseconds(500)));
}

TEST_F(BalanceServerTest, IdleConnectionsDoNotKeepARealRequestOut) {
    options.maxConnections = 8;
    Start();
    std::vector<std::unique_ptr<RawClient>> idle;
    // 200 stalled connections against a limit of 8; the vector keeps their sockets open while the
    // real request is made.
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawClient>(server->Port()));
        idle.back()->Send("GET /spreadsheets/d/doc/exp");
    }
    const auto started = Clock::now();
    auto answer = Fetch(1);
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "key,a\nx,1\n");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tk_test
