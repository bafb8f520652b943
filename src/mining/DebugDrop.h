#pragma once
// A developer's tool: drops currency at the character's feet. Each entry of _drops has a key of
// _keys (control names of the keyboard, "f2"); the key drops the entry's amount, and Spawn drops
// any amount of a currency by name (the script command "drop coins 100").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mining/SplittedCurrency.h"
#include "platform/core/Component.h"

class DropUICanvas;

struct DebugDropDef {
    std::vector<SplittedCurrency> Drops;
    std::vector<std::string> Keys;  // by entry of Drops: a keyboard control name ("f2")
    ::DropUICanvas* DropUICanvas = nullptr;
};

class DebugDrop : public platform::Component {
public:
    explicit DebugDrop(DebugDropDef def = {})
        : _drops(std::move(def.Drops)), _keys(std::move(def.Keys)), _dropUICanvas(def.DropUICanvas) {}

    // Drops `amount` of the entry whose currency is named `currency` (any letter case) at the
    // character, or at this object without one. Returns the number of pieces; -1 when no entry
    // has that currency.
    int Spawn(std::string_view currency, float amount);
    int Spawned() const { return _spawned; }

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    int Spawn(const SplittedCurrency& entry, float amount);

    std::vector<SplittedCurrency> _drops;
    std::vector<std::string> _keys;
    DropUICanvas* _dropUICanvas;

    int _spawned = 0;
};
