#include "Content.h"

#include "EmbeddedTexts.h"
#include "character/CharacterBuilder.h"
#include "character/ScriptCommands.h"
#include "mining/Drops.h"
#include "pets/Pets.h"
#include "scenes/Scenes.h"
#include "skins/Skins.h"
#include "values/CurrencyIcons.h"
#include "world/Zones.h"

namespace content {

void RegisterContent() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEmbeddedTexts();
    RegisterBootScene();
    RegisterGameScene();
    RegisterCharacterTemplate();
    RegisterCharacterScriptCommands();
    RegisterCurrencyIcons();
    RegisterDrops();
    RegisterSkinTemplates();
    RegisterPetTemplates();
    RegisterZoneTemplates();
}

}  // namespace content
