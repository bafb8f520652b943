#pragma once
// The tunnelkin executable's entry: command line, start-up scene, the headless runner and the
// windowed loop.
//
//   tunnelkin [--headless] [--scene NAME] [--data-dir DIR] [--seed N] [--script FILE]
//             [--frames N | --seconds S] [--dump FILE] [--width W --height H] [--screenshot FILE]
//             [--balance-host URL] [--balance-doc ID] [--lang en|ru] [--no-ads]
//             [--analytics-url URL] [--analytics-key KEY]

namespace platform {

// Content must have registered its scenes and templates before this runs.
int RunApp(int argc, char** argv);

}  // namespace platform
