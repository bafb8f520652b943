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
// Checks a value of the state as the dump shows it now: `path` an object's path, `field`
// "Component.field[.key|index...]" or an entry of the object itself ("position.1", "screen.0",
// "active"), `op` one of == != < <= > >=, `expected` a number, true/false or text (text compares
// with == and != only). Empty when it holds; otherwise what was seen, for the log. A path that
// names no object, or several, does not hold.
std::optional<std::string> CheckState(Engine& engine, const ScreenProjector& projector,
                                      const std::string& path, const std::string& field,
                                      const std::string& op, const std::string& expected);
// Where a script touches an object: the centre of its UI rectangle, else its projected position.
// Empty, with the reason in `failure`, when no single object is at path or it is not on the screen.
std::optional<Vec2> ScreenPointOf(Engine& engine, const ScreenProjector& projector, const std::string& path,
                                  std::string& failure);

bool WriteStateDump(Engine& engine, const std::filesystem::path& file, const ScreenProjector& projector = {});

}  // namespace platform
