#pragma once
// Registers every scene builder and template of the game. Call once at start-up.

namespace content {
void RegisterContent();
}
