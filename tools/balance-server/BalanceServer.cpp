#include "BalanceServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

namespace tunnelkin {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

struct BalanceServer::Impl {
    httplib::Server server;
};

BalanceServer::BalanceServer(Options options)
    : _options(std::move(options)), _impl(std::make_unique<Impl>()) {}

BalanceServer::~BalanceServer() {
    Stop();
}

std::optional<std::string> BalanceServer::SheetText(std::int64_t sheet) const {
    if (sheet == 0) {
        if (auto text = ReadFile(_options.folder / "version.csv")) return text;
        // FNV-1a over every data sheet: any edit gives another version.
        std::uint32_t hash = 2166136261u;
        for (const auto& [number, name] : _options.sheets) {
            const std::string text = ReadFile(_options.folder / name).value_or("");
            for (unsigned char c : std::to_string(number) + ":" + text) {
                hash ^= c;
                hash *= 16777619u;
            }
        }
        return std::to_string(hash % 2000000000u + 1);
    }
    auto it = _options.sheets.find(sheet);
    if (it == _options.sheets.end()) return std::nullopt;
    return ReadFile(_options.folder / it->second);
}

std::vector<std::int64_t> BalanceServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::string BalanceServer::Url() const {
    return "http://" + _options.bindAddress + ":" + std::to_string(_port);
}

bool BalanceServer::Start() {
    auto& server = _impl->server;
    server.Get(R"(/spreadsheets/d/([^/]+)/export)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const std::string document = request.matches[1];
                   if (!_options.documentId.empty() && document != _options.documentId) {
                       response.status = 404;
                       response.set_content("unknown document", "text/plain");
                       return;
                   }
                   if (request.get_param_value("format") != "csv") {
                       response.status = 400;
                       response.set_content("only format=csv is served", "text/plain");
                       return;
                   }
                   const std::string gid = request.get_param_value("gid");
                   std::int64_t sheet = -1;
                   const auto [ptr, ec] = std::from_chars(gid.data(), gid.data() + gid.size(), sheet);
                   if (ec != std::errc() || ptr != gid.data() + gid.size()) {
                       response.status = 400;
                       response.set_content("gid must be a sheet number", "text/plain");
                       return;
                   }
                   {
                       std::lock_guard lock(_mutex);
                       _requests.push_back(sheet);
                   }
                   auto text = SheetText(sheet);
                   if (!text) {
                       response.status = 404;
                       response.set_content("no sheet " + gid, "text/plain");
                       return;
                   }
                   response.set_content(*text, "text/csv; charset=utf-8");
               });
    if (_options.port == 0) {
        _port = server.bind_to_any_port(_options.bindAddress.c_str());
        if (_port <= 0) return false;
    } else {
        if (!server.bind_to_port(_options.bindAddress.c_str(), _options.port)) return false;
        _port = _options.port;
    }
    _thread = std::thread([this] { _impl->server.listen_after_bind(); });
    // A stop before the accept loop runs would be missed and the loop would never end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

void BalanceServer::Stop() {
    if (!_thread.joinable()) return;
    _impl->server.stop();
    _thread.join();
}

}  // namespace tunnelkin
