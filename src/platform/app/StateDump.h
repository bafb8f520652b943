#pragma once
// The JSON state written by `dump` and `--dump`:
// {"frame", "time", "scene", "objects": [{"path", "active", "layer", "tag", "position",
//  "rotation", "components": {TypeName: {...}}}], "settings": {key: {"int"|"float"|"string": v}},
//  "unsavedSettings": [key, ...]}

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Engine.h"

namespace platform {

// Optional screen position of a world point (pixels, origin bottom left), when it is in front of
// the main camera. The renderer provides it; without one no "screen" entries are written.
using ScreenProjector = std::function<std::optional<Vec2>(const Vec3&)>;

std::string DumpState(Engine& engine, const ScreenProjector& projector = {});
// Whole or not at all: a failed write (a full disk) logs an error and leaves any earlier file as it was.
bool WriteStateDump(Engine& engine, const std::filesystem::path& file, const ScreenProjector& projector = {});

}  // namespace platform
