/*
 * Drops currency pieces on demand, by currency name or by key press. Both routes end in the Spawn
 * that takes an entry, which drops a copy at the character and aims the pieces at it, or drops at
 * this node with no target.
 */
#include "mining/DebugDrop.h"

#include <algorithm>
#include <cctype>

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/input/InputSystem.h"
#include "values/CurrencyScriptable.h"

namespace {
bool SameName(std::string_view a, std::string_view b) {
    // The size test has to come first, since this form of std::equal would read past the end of a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

int DebugDrop::Spawn(std::string_view currency, float amount) {
    for (const auto& entry : _drops)
        if (entry.Reference && SameName(entry.Reference->Name, currency)) return Spawn(entry, amount);
    // Tells an unknown currency apart from a drop that made no pieces.
    return -1;
}

// The entry's Reference must be set, as the log line reads its name; both callers check it first.
int DebugDrop::Spawn(const SplittedCurrency& entry, float amount) {
    SplittedCurrency drop = entry;
    drop.Amount = amount;
    // Setup runs on the copy once the new amount is in, so the configured entry keeps its own
    // amount.
    drop.Setup();
    Character* character = Character::Instance();
    platform::SceneNode* target = character ? &character->Node() : nullptr;
    const platform::Vec3 at = target ? target->Position() : Node().Position();
    const int pieces = drop.Drop(at, _dropUICanvas, target);
    ++_spawned;
    platform::Log::Info("Debug drop: {} {} in {} pieces", amount, entry.Reference->Name, pieces);
    return pieces;
}

void DebugDrop::Frame() {
    auto* input = platform::input::InputSystem::Current();
    if (!input) return;
    // Key i drops entry i, and the shorter list sets the limit.
    for (std::size_t i = 0; i < _keys.size() && i < _drops.size(); ++i) {
        // A press, not a held key: a tap that began and ended between two frames drops too.
        const platform::input::InputControl* key = input->Keyboard().Key(_keys[i]);
        if (key && key->WasPressedThisFrame() && _drops[i].Reference) Spawn(_drops[i], _drops[i].Amount);
    }
}

void DebugDrop::Describe(platform::Description& d) const {
    d.Set("drops", static_cast<int>(_drops.size()));
    d.Set("spawned", _spawned);
}
