#pragma once
// A web server on this machine whose every GET is answered by a test's handler, for the answers
// our balance server never gives: slow ones, redirects.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tk_test {

class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestHttpServer(Handler handler)
        : TestHttpServer(std::make_unique<httplib::Server>(), "http", std::move(handler)) {}
    // An https server is an httplib::SSLServer with its certificate.
    TestHttpServer(std::unique_ptr<httplib::Server> server, std::string scheme, Handler handler)
        : _server(std::move(server)), _scheme(std::move(scheme)) {
        _server->Get(".*", std::move(handler));
        // A kept-alive connection would hold the stop for the keep-alive time-out.
        _server->set_keep_alive_max_count(1);
        _port = _server->bind_to_any_port("127.0.0.1");
        EXPECT_GT(_port, 0) << "no free port on 127.0.0.1";
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // A stop before the accept loop runs would be missed and the join would never end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!_server->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestHttpServer() {
        _server->stop();
        _thread.join();
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string Url() const { return _scheme + "://127.0.0.1:" + std::to_string(_port); }

private:
    std::unique_ptr<httplib::Server> _server;
    std::string _scheme;
    int _port = 0;
    std::thread _thread;
};

}  // namespace tk_test
