#include "Content.h"

#include "scenes/Scenes.h"
#include "templates/CharacterTemplate.h"

namespace content {

void RegisterContent() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterBootScene();
    RegisterGameScene();
    RegisterCharacterTemplate();
}

}  // namespace content
