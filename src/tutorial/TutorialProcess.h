#pragma once
// The new player's first loop, step by step: walk to the guide, gather 1300 gold while the
// guide's pet digs, follow the guide to the eggs and buy a pet, then watch the guide run to the
// upgrade area. Each step shows and hides the hint objects of the tutorial area and reports its
// stage to analytics. Once finished (or skipped) the stored flag "TUTORIAL COMPLETE" keeps later
// launches out of it.
//
// An unfinished launch starts over: the stored pets are replaced by the one weak starter pet.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
class SceneObject;
}  // namespace platform
class Character;
class FloatVariable;
class MineObject;
class PathDraw;
class PetItemData;
class TutorialGid;
class TutorialHelpCanvas;

struct TutorialProcessDef {
    std::shared_ptr<FloatVariable> Coins;  // the gold watched for the goal
    TutorialHelpCanvas* HelpCanvas = nullptr;
    PetItemData* BadPet = nullptr;  // the starter pet
    TutorialGid* Gid = nullptr;
    platform::SceneObject* GidPet = nullptr;
    MineObject* PetMineTarget = nullptr;
    std::vector<platform::SceneNode*> GidEggPath;      // last node: the goal at the eggs
    std::vector<platform::SceneNode*> GidUpgradePath;  // last node: the goal at the upgrade area
    platform::SceneNode* UpgradePointer = nullptr;     // where the path line leads after a skip
    PathDraw* ChatacterPath = nullptr;                 // the path line from the player
    platform::SceneObject* Edges = nullptr;
    platform::SceneObject* EggsWall = nullptr;
    platform::SceneObject* MultyGoldHero = nullptr;
    // Hint objects, shown and hidden by the steps.
    platform::SceneObject* GidGoldPart2 = nullptr;
    platform::SceneObject* GoToGuideExplain = nullptr;
    platform::SceneObject* ClosePanelBlack = nullptr;
    platform::SceneObject* GidPetsBuy = nullptr;
    platform::SceneObject* PetPurchaseWait = nullptr;
    platform::SceneObject* EggPointer = nullptr;
    platform::SceneObject* GidUpgradeRun = nullptr;
    platform::SceneObject* GidUpgradeDesc = nullptr;
    platform::SceneObject* SkipControl = nullptr;  // shown while an unfinished tutorial runs
};

class TutorialProcess : public platform::Component {
public:
    static constexpr float Goal = 1300;        // gold
    static constexpr float GuideDistance = 6;  // metres from the guide that start the digging
    static constexpr float PurchaseDelay = 3;  // seconds from the purchase to the upgrade run
    static constexpr int Skipped = 8;
    static constexpr float UpgradeDescSeconds = 8;  // the upgrade hint at the end stays this long
    static constexpr const char* PurchaseDelayedName = "PetPurchasedDelayed";
    // Where the guide's pet sits when the guide calls it back.
    static inline const platform::Vec3 GidPetHome{-0.02f, -0.54f, -1.29f};

    explicit TutorialProcess(TutorialProcessDef def = {});

    void StartTutorial();
    void SendGidPetToMine();
    void GidPetMineEnd();
    void GidHelped();
    void GidEggsBuy();
    void GidEggPurchased();
    void PetPurchased();
    void PetPurchasedDelayed();
    void GidShowUpgrade();
    // Ends the tutorial at once for good: the guide leaves and the path line shows the upgrade area.
    void SkipTutorial();
    void PetEquipped() {}
    void PetsInventoryClosed() {}

    int Part() const { return _part; }
    platform::SceneNode* PathDestination() const { return _pathDestination; }
    // The hint objects shown now, by name.
    std::vector<std::string> HintsShown() const;

    static void SendEvent(std::string_view stage);

    void Enabled() override;
    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void ShowPath(platform::SceneNode* destination);
    void HidePath();
    void GrantStarterPet();
    std::array<platform::SceneObject*, 8> Hints() const;

    std::shared_ptr<FloatVariable> _coins;
    TutorialHelpCanvas* _helpCanvas;
    Character* _character = nullptr;
    PetItemData* _badPet;
    TutorialGid* _gid;
    platform::SceneObject* _gidPet;
    MineObject* _petMineTarget;
    bool _petMineTargetGone = false;
    std::vector<platform::SceneNode*> _gidEggPath;
    std::vector<platform::SceneNode*> _gidUpgradePath;
    platform::SceneNode* _upgradePointer;
    PathDraw* _chatacterPath;
    platform::SceneNode* _pathDestination = nullptr;
    platform::SceneObject* _edges;
    platform::SceneObject* _eggsWall;
    platform::SceneObject* _multyGoldHero;
    platform::SceneObject* _gidGoldPart2;
    platform::SceneObject* _goToGuideExplain;
    platform::SceneObject* _closePanelBlack;
    platform::SceneObject* _gidPetsBuy;
    platform::SceneObject* _petPurchaseWait;
    platform::SceneObject* _eggPointer;
    platform::SceneObject* _gidUpgradeRun;
    platform::SceneObject* _gidUpgradeDesc;
    platform::SceneObject* _skipControl;
    float _goalMetAt = -1;  // seconds into the scene when the gold goal was met; -1: not yet
    bool _armed = false;    // an unfinished tutorial took over at the first frame
    int _part = 0;
};
