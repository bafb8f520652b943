// tunnelkin-synth [FOLDER]: writes the game's sounds as WAV files into FOLDER (default:
// assets/sounds). Run it after changing a recipe and commit the files it writes.

#include <filesystem>
#include <iostream>
#include <system_error>

#include "Synth.h"
#include "platform/audio/WavFile.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "Cannot create " << folder.string() << ": " << ec.message() << "\n";
        return 1;
    }
    for (const auto& recipe : synth::GameSounds()) {
        const auto clip = synth::Render(recipe);
        const auto path = folder / (recipe.name + ".wav");
        if (!platform::WriteWavFile(path, clip)) return 1;
        std::cout << path.string() << "  " << clip.Samples.size() << " samples\n";
    }
    return 0;
}
