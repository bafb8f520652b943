/*
 * Builds the world a tutorial test plays in and wires its parts into a TutorialProcess. World()
 * comes first and fills the pointers, which are null until then; Process() puts them into the
 * definition and creates the process; Started() does that and goes on through one frame and the
 * closing of the help overlay. Between these steps a test can change coins, pets or positions. The
 * recording log is shared with the analytics sender, which is how Stages() sees what was reported.
 */
#pragma once
// The tutorial in a small world: ground, the miner, the pet inventory with a starter kind and a
// strong kind, analytics into a recording log, the game's guide, its pet's vein and hint objects.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/TutorialProgress.h"
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "pets/PetFixture.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PathDraw.h"
#include "services/AnalyticsSender.h"
#include "services/ServicesFixture.h"
#include "tutorial/Guide.h"
#include "tutorial/TutorialGid.h"
#include "tutorial/TutorialHelpCanvas.h"
#include "tutorial/TutorialProcess.h"
#include "values/FloatVariable.h"

namespace tutorial_test {

class TutorialFixture : public pets_test::PetFixture {
protected:
    // The vein and both goals are placed around this point: the egg goal 5 m away along X, the
    // upgrade goal 10 m along Z, the vein about 3.6 m off (2 along X, 3 along Z).
    static inline const platform::Vec3 GuideGround{20, 0, 0};

    // Everything but the process, which each test makes once it has set the store up.
    void World() {
        // The miner has to exist before the guide, which receives him as its player.
        miner = &MiningWorld();
        inventory = &Inventory({{"starter", 1}, {"strong", 9}});
        auto& analytics = Scene().CreateObject("Analytics");
        analytics.AddComponent<AnalyticsSender>(
            AnalyticsSenderDef{log, std::make_shared<servicestest::RecordingCollector>()});
        guide.emplace(content::BuildGuide(Scene(), {.Ground = GuideGround, .Player = miner}));
        // A kinematic body is not moved by gravity or contacts, so the guide keeps its place.
        guide->Object.GetComponent<platform::Rigidbody>()->SetKinematic(true);
        vein = &content::BuildDiggable(Scene(), *content::FindDigableKind("stone"), {22, 0, 3}, 0);
        auto& helpObject = Scene().CreateObject("Help");
        helpObject.AddComponent<platform::CanvasGroup>();
        help = &helpObject.AddComponent<TutorialHelpCanvas>();
        auto& line = Scene().CreateObject("Path");
        auto& end = Scene().CreateObject("End", &line);
        path = &line.AddComponent<PathDraw>(PathDrawDef{.Destination = &end.Node()});
        eggGoal = &Scene().CreateObject("EggGoal").Node();
        eggGoal->SetPosition({25, 1, 0});
        upgradeGoal = &Scene().CreateObject("UpgradeGoal").Node();
        upgradeGoal->SetPosition({20, 1, 10});
        // These names are the keys Process() looks up, so both lists must change together. A key
        // missing here would not fail there: the map's operator[] would add it with a null
        // pointer.
        for (const char* name :
             {"Edges", "EggsWall", "MultyGoldHero", "GidGoldPart2", "GoToGuideExplain", "ClosePanelBlack",
              "GidPetsBuy", "PetPurchaseWait", "EggPointer", "GidUpgradeRun", "GidUpgradeDesc", "Skip"})
            objects[name] = &Scene().CreateObject(name);
    }

    // Needs World() to have run, since it dereferences the inventory and the guide. Each call
    // creates another process, and the member then points to the newest.
    TutorialProcess& Process() {
        TutorialProcessDef def;
        def.Coins = coins;
        def.HelpCanvas = help;
        def.BadPet = inventory->GetPet("starter");
        def.Gid = &guide->Gid;
        def.GidPet = &guide->PetObject;
        def.PetMineTarget = vein;
        // Both paths consist of their goal alone, so the goal is also the first waypoint.
        def.GidEggPath = {eggGoal};
        def.GidUpgradePath = {upgradeGoal};
        def.UpgradePointer = upgradeGoal;
        def.ChatacterPath = path;
        def.Edges = objects["Edges"];
        def.EggsWall = objects["EggsWall"];
        def.MultyGoldHero = objects["MultyGoldHero"];
        def.GidGoldPart2 = objects["GidGoldPart2"];
        def.GoToGuideExplain = objects["GoToGuideExplain"];
        def.ClosePanelBlack = objects["ClosePanelBlack"];
        def.GidPetsBuy = objects["GidPetsBuy"];
        def.PetPurchaseWait = objects["PetPurchaseWait"];
        def.EggPointer = objects["EggPointer"];
        def.GidUpgradeRun = objects["GidUpgradeRun"];
        def.GidUpgradeDesc = objects["GidUpgradeDesc"];
        def.SkipControl = objects["Skip"];
        process = &Scene().CreateObject("Tutorial").AddComponent<TutorialProcess>(std::move(def));
        return *process;
    }

    // Armed at the first frame, then started as the closing of the help overlay starts it.
    void Started() {
        Process();
        Frame();
        help->OnClosed.Raise();
    }

    // The miner held still, so a distance to the guide stays what the test set.
    void HoldMinerAt(platform::Vec3 p) {
        // Kinematic first, so that gravity does not pull him away from the given point.
        miner->Body()->SetKinematic(true);
        miner->Node().SetPosition(p);
    }

    // The stage values of the "Tutorial" events in the order they were logged; an event without a
    // stage adds nothing. A stage that is not a string makes std::get throw.
    std::vector<std::string> Stages() const {
        std::vector<std::string> out;
        for (const auto& e : log->Events)
            if (e.Name == "Tutorial")
                for (const auto& [key, value] : e.Params)
                    if (key == "stage") out.push_back(std::get<std::string>(value));
        return out;
    }

    Character* miner = nullptr;
    PetInventorySystem* inventory = nullptr;
    // Created with the fixture, so Stages() works, and returns nothing, even before World().
    std::shared_ptr<servicestest::RecordingLog> log = std::make_shared<servicestest::RecordingLog>();
    std::optional<content::GuideParts> guide;
    MineObject* vein = nullptr;
    TutorialHelpCanvas* help = nullptr;
    PathDraw* path = nullptr;
    platform::SceneNode* eggGoal = nullptr;
    platform::SceneNode* upgradeGoal = nullptr;
    std::map<std::string, platform::SceneObject*> objects;
    // Shared with the process through its definition, so a test sets the player's money here.
    std::shared_ptr<FloatVariable> coins = std::make_shared<FloatVariable>(0);
    TutorialProcess* process = nullptr;
};

}  // namespace tutorial_test
