#pragma once
// Marker component: scenes use it to find objects by type where a tag would be overloaded.

#include "platform/core/Component.h"

class TagHelper : public platform::Component {};
