#pragma once

namespace content {
void RegisterBootScene();
void RegisterGameScene();
}  // namespace content
