#pragma once
// The ads and analytics façades with the house adverts and their full-screen card, on one object
// that survives scene loads (a later scene's copy removes itself), and their script commands:
//   ad rewarded|interstitial        ask for an advert as a seller does (shown when one is ready)
//   ad complete|close|fail          end the advert on screen as the provider would
//   analytics EVENT KEY VALUE       send an event as the game does (EVENT: Buy, Tutorial, ...)

namespace platform {
class Scene;
}

namespace content {
void BuildServices(platform::Scene& scene);
void RegisterServicesScriptCommands();
}  // namespace content
