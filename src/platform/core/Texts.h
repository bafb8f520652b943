#pragma once
// Every text a player reads passes through Tr, keyed by its English wording, so that a
// translation can be slotted in here without touching the screens that show the texts. Log lines
// and dump fields are not player-facing and stay as they are.

#include <string>
#include <string_view>

namespace platform {

// The player's wording for `english`; for now the English text itself.
inline std::string Tr(std::string_view english) {
    return std::string(english);
}

}  // namespace platform
