#include "values/Balance.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "values/DataUpdater.h"

namespace content {

DataUpdater& BuildDataUpdater(platform::Scene& scene) {
    platform::SceneBatch batch(scene);
    auto& updater = scene.CreateObject("DataUpdater").AddComponent<DataUpdater>();
    // The designers' local server takes any document id; a real spreadsheet host takes this one.
    updater.TableId = "tunnelkin-balance";
    updater.PurchasesSheet = {"purchases", 1};
    updater.StatsSheet = {"stats", 2};
    updater.ParametersSheet = {"parameters", 3};
    return updater;
}

}  // namespace content
