/*
 * Drives the tutorial as a sequence held in _part: 0 waiting, 1 walking to the guide, 2 digging, 3
 * gathering gold, 4 at the eggs, 5 the upgrade run, 6 ended, or Skipped. Frame polls distance and
 * coins to get from 1 to 4, and the events subscribed in Enabled bring the start, an early end of
 * the digging and the steps after 4. StartTutorial, GidPetMineEnd, PetPurchasedDelayed and
 * GidShowUpgrade each act in a single part, so a late or repeated event does nothing there.
 */
#include "tutorial/TutorialProcess.h"

#include <array>
#include <utility>

#include "character/Character.h"
#include "economy/TutorialProgress.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "pets/PetInventorySystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "presentation/PathDraw.h"
#include "services/AnalyticsSender.h"
#include "tutorial/TutorialGid.h"
#include "tutorial/TutorialGidPet.h"
#include "tutorial/TutorialHelpCanvas.h"
#include "values/FloatVariable.h"

using namespace platform;

namespace {
// Accepts null so that a scene may leave out any of the optional objects.
void Show(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

TutorialProcess::TutorialProcess(TutorialProcessDef def)
    : _coins(std::move(def.Coins)),
      _helpCanvas(def.HelpCanvas),
      _badPet(def.BadPet),
      _gid(def.Gid),
      _gidPet(def.GidPet),
      _petMineTarget(def.PetMineTarget),
      _gidEggPath(std::move(def.GidEggPath)),
      _gidUpgradePath(std::move(def.GidUpgradePath)),
      _upgradePointer(def.UpgradePointer),
      _chatacterPath(def.ChatacterPath),
      _edges(def.Edges),
      _eggsWall(def.EggsWall),
      _multyGoldHero(def.MultyGoldHero),
      _gidGoldPart2(def.GidGoldPart2),
      _goToGuideExplain(def.GoToGuideExplain),
      _closePanelBlack(def.ClosePanelBlack),
      _gidPetsBuy(def.GidPetsBuy),
      _petPurchaseWait(def.PetPurchaseWait),
      _eggPointer(def.EggPointer),
      _gidUpgradeRun(def.GidUpgradeRun),
      _gidUpgradeDesc(def.GidUpgradeDesc),
      _skipControl(def.SkipControl) {}

void TutorialProcess::Enabled() {
    if (_helpCanvas) Subscribe(_helpCanvas->OnClosed, this, &TutorialProcess::StartTutorial);
    if (_gid) {
        Subscribe(_gid->OnEggPurchaseEnd, this, &TutorialProcess::GidEggPurchased);
        Subscribe(_gid->OnUpgradeShow, this, &TutorialProcess::GidShowUpgrade);
    }
    Subscribe(PetInventorySystem::OnPetPurchased(), this, &TutorialProcess::PetPurchased);
    Subscribe(PetInventorySystem::Equipped(), this, &TutorialProcess::PetEquipped);
    Subscribe(PetInventorySystem::OnClosed(), this, &TutorialProcess::PetsInventoryClosed);
    if (_petMineTarget) {
        // Recorded whatever the part, so a target broken before the player reaches the guide is
        // still known when part 2 begins.
        Subscribe(_petMineTarget->OnDestroy, [this] { _petMineTargetGone = true; });
        Subscribe(_petMineTarget->OnDestroy, this, &TutorialProcess::GidPetMineEnd);
        Subscribe(_petMineTarget->OnDestroy, this, &TutorialProcess::GidHelped);
        // A target that leaves the scene counts as gone too; the pointer is dropped so that later
        // steps cannot touch it.
        Subscribe(_petMineTarget->OnGone, [this] {
            _petMineTargetGone = true;
            _petMineTarget = nullptr;
        });
    }
}

void TutorialProcess::FirstFrame() {
    // For a returning player _part stays 0, which keeps Frame and PetPurchased idle, and the whole
    // object switches off once the hint has closed.
    if (TutorialProgress::IsComplete()) {
        if (_helpCanvas)
            SubscribeUntilDestroyed(_helpCanvas->OnClosed, [this] { Object().SetActive(false); });
        // The blockers of the area would otherwise stand until the hint has come and gone, and the
        // hints (on the screen, not in the area) for good.
        Show(_eggsWall, false);
        Show(_edges, false);
        for (SceneObject* hint : Hints()) Show(hint, false);
        Show(_skipControl, false);
        return;
    }
    _armed = true;
    // The steps do not begin here: StartTutorial waits for this canvas to raise OnClosed.
    if (_helpCanvas) _helpCanvas->Object().SetActive(true);
    Show(_edges, true);
    if (_gid) _gid->Object().SetActive(true);
    Show(_gidPet, true);
    Show(_skipControl, true);
    if (LocationDependencies* dependencies = LocationDependencies::Get())
        _character = dependencies->GetCharacter();
    if (!_character)
        Log::Warning(
            "TutorialProcess '{}': no character in LocationDependencies; the walk to the guide never ends",
            Object().Path());
    GrantStarterPet();
}

// Runs from FirstFrame while _part is still 0. The reset comes before the check for a configured
// pet, so without one the old pets are cleared all the same.
void TutorialProcess::GrantStarterPet() {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    if (!inventory) {
        Log::Warning("TutorialProcess '{}': no PetInventorySystem; the starter pet is not given",
                     Object().Path());
        return;
    }
    // Read the record first whatever the order of the first-frame hooks, so a later read cannot
    // bring the old pets back beside the starter pet; then forget them in memory and in store.
    inventory->Load();
    inventory->ResetInventory();
    if (Settings::HasKey(PetInventorySystem::SaveKey)) inventory->ClearData();
    if (!_badPet) {
        Log::Warning("TutorialProcess '{}': no starter pet configured", Object().Path());
        return;
    }
    inventory->AddPet(*_badPet);
    inventory->EquipBest();
}

// The checks run in order and can cascade within one frame: a player who reaches the guide with
// 1300 gold goes from part 1 through 2 and 3 to 4 at once. Without a character or a guide the
// sequence stays in part 1.
void TutorialProcess::Frame() {
    if (_part == 1 && _character && _gid &&
        platform::Math::Distance(_gid->Node().Position(), _character->Node().Position()) <= GuideDistance) {
        // Set before the call, because GidPetMineEnd ignores a break of the target in any part but
        // 2.
        _part = 2;
        SendGidPetToMine();
    }
    // Without a coin variable the count reads 0, so the goal is not reached.
    const float coins = _coins ? _coins->Value() : 0;
    if (_part == 2 && (coins >= Goal || _petMineTargetGone)) GidPetMineEnd();
    if (_part == 3 && coins >= Goal) {
        _part = 4;
        GidEggsBuy();
    }
}

void TutorialProcess::StartTutorial() {
    // A returning player's hint raises OnClosed as well; the completion check keeps that from
    // starting the steps.
    if (_part != 0 || TutorialProgress::IsComplete()) return;
    _part = 1;
    SendEvent("1");
    Show(_gidGoldPart2, true);
    Show(_closePanelBlack, false);
    ShowPath(_gid ? &_gid->Node() : nullptr);
}

void TutorialProcess::SendGidPetToMine() {
    SendEvent("2");
    Show(_multyGoldHero, true);
    HidePath();
    Show(_goToGuideExplain, false);
    if (!_gid) return;
    _gid->SetZoneActive(false);
    // If the target is already gone the pet stays, and Frame ends part 2 in the same pass.
    if (_petMineTarget && !_petMineTargetGone) _gid->SendPetToDig(*_petMineTarget);
}

// Reached both from the target's OnDestroy and from Frame, when the gold suffices or the target is
// gone; the part check lets the first of them through.
void TutorialProcess::GidPetMineEnd() {
    if (_part != 2) return;
    _part = 3;
    // The target must go first: while the pet has one, its own Frame keeps pulling it away from
    // the home position set below.
    if (_gid && _gid->Pet()) _gid->Pet()->CleanTarget();
    if (_gidPet && _gid) {
        // Parent before position, since GidPetHome is an offset from the guide.
        _gidPet->Node().SetParent(&_gid->Node(), false);
        _gidPet->Node().SetLocalPosition(GidPetHome);
    }
}

// Reports the broken target in whatever part it happens, separately from the gold goal, which
// GidEggsBuy reports as "3".
void TutorialProcess::GidHelped() {
    SendEvent("3_1");
}

void TutorialProcess::GidEggsBuy() {
    // The gold goal can be met before the target breaks; what is left of it is then taken out of
    // the scene.
    if (_petMineTarget && !_petMineTargetGone) _petMineTarget->Object().SetActive(false);
    SendEvent("3");
    Show(_eggsWall, false);
    Show(_multyGoldHero, false);
    Show(_gidGoldPart2, false);  // the bar is full; the eggs are next
    Show(_gidPetsBuy, true);
    Show(_eggPointer, true);
    _goalMetAt = Time::TimeSinceLevelLoad();
    if (_gid) _gid->SetEggBuy(_gidEggPath);
    // The line leads the player to the node where the guide's own walk ends.
    ShowPath(_gidEggPath.empty() ? nullptr : _gidEggPath.back());
}

// Answers the guide's OnEggPurchaseEnd, not the player's purchase, which arrives through
// PetPurchased.
void TutorialProcess::GidEggPurchased() {
    Show(_gidPetsBuy, false);  // the guide is there: the next hint takes its place
    Show(_petPurchaseWait, true);
    if (_gid) _gid->ShowSecondPet();
}

void TutorialProcess::PetPurchased() {
    // The starter pet's own grant, before the tutorial has begun, is no purchase of the player's.
    if (_part == 0) return;
    SendEvent("4");
    // A bought pet must survive a quit before the upgrade run: an unfinished launch would wipe it.
    if (!TutorialProgress::IsComplete()) TutorialProgress::MarkComplete();
    // Started under a name so that SkipTutorial can cancel it and Describe can report it as
    // pending.
    Invoke(PurchaseDelayedName, PurchaseDelay, [this] { PetPurchasedDelayed(); });
    Show(_eggPointer, false);
    Show(_petPurchaseWait, false);
    Show(_gidPetsBuy, false);
    HidePath();
}

void TutorialProcess::PetPurchasedDelayed() {
    // A skip, or an earlier run that has already moved on to part 5, ends here.
    if (_part != 4) return;
    SendEvent("5");
    _part = 5;
    Show(_edges, false);
    Show(_gidUpgradeRun, true);
    if (_gid) _gid->SetUpgradeRun(_gidUpgradePath);
    Show(_petPurchaseWait, false);
    if (!TutorialProgress::IsComplete()) TutorialProgress::MarkComplete();
}

void TutorialProcess::GidShowUpgrade() {
    if (_part != 5) return;
    _part = 6;
    Show(_gidUpgradeRun, false);
    Show(_skipControl, false);
    Show(_gidUpgradeDesc, true);
    Invoke("HideUpgradeDesc", UpgradeDescSeconds, [this] { Show(_gidUpgradeDesc, false); });
    if (_gid) _gid->LookAtPlayer();
    // Part 6 is set by now, so SkipTutorial returns early and the end is not raised a second time.
    TutorialProgress::OnTutorialEnd().Raise();
}

void TutorialProcess::SkipTutorial() {
    // Once ended, its listeners have heard the end already.
    if (_part == Skipped || _part == 6) return;
    // Skipped matches none of the parts that Frame or the delayed steps test for, so nothing
    // resumes after this.
    _part = Skipped;
    CancelInvoke(PurchaseDelayedName);
    Show(_edges, false);
    if (_gid) _gid->Object().SetActive(false);
    Show(_gidUpgradeRun, false);
    Show(_gidUpgradeDesc, false);
    // Nothing else would ever take these away.
    Show(_eggsWall, false);
    for (SceneObject* hint : Hints()) Show(hint, false);
    Show(_multyGoldHero, false);
    Show(_skipControl, false);
    ShowPath(_upgradePointer);
    // Stored before the event is raised, so listeners that ask IsComplete get true.
    TutorialProgress::MarkComplete();
    TutorialProgress::OnTutorialEnd().Raise();
}

// A null destination still turns the line on but sets no new goal for it.
void TutorialProcess::ShowPath(SceneNode* destination) {
    if (!_chatacterPath) return;
    _chatacterPath->Object().SetActive(true);
    _pathDestination = destination;
    if (destination) _chatacterPath->SetDestination(*destination);
}

void TutorialProcess::HidePath() {
    if (_chatacterPath) _chatacterPath->Object().SetActive(false);
    _pathDestination = nullptr;
}

// Stage names are not part numbers: entering part 4 reports "3", the purchase "4" and entering
// part 5 "5".
void TutorialProcess::SendEvent(std::string_view stage) {
    if (!AnalyticsSender::Instance()) {
        Log::Info("Tutorial stage {} (no analytics in the scene)", stage);
        return;
    }
    AnalyticsSender::SendEvent(AnalyticsEventType::Tutorial, "stage", stage);
}

// The one list behind the sweeps in FirstFrame and SkipTutorial and behind HintsShown. A new hint
// has to be added here, with the array size raised, or it stays up after a skip. Entries may be
// null.
std::array<SceneObject*, 8> TutorialProcess::Hints() const {
    return {_gidGoldPart2,    _goToGuideExplain, _closePanelBlack, _gidPetsBuy,
            _petPurchaseWait, _eggPointer,       _gidUpgradeRun,   _gidUpgradeDesc};
}

std::vector<std::string> TutorialProcess::HintsShown() const {
    std::vector<std::string> shown;
    for (SceneObject* hint : Hints())
        if (hint && hint->ActiveInHierarchy()) shown.push_back(hint->Name());
    return shown;
}

void TutorialProcess::Describe(Description& d) const {
    d.Set("_part", _part);
    d.Set("armed", _armed);
    d.Set("complete", TutorialProgress::IsComplete());
    std::string hints;
    // The comma goes in front of every name but the first, giving "A,B" with no trailing
    // separator.
    for (const std::string& name : HintsShown()) hints += (hints.empty() ? "" : ",") + name;
    d.Set("hintsShown", hints);
    d.Set("pathShown", _chatacterPath && _chatacterPath->Object().ActiveInHierarchy());
    d.Set("pathDestination", _pathDestination ? _pathDestination->Object().Path() : std::string());
    d.Set("eggsWall", _eggsWall && _eggsWall->ActiveInHierarchy());
    d.Set("edges", _edges && _edges->ActiveInHierarchy());
    d.Set("petMineTargetGone", _petMineTargetGone);
    d.Set("upgradeRunPending", IsInvoking(PurchaseDelayedName));
    d.Set("goalMetAt", _goalMetAt);
}
