#include "Content.h"

#include "scenes/Scenes.h"

namespace content {

void RegisterContent() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterBootScene();
    RegisterGameScene();
}

}  // namespace content
