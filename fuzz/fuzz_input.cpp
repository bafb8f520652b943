// Input definitions: any JSON text loads what it can (logging the rest) and the actions then run
// through a few frames of input.
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    platform::input::InputSystem system;
    auto asset = platform::input::InputActionAsset::FromJson(
        system, std::string_view(reinterpret_cast<const char*>(data), size));
    asset->Enable();
    const char* controls[] = {"<Keyboard>/w", "<Keyboard>/space", "<Mouse>/leftButton",
                              "<Gamepad>/buttonSouth"};
    double time = 0;
    for (int frame = 0; frame < 6; ++frame) {
        for (const char* path : controls) system.SetControl(path, frame % 2 ? 1.f : 0.f);
        system.SetControl("<Gamepad>/leftStick", platform::Vec2(frame % 3 - 1.f, 0.5f));
        system.Update(time += 0.05 * frame);
    }
    for (auto& action : *asset) (void)action.Name();
    asset->Disable();
    return 0;
}
