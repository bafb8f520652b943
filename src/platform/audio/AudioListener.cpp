/*
 * Keeps the AudioSystem's listener list in step with this component: enabling appends it and
 * disabling removes it, which hands hearing back to the listener enabled before it.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneNode.h"

namespace platform {

void AudioListener::Enabled() {
    if (auto* audio = AudioSystem::Current()) audio->AddListener(*this);
}

void AudioListener::Disabled() {
    if (auto* audio = AudioSystem::Current()) audio->RemoveListener(*this);
}

void AudioListener::Describe(Description& d) const {
    auto* audio = AudioSystem::Current();
    d.Set("heard", audio && audio->Listener() == this);
    d.Set("position", Node().Position());
}

}  // namespace platform
