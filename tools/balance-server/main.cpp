// tunnelkin-balance-server: serves a folder of balance sheets to the game on this machine.
//
//   tunnelkin-balance-server --folder sheets/ [--port 8765] [--doc ID] [--sheet 4=extra.csv]
//   tunnelkin --balance-host http://127.0.0.1:8765 [--balance-doc ID]

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <thread>

#include "BalanceServer.h"

namespace {
// volatile sig_atomic_t is a type a signal handler may write while the main loop reads it. The
// handler only sets the flag, because joining a thread is not allowed inside one.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

// Exit codes: 0 after a normal stop or --help, 1 when the address can't be bound, 2 for a bad
// command line.
int main(int argc, char** argv) {
    tunnelkin::BalanceServer::Options options;
    std::string folder = "assets/resources/Purchases";
    std::vector<std::string> sheets;
    CLI::App cli{"Serves balance sheets (CSV files of a folder) to Tunnelkin"};
    cli.add_option("--folder", folder, "Folder with version.csv (optional) and the sheets")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    cli.add_option("--port", options.port, "Port on 127.0.0.1 (0: any free port)")->capture_default_str();
    cli.add_option("--doc", options.documentId, "Serve only this document id (default: any)");
    cli.add_option("--sheet", sheets,
                   "Extra or changed sheet as NUMBER=FILE (default 1=purchases.csv "
                   "2=stats.csv 3=parameters.csv)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 names the option; a bad command line is exit code 2, as for the game.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    options.folder = folder;
    for (const std::string& s : sheets) {
        // Splits at the first '=', so "4=a=b.csv" names the file "a=b.csv". An empty number or
        // file name is refused.
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == s.size()) {
            std::cerr << "--sheet takes NUMBER=FILE, not '" << s << "'\n";
            return 2;
        }
        try {
            // Assignment replaces a default: "2=other.csv" takes the place of stats.csv. stoll
            // throws for text that is no number or is out of range.
            options.sheets[std::stoll(s.substr(0, eq))] = s.substr(eq + 1);
        } catch (const std::exception&) {
            std::cerr << "--sheet takes NUMBER=FILE, not '" << s << "'\n";
            return 2;
        }
    }

    // Reports a name leading out of the folder at startup instead of as a 404 later. Default names
    // are tested too, since they may be links; a file that doesn't exist yet passes.
    for (const auto& [number, name] : options.sheets) {
        if (!tunnelkin::BalanceServer::ServedPath(options.folder, name)) {
            std::cerr << "--sheet " << number << "=" << name << ": only files inside " << folder
                      << " are served\n";
            return 2;
        }
    }

    tunnelkin::BalanceServer server(options);
    if (!server.Start()) {
        std::cerr << "Cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Printed after Start, because Url() needs the port actually bound. The flush shows the
    // address at once even when output goes to a pipe.
    std::cout << "Serving " << folder << " at " << server.Url() << " (version "
              << server.SheetText(0).value_or("?") << ")\nStart the game with --balance-host " << server.Url()
              << "\n"
              << std::flush;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Reached up to 200 ms after a signal, the interval at which the loop looks at the flag.
    server.Stop();
    return 0;
}
