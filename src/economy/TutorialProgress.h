#pragma once
// The new player's tutorial as the game below it sees it. The tutorial itself sits above every
// module and nothing may include it, yet the location's paywalls and the timer gift wait for its
// end: they read the stored flag and listen to OnTutorialEnd here, and the tutorial raises it.
// The event is kept for the active scene, so a listener that subscribes before the tutorial
// exists still hears it and a reloaded scene starts with no listeners left over.

#include <string_view>

#include "platform/core/Event.h"

class TutorialProgress {
public:
    // Written once, as 1, when the sequence is done or skipped.
    static constexpr std::string_view CompleteKey = "TUTORIAL COMPLETE";

    static bool IsComplete();
    static void MarkComplete();

    static platform::Event<>& OnTutorialEnd();
};
