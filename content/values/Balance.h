#pragma once
// The balance-table loader, in every scene that can start the game; the first one survives scene
// loads and later copies remove themselves.

namespace platform {
class Scene;
}
class DataUpdater;

namespace content {
DataUpdater& BuildDataUpdater(platform::Scene& scene);
}
