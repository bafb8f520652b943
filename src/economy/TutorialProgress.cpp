/*
 * Keeps the tutorial's done flag in the settings store and hands out an end event held for the
 * active scene.
 */
#include "economy/TutorialProgress.h"

#include "platform/core/Engine.h"
#include "platform/store/Settings.h"

namespace {
struct TutorialAnnouncement {
    platform::Event<> OnTutorialEnd;
};
}  // namespace

bool TutorialProgress::IsComplete() {
    // A missing key reads as 0, so a new player counts as not complete.
    return platform::Settings::GetInt(CompleteKey, 0) != 0;
}

void TutorialProgress::MarkComplete() {
    platform::Settings::SetInt(CompleteKey, 1);
}

platform::Event<>& TutorialProgress::OnTutorialEnd() {
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<TutorialAnnouncement>(engine.ActiveScene()).OnTutorialEnd;
}
