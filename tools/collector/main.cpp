// tunnelkin-collector: the game's analytics collector on this machine.
//
//   tunnelkin-collector --out events.jsonl [--port 8766] [--bind 127.0.0.1] [--key KEY]
//   build/release/tunnelkin --analytics-url http://127.0.0.1:8766 --analytics-key KEY

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <thread>

#include "Collector.h"

namespace {
// The handler may interrupt the main loop at any point, so it only stores to a volatile
// sig_atomic_t, and the loop in main polls that flag.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) {
    stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
    tunnelkin::Collector::Options options;
    std::string out;
    CLI::App cli{"Tunnelkin analytics collector: appends every event it receives to a JSON-lines file"};
    cli.add_option("--out", out, "JSON-lines file the events are appended to")->required();
    cli.add_option("--port", options.port, "Port to listen on (0: a free one, printed)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--bind", options.bindAddress, "Address to listen on");
    cli.add_option("--key", options.apiKey, "Only batches with this api_key are taken");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help also arrives as a ParseError, with code 0, and stays a success; every other parse
        // error becomes 2, which keeps 1 for an address that cannot be bound.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    options.out = out;
    tunnelkin::Collector collector(options);
    if (!collector.Start()) {
        std::fprintf(stderr, "tunnelkin-collector: cannot listen on %s:%d\n", options.bindAddress.c_str(),
                     options.port);
        return 1;
    }
    std::printf("Collecting at %s into %s\n", collector.Url().c_str(), out.c_str());
    // Piped stdout is usually block-buffered, so without the flush a script waiting for the URL
    // would see nothing while the collector runs.
    std::fflush(stdout);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Runs on the main thread, up to about 100 ms after the signal, because stopping a server is
    // not something a signal handler may do.
    collector.Stop();
    return 0;
}
