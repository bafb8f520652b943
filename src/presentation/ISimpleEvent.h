#pragma once
// Anything that announces one kind of moment (a portal's jump), for effects that mark it, such as
// a bloom flash. The owner raises OnExecute; listeners subscribe while they are enabled.

#include "platform/core/Event.h"

class ISimpleEvent {
public:
    virtual ~ISimpleEvent() = default;
    virtual platform::Event<>& OnExecute() = 0;
};
