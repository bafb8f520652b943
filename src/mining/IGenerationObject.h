#pragma once
// Something a generation zone spawned; the zone listens to learn that it is gone.

#include "platform/core/Event.h"

class IGenerationObject {
public:
    virtual ~IGenerationObject() = default;
    virtual platform::Event<IGenerationObject&>& OnGeneratedDestroy() = 0;
};
