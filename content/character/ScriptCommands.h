#pragma once

namespace content {
// The QA script commands that act on the character ("warp X Y Z").
void RegisterCharacterScriptCommands();
}  // namespace content
