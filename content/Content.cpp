/*
 * Runs the registration steps of the game's content once per process; later calls return at once,
 * so each benchmark or test can call it without asking whether another already did.
 */
#include "Content.h"

#include "EmbeddedTexts.h"
#include "character/CharacterBuilder.h"
#include "character/ScriptCommands.h"
#include "economy/BonusContent.h"
#include "economy/Economy.h"
#include "mining/Drops.h"
#include "pets/Pets.h"
#include "scenes/Scenes.h"
#include "services/Services.h"
#include "skins/Skins.h"
#include "values/CurrencyIcons.h"
#include "world/Zones.h"

namespace content {

void RegisterContent() {
    static bool done = false;
    if (done) return;
    // Set before the steps run, so a nested call would return too. It is a plain flag, so calls
    // belong on one thread.
    done = true;
    // First in line, so the definitions are in place for any later step that reads one.
    RegisterEmbeddedTexts();
    RegisterBootScene();
    RegisterGameScene();
    RegisterCharacterTemplate();
    RegisterCharacterScriptCommands();
    RegisterServicesScriptCommands();
    RegisterCurrencyIcons();
    RegisterDrops();
    RegisterSkinTemplates();
    RegisterPetTemplates();
    RegisterBonusContent();
    RegisterZoneTemplates();
    RegisterEconomyTemplates();
    RegisterEconomyScriptCommands();
}

}  // namespace content
