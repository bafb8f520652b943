#pragma once
// The game's one input map, "GameControls": map "Player" with movement, jump/fly, hit, the two
// pointer positions and clicks of the zoom gesture, and the mouse wheel. Built from the
// definition embedded in GameControls.cpp against an input system.

#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <memory>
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

        InputActionMap& Get() const { return *m_Wrapper.m_Player; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().Enabled(); }

    private:
        GameControls& m_Wrapper;
    };

    explicit GameControls(platform::input::InputSystem& system);
    GameControls(const GameControls&) = delete;
    GameControls& operator=(const GameControls&) = delete;

    // The embedded definition, in the input facility's JSON format.
    static std::string_view Definition();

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
};
