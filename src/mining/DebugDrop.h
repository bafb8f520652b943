#pragma once
// A developer's tool: drops currency at the character's feet. Each entry of _drops has a key of
// _keys (control names of the keyboard, "f2"); the key drops the entry's amount, and Spawn drops
// any amount of a currency by name (the script command "drop coins 100").

#include <string>
#include <string_view>
#include <vector>

#include "mining/SplittedCurrency.h"
#include "platform/core/Component.h"

class DropUICanvas;

class DebugDrop : public platform::Component {
public:
    // Drops `amount` of the entry whose currency is named `currency` (any letter case) at the
    // character, or at this object without one. Returns the number of pieces; -1 when no entry
    // has that currency.
    int Spawn(std::string_view currency, float amount);
    int Spawned() const { return _spawned; }

    void Frame() override;
    void Describe(platform::Description& d) const override;

    // ---- scene configuration ----
    std::vector<SplittedCurrency> _drops;
    std::vector<std::string> _keys;
    DropUICanvas* _dropUICanvas = nullptr;

private:
    int Spawn(const SplittedCurrency& entry, float amount);

    std::vector<bool> _down;
    int _spawned = 0;
};
