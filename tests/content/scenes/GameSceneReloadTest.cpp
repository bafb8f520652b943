// A death reloads the game scene. Whatever a component hung on an announcement that outlives
// its scene (a static event, an event of a run-long value asset) must go with the component:
// the tables below list the façades and the announcements, and a new one is one more row.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Content.h"
#include "character/Character.h"
#include "character/Controls.h"
#include "character/InputLockObject.h"
#include "character/ZoomControls.h"
#include "economy/BonusController.h"
#include "economy/IPetGifts.h"
#include "economy/ISkinCatalogue.h"
#include "economy/PurchaseController.h"
#include "economy/TutorialProgress.h"
#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/LocationDependencies.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetSystemSettings.h"
#include "pets/PlayerPet.h"
#include "platform/app/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"
#include "services/AdsInit.h"
#include "services/AnalyticsSender.h"
#include "skins/SkinsMetaData.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"
#include "values/DataUpdater.h"
#include "values/FloatVariable.h"
#include "values/StatBonusFloat.h"
#include "values/Stats.h"
#include "values/WalletUI.h"

namespace tk_test {
namespace {

struct Facade {
    const char* name;
    std::function<platform::Component*()> instance;
};

struct Announcement {
    std::string name;
    std::function<platform::EventBase*()> event;
    std::function<std::size_t()> count;
    std::function<void()> raise;
};

// Row names built from parts live as long as the table.
std::string Name(const char* a, const char* b) {
    return std::string(a) + b;
}

template <class E>
Announcement Of(std::string name, std::function<E&()> event, std::function<void(E&)> raise) {
    return {std::move(name), [event] { return static_cast<platform::EventBase*>(&event()); },
            [event] { return event().Count(); }, [event, raise] { raise(event()); }};
}

std::vector<Facade> Facades() {
    return {
        {"Character", [] { return Character::Instance(); }},
        {"ZoomControls", [] { return ZoomControls::Instance(); }},
        {"InputLockObject", [] { return InputLockObject::Instance(); }},
        {"DropPool", [] { return DropPool::Instance(); }},
        {"LocationDependencies", [] { return LocationDependencies::Get(); }},
        {"PetInventorySystem", [] { return PetInventorySystem::Instance(); }},
        {"PetSystemSettings", [] { return PetSystemSettings::instance(); }},
        {"SkinsMetaData", [] { return SkinsMetaData::Instance(); }},
        {"PurchaseController", [] { return PurchaseController::Instance(); }},
        {"WalletUI", [] { return WalletUI::Instance(); }},
        {"PlayerPet::MainCharactersPet", [] { return PlayerPet::MainCharactersPet(); }},
        {"BonusController", [] { return BonusController::Instance(); }},
        {"DataUpdater", [] { return DataUpdater::Instance(); }},
        {"AdsInit", [] { return AdsInit::Instance(); }},
        {"AnalyticsSender", [] { return AnalyticsSender::Instance(); }},
        {"IPetGifts", [] { return dynamic_cast<platform::Component*>(platform::Published<IPetGifts>()); }},
        {"ISkinCatalogue",
         [] { return dynamic_cast<platform::Component*>(platform::Published<ISkinCatalogue>()); }},
    };
}

std::vector<Announcement> Announcements() {
    using Plain = platform::Event<>;
    using Input = platform::Event<const platform::input::InputAction::CallbackContext&>;
    auto raisePlain = [](Plain& e) { e.Raise(); };
    std::vector<Announcement> out{
        Of<Plain>(
            "DataUpdater::OnSynced", []() -> Plain& { return DataUpdater::OnSynced(); }, raisePlain),
        Of<Plain>(
            "DropToUI::OnDropApplied", []() -> Plain& { return DropToUI::OnDropApplied(); }, raisePlain),
        Of<Plain>(
            "ZoomControls::OnZoomStart", []() -> Plain& { return ZoomControls::OnZoomStart(); }, raisePlain),
        Of<Plain>(
            "ZoomControls::OnZoomEnd", []() -> Plain& { return ZoomControls::OnZoomEnd(); }, raisePlain),
        Of<Plain>(
            "PetInventorySystem::OnPetPurchased",
            []() -> Plain& { return PetInventorySystem::OnPetPurchased(); }, raisePlain),
        Of<Plain>(
            "PetInventorySystem::Equipped", []() -> Plain& { return PetInventorySystem::Equipped(); },
            raisePlain),
        Of<Plain>(
            "PetInventorySystem::OnClosed", []() -> Plain& { return PetInventorySystem::OnClosed(); },
            raisePlain),
        Of<Plain>(
            "Stat::OnStatsDataUpdated", []() -> Plain& { return Stat::OnStatsDataUpdated(); }, raisePlain),
        Of<Plain>(
            "Character::OnDig", []() -> Plain& { return Character::Instance()->OnDig; }, raisePlain),
        Of<Plain>(
            "Character::OnHit", []() -> Plain& { return Character::Instance()->OnHit; }, raisePlain),
        Of<Plain>(
            "Character::OnHitIdle", []() -> Plain& { return Character::Instance()->OnHitIdle; }, raisePlain),
    };
    // The shared input map's callbacks: the character and the controls hang on these.
    auto action = [](auto pick) {
        return [pick]() -> Input& { return pick(Controls::GameControls().Player).Performed; };
    };
    auto noRaise = [](Input&) {};  // a context of a real press is the input system's to make
    out.push_back(Of<Input>("Jump.Performed", action([](auto& p) -> auto& { return p.Jump(); }), noRaise));
    out.push_back(Of<Input>("Hit.Performed", action([](auto& p) -> auto& { return p.Hit(); }), noRaise));
    out.push_back(Of<Input>("Fly.Performed", action([](auto& p) -> auto& { return p.Fly(); }), noRaise));
    out.push_back(
        Of<Input>("HoverBoard.Performed", action([](auto& p) -> auto& { return p.HoverBoard(); }), noRaise));
    // The stats live for the run; the controller and the badges of each scene hang on them.
    using BonusEvent = platform::Event<IStatBonus&>;
    auto raisePower = [](BonusEvent& e) { e.Raise(*content::Stats().power); };
    out.push_back(Of<BonusEvent>(
        "power.OnBonusActivation",
        []() -> BonusEvent& { return content::Stats().power->OnBonusActivation(); }, raisePower));
    out.push_back(Of<BonusEvent>(
        "power.OnBonusEnd", []() -> BonusEvent& { return content::Stats().power->OnBonusEnd(); },
        raisePower));
    out.push_back(Of<Input>("Click.Performed", action([](auto& p) -> auto& { return p.Click(); }), noRaise));
    // A bonus that starts and ends: the controller makes a badge, the badge goes.
    using StatMember = std::shared_ptr<StatBonusFloat> content::GameStats::*;
    const std::pair<const char*, StatMember> stats[] = {{"speed", &content::GameStats::speed},
                                                        {"luck", &content::GameStats::luck}};
    for (const auto& [statName, stat] : stats) {
        auto pick = [stat]() -> StatBonusFloat& { return *(content::Stats().*stat); };
        out.push_back(Of<BonusEvent>(
            Name(statName, ".OnBonusActivation"),
            [pick]() -> BonusEvent& { return pick().OnBonusActivation(); },
            [pick](BonusEvent& e) { e.Raise(pick()); }));
        out.push_back(Of<platform::Event<int>>(
            Name(statName, ".OnTimerTick"),
            [pick]() -> platform::Event<int>& { return pick().OnTimerTick(); },
            [](platform::Event<int>& e) { e.Raise(3); }));
        out.push_back(Of<BonusEvent>(
            Name(statName, ".OnBonusEnd"), [pick]() -> BonusEvent& { return pick().OnBonusEnd(); },
            [pick](BonusEvent& e) { e.Raise(pick()); }));
    }
    out.push_back(Of<Plain>(
        "TutorialProgress::OnTutorialEnd", []() -> Plain& { return TutorialProgress::OnTutorialEnd(); },
        raisePlain));
    out.push_back(Of<Plain>(
        "WalletUI::OnDropApplied", []() -> Plain& { return WalletUI::OnDropApplied(); }, raisePlain));
    out.push_back(Of<Plain>(
        "Localization::OnLanguageChanged",
        []() -> Plain& { return platform::Localization::OnLanguageChanged(); }, raisePlain));
    out.push_back(Of<Plain>(
        "AdsInit::OnInterStart", []() -> Plain& { return AdsInit::OnInterStart(); }, raisePlain));
    // Value assets live for the run; each is raised with the value it holds, so nothing changes.
    using FloatEvent = platform::Event<float>;
    auto currency = [](std::shared_ptr<CurrencyScriptable>(content::GameCurrencies::*which)) {
        return [which]() -> FloatVariable& { return *(content::Currencies().*which)->Amount; };
    };
    auto effect = [](std::shared_ptr<FloatVariable>(content::StatEffects::*which)) {
        return [which]() -> FloatVariable& { return *(content::Effects().*which); };
    };
    const std::pair<const char*, std::function<FloatVariable&()>> values[] = {
        {"coins.OnValueChanged", currency(&content::GameCurrencies::coins)},
        {"diamonds.OnValueChanged", currency(&content::GameCurrencies::diamonds)},
        {"power effect.OnValueChanged", effect(&content::StatEffects::power)},
        {"speed effect.OnValueChanged", effect(&content::StatEffects::speed)},
        {"luck chance.OnValueChanged", effect(&content::StatEffects::luckChance)},
        {"luck multiplier.OnValueChanged", effect(&content::StatEffects::luckMultiplier)},
    };
    for (const auto& [name, value] : values)
        out.push_back(Of<FloatEvent>(
            name, [value]() -> FloatEvent& { return value().OnValueChanged; },
            [value](FloatEvent& e) { e.Raise(value().Value()); }));
    return out;
}

class GameSceneReloadTest : public ::testing::Test {
protected:
    explicit GameSceneReloadTest(bool tutorialDone = false) {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        content::RegisterContent();
        // A new player's scene holds the tutorial; a returning player's the timer gift's countdown.
        if (tutorialDone) TutorialProgress::MarkComplete();
        loaded = runtime.GetEngine().LoadSceneNow("GameScene");
    }

    bool InLiveScenes(const platform::Component& c) {
        auto& engine = runtime.GetEngine();
        const platform::Scene* scene = &c.Object().GetScene();
        return !c.IsDestroyed() && (scene == &engine.ActiveScene() || scene == &engine.PersistentScene());
    }

    platform::Runtime runtime;
    bool loaded = false;
};

// A death reloads the game scene. Nothing of the scene before may still be reached afterwards:
// every singleton façade names an object of the live scenes, and every announcement has as many
// handlers as after the first load, so none of an earlier scene is left behind (the sanitizers
// catch a raise that reaches a destroyed one).
class GameSceneReloadEveryPlayerTest : public GameSceneReloadTest,
                                       public ::testing::WithParamInterface<bool> {
protected:
    GameSceneReloadEveryPlayerTest() : GameSceneReloadTest(GetParam()) {}
};

TEST_P(GameSceneReloadEveryPlayerTest, ADeathReloadLeavesNothingOfTheSceneBefore) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(30);
    const auto facades = Facades();
    const auto announcements = Announcements();
    std::vector<std::size_t> firstCounts;
    std::vector<platform::Component*> first;
    for (const Facade& f : facades) {
        first.push_back(f.instance());
        EXPECT_NE(first.back(), nullptr) << f.name << " is not published in the game scene";
    }
    for (const Announcement& a : announcements) firstCounts.push_back(a.count());
    // What a raise adds in this scene must go with it too.
    for (const Announcement& a : announcements) a.raise();
    runtime.RunFrames(5);

    for (int reload = 1; reload <= 2; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        // As the character's health does when a hit finds it at zero.
        runtime.GetEngine().LoadScene(runtime.GetEngine().ActiveScene().Name());
        runtime.RunFrames(30);
        for (std::size_t i = 0; i < facades.size(); ++i) {
            platform::Component* now = facades[i].instance();
            ASSERT_NE(now, nullptr) << facades[i].name << " is gone after the reload";
            EXPECT_TRUE(InLiveScenes(*now)) << facades[i].name << " names an object of an unloaded scene";
        }
        // All counted before any is raised: a raise may add handlers of the live scene (a bonus
        // badge hangs on its stat's end).
        for (std::size_t i = 0; i < announcements.size(); ++i)
            EXPECT_EQ(announcements[i].count(), firstCounts[i])
                << announcements[i].name << " keeps handlers of an earlier scene";
        for (const Announcement& a : announcements) a.raise();  // a destroyed handler would be reached here
        runtime.RunFrames(5);
    }
    // What survives loads stays the same object; what the scene owns is new.
    for (std::size_t i = 0; i < facades.size(); ++i) {
        const std::string name = facades[i].name;
        if (name == "DataUpdater" || name == "AdsInit" || name == "AnalyticsSender") {
            EXPECT_EQ(facades[i].instance(), first[i]) << name << " survives scene loads";
        }
        if (name == "Character") {
            EXPECT_NE(facades[i].instance(), first[i]);
        }
    }
}

// The rule the reload relies on: a handler left on a run-long announcement by a component that
// is gone would still be counted, and reached.
INSTANTIATE_TEST_SUITE_P(Player, GameSceneReloadEveryPlayerTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "returning" : "new"); });

TEST_F(GameSceneReloadTest, AHandlerLeftBehindIsCounted) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(2);
    const std::size_t before = DataUpdater::OnSynced().Count();
    int calls = 0;
    auto key = DataUpdater::OnSynced().Add([&calls] { ++calls; });  // raw Add: nothing ends it
    runtime.GetEngine().LoadScene("GameScene");
    runtime.RunFrames(2);
    EXPECT_EQ(DataUpdater::OnSynced().Count(), before + 1);
    DataUpdater::OnSynced().Remove(key);
    EXPECT_EQ(DataUpdater::OnSynced().Count(), before);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tk_test
