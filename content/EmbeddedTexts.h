#pragma once
// The JSON definitions under content/, compiled in (see content/CMakeLists.txt).

namespace content {
// Registers each as a text resource under its path below content/.
void RegisterEmbeddedTexts();
}  // namespace content
