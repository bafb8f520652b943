/*
 * Lets a script move the live character, looked up when the command runs; without one it logs an
 * error and fails.
 */
#include "character/ScriptCommands.h"

#include "character/Character.h"
#include "platform/app/Script.h"
#include "platform/core/Log.h"

namespace content {

void RegisterCharacterScriptCommands() {
    platform::ScriptCommands::Register(
        {"warp", 0, 3, [](std::span<const std::string>, std::span<const float> at) {
             Character* character = Character::Instance();
             if (!character) {
                 platform::Log::Error("warp: there is no character in the scene");
                 return false;
             }
             // The 3 in the registration is what entitles this to read three numbers.
             character->Warp({at[0], at[1], at[2]});
             return true;
         }});
}

}  // namespace content
