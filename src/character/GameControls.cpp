/*
 * Builds the input asset from a JSON definition and resolves each action of the "Player" map once
 * into a member pointer, which the accessors then dereference. The Actions table drives both the
 * lookup in the constructor and the clearing in Dispose, so the two cover the same members. A
 * missing map or action is logged and replaced by an added one, which keeps the pointers usable
 * until Dispose.
 */
#include "character/GameControls.h"

#include "platform/core/Log.h"
#include "platform/core/Resources.h"

#include <cassert>
#include <string>

// A new action needs a row here besides its member and accessor: without the row the member stays
// null and the accessor dereferences it.
const GameControls::ActionSlot GameControls::Actions[] = {
    {"Move", &GameControls::m_Player_Move},
    {"Jump", &GameControls::m_Player_Jump},
    {"Fly", &GameControls::m_Player_Fly},
    {"Look", &GameControls::m_Player_Look},
    {"Hit", &GameControls::m_Player_Hit},
    {"Position", &GameControls::m_Player_Position},
    {"SecondaryPosition", &GameControls::m_Player_SecondaryPosition},
    {"Click", &GameControls::m_Player_Click},
    {"SecondaryClick", &GameControls::m_Player_SecondaryClick},
    {"Scroll", &GameControls::m_Player_Scroll},
    {"Mouse", &GameControls::m_Player_Mouse},
    {"HoverBoard", &GameControls::m_Player_HoverBoard},
    {"SendPets", &GameControls::m_Player_SendPets},
};

namespace {
std::string LoadDefinition() {
    if (auto text = platform::TextResources::Load(GameControls::DefinitionPath)) return std::move(*text);
    // Stops a build with asserts enabled; with NDEBUG the error is logged instead and an empty
    // definition is returned.
    assert(false &&
           "The input definition is registered with the game's content: call content::RegisterContent() "
           "before the first control component is created");
    platform::Log::Error("GameControls: no text resource \"{}\"; every control is unbound",
                         GameControls::DefinitionPath);
    return {};
}
}  // namespace

GameControls::GameControls(platform::input::InputSystem& system)
    : GameControls(system, LoadDefinition(), DefinitionPath) {}

GameControls::GameControls(platform::input::InputSystem& system, std::string_view definition,
                           std::string_view where)
    : asset(InputActionAsset::FromJson(system, definition)), _where(where) {
    m_Player = asset->FindActionMap("Player");
    if (!m_Player) {
        platform::Log::Error("GameControls: {} has no map \"Player\"; every control is unbound", _where);
        m_Player = asset->AddMap("Player");
    }
    // Runs after m_Player is settled, because Lookup goes through it without a null check.
    for (const auto& [name, member] : Actions) this->*member = Lookup(name);
}

GameControls::InputAction* GameControls::Lookup(std::string_view name) {
    InputAction* action = m_Player->TryFindAction(name);
    if (action) return action;
    platform::Log::Error("GameControls: {} has no action \"{}\" in map \"Player\"; it stays unbound", _where,
                         name);
    // An unbound stand-in keeps every accessor valid.
    return m_Player->AddAction(std::string(name), platform::input::InputActionType::Button,
                               platform::input::ControlType::Button, false);
}

void GameControls::Enable() {
    if (asset) asset->Enable();
}

void GameControls::Disable() {
    if (asset) asset->Disable();
}

void GameControls::Dispose() {
    // The map and actions belong to the asset, so the pointers to them are cleared along with it;
    // a repeated call finds everything null already.
    m_Player = nullptr;
    for (const auto& [name, member] : Actions) this->*member = nullptr;
    asset.reset();
}

GameControls::InputActionAsset::ActionIterator GameControls::begin() const {
    return asset ? asset->begin() : InputActionAsset::ActionIterator();
}

GameControls::InputActionAsset::ActionIterator GameControls::end() const {
    return asset ? asset->end() : InputActionAsset::ActionIterator();
}
