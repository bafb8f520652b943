#include "Content.h"

#include "EmbeddedTexts.h"
#include "character/CharacterBuilder.h"
#include "character/ScriptCommands.h"
#include "economy/Economy.h"
#include "mining/Drops.h"
#include "pets/Pets.h"
#include "scenes/Scenes.h"
#include "values/CurrencyIcons.h"
#include "skins/Skins.h"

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
    RegisterEconomyTemplates();
    RegisterEconomyScriptCommands();
}

}  // namespace content
