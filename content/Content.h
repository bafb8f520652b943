#pragma once
// Registers every scene builder, template and shipped definition of the game. Call once at
// start-up (tests call it before building controls: the input map reads its definition).

namespace content {
void RegisterContent();
}
