#pragma once
// The game's one input map, "GameControls": map "Player" with movement, jump/fly, hit, the two
// pointer positions and clicks of the zoom gesture, the mouse wheel, the hoverboard toggle and the
// pad's send-pets button.
// Built against an input system from its definition, content/character/GameControls.json.
// "Jump" and "Fly" share space and the south button on purpose: one press performs both and the
// character decides which applies. The on-screen stick and buttons emit the gamepad paths.

#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <memory>
#include <string>
#include <string_view>

class GameControls {
public:
    using InputAction = platform::input::InputAction;
    using InputActionMap = platform::input::InputActionMap;
    using InputActionAsset = platform::input::InputActionAsset;

    // Light view over the "Player" map, one accessor per action.
    class PlayerActions {
    public:
        explicit PlayerActions(GameControls& wrapper) : m_Wrapper(wrapper) {}

        InputAction& Move() const { return *m_Wrapper.m_Player_Move; }
        InputAction& Jump() const { return *m_Wrapper.m_Player_Jump; }
        InputAction& Fly() const { return *m_Wrapper.m_Player_Fly; }
        InputAction& Look() const { return *m_Wrapper.m_Player_Look; }
        InputAction& Hit() const { return *m_Wrapper.m_Player_Hit; }
        InputAction& Position() const { return *m_Wrapper.m_Player_Position; }
        InputAction& SecondaryPosition() const { return *m_Wrapper.m_Player_SecondaryPosition; }
        InputAction& Click() const { return *m_Wrapper.m_Player_Click; }
        InputAction& SecondaryClick() const { return *m_Wrapper.m_Player_SecondaryClick; }
        InputAction& Scroll() const { return *m_Wrapper.m_Player_Scroll; }
        InputAction& Mouse() const { return *m_Wrapper.m_Player_Mouse; }
        InputAction& HoverBoard() const { return *m_Wrapper.m_Player_HoverBoard; }
        InputAction& SendPets() const { return *m_Wrapper.m_Player_SendPets; }

        InputActionMap& Get() const { return *m_Wrapper.m_Player; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().Enabled(); }

    private:
        GameControls& m_Wrapper;
    };

    // The text resource the game's content registers the definition under.
    static constexpr std::string_view DefinitionPath = "character/GameControls.json";

    // From the registered definition.
    explicit GameControls(platform::input::InputSystem& system);
    // From definition (the input facility's JSON format); where names it in log lines. A map or
    // action the definition lacks is logged and stays unbound, so every accessor stays valid.
    GameControls(platform::input::InputSystem& system, std::string_view definition, std::string_view where);
    GameControls(const GameControls&) = delete;
    GameControls& operator=(const GameControls&) = delete;

    void Enable();
    void Disable();
    // Destroys the asset; the wrapper's actions are unusable afterwards.
    void Dispose();

    // Every action of the asset in definition order.
    InputActionAsset::ActionIterator begin() const;
    InputActionAsset::ActionIterator end() const;

    std::unique_ptr<InputActionAsset> asset;
    PlayerActions Player{*this};

private:
    InputAction* Lookup(std::string_view name);

    struct ActionSlot {
        const char* name;
        InputAction* GameControls::*member;
    };
    // Every accessor's action by name, in definition order.
    static const ActionSlot Actions[];

    std::string _where;

    InputActionMap* m_Player = nullptr;
    InputAction* m_Player_Move = nullptr;
    InputAction* m_Player_Jump = nullptr;
    InputAction* m_Player_Fly = nullptr;
    InputAction* m_Player_Look = nullptr;
    InputAction* m_Player_Hit = nullptr;
    InputAction* m_Player_Position = nullptr;
    InputAction* m_Player_SecondaryPosition = nullptr;
    InputAction* m_Player_Click = nullptr;
    InputAction* m_Player_SecondaryClick = nullptr;
    InputAction* m_Player_Scroll = nullptr;
    InputAction* m_Player_Mouse = nullptr;
    InputAction* m_Player_HoverBoard = nullptr;
    InputAction* m_Player_SendPets = nullptr;
};
