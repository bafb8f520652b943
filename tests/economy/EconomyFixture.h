/*
 * Sets up a world in which a sale can run from the question to the payment without a real advert
 * or a real clock. The constructor clears the settings, fixes the time, loads the texts, puts the
 * services and the purchase controller into the scene in one batch, then builds the prompt screens
 * and zeroes both balances. Tests ask the static purchase controller for a sale, answer through
 * the prompt accessors, and read the result from the balances, the seller's record, the alerts or
 * the event log. The balances live in shared currency objects, so they are set again for each
 * test.
 */
#pragma once
// A real runtime with the game's currencies, purchase controller and prompt screens, the real ads
// and analytics façades over a scripted advert network and a recording event log, and a settable
// wall clock; the settings store starts empty. Sellers are either a small recording seller or the
// game's own purchase points.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/Economy.h"
#include "economy/IPurchaserBase.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchaseController.h"
#include "economy/PurchasePanel.h"
#include "economy/PurchasePanelRewarded.h"
#include "economy/TextAlert.h"
#include "platform/core/Resources.h"
#include "platform/core/WallClock.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"
#include "services/ServicesFixture.h"
#include "support/GameWorld.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"

namespace economy_test {

using servicestest::RecordingLog;
using servicestest::ScriptedProvider;

// A seller that hands over nothing and only notes that it was told to. Sales gets true for a
// delivery earned by an advert and false for one that was paid or free.
class RecordingSeller : public IPurchaserBase {
public:
    const std::string& OverridePurchaseText() const override { return Override; }
    const std::string& PurchaseNameId() const override { return NameId; }
    void Purchase(bool isReward) override { Sales.push_back(isReward); }
    bool CanDeliver() const override { return Deliverable; }
    std::string SellerPath() const override { return "RecordingSeller"; }

    std::string Override;
    std::string NameId = "Skin.knight";
    // Asked anew on each CanDeliver call, so a test can withdraw the goods between the prompt and
    // the agreement.
    bool Deliverable = true;
    std::vector<bool> Sales;
};

class EconomyFixture : public tk_test::GameWorld {
protected:
    EconomyFixture() {
        // Settings are static and outlast a fixture, so they are wiped here and again in the
        // destructor; neither an earlier test nor a later one sees this one's values.
        platform::Settings::DeleteAll();
        clock().SetUnixSeconds(1'800'000'000);
        platform::Localization::Current()->Read(
            "key,en\nThis,this\nPurch.Ask,Buy {0} for {1}?\nPurch.AskAd,Watch for {0}?\n"
            "Purch.NoRes,Not enough\nSkin.knight,the Knight\n",
            "economy test texts");
        platform::Scene& scene = Scene();
        scene.BeginBatch();
        auto& services = scene.CreateObject("Services");
        provider = &services.AddComponent<ScriptedProvider>();
        services.AddComponent<AnalyticsSender>(
            AnalyticsSenderDef{log, std::make_shared<servicestest::RecordingCollector>()});
        ads = &services.AddComponent<AdsInit>();
        auto& controllerObject = scene.CreateObject("PurchaseController");
        auto& controller = controllerObject.AddComponent<PurchaseController>();
        controller.PlayerCurrencies = content::Currencies().All();
        scene.EndBatch();
        content::BuildPurchaseScreens(scene, nullptr);
        Frame();
        SetBalance(0, 0);
    }
    ~EconomyFixture() override { platform::Settings::DeleteAll(); }

    static platform::WallClock& clock() { return *platform::WallClock::Current(); }
    // Only 0 means coins; other numbers all give the diamonds.
    static std::shared_ptr<CurrencyScriptable> CurrencyNo(int n) {
        return n == 0 ? content::Currencies().coins : content::Currencies().diamonds;
    }
    static void SetBalance(float coins, float diamonds) {
        CurrencyNo(0)->Amount->SetValue(coins);
        CurrencyNo(1)->Amount->SetValue(diamonds);
    }
    static float Balance(int n) { return CurrencyNo(n)->Amount->Value(); }
    // An amount of 0 adds no entry, so Price(0) is an empty list, which sells at once, and not a
    // price of zero coins.
    static CurrencyList Price(float coins, float diamonds = 0) {
        CurrencyList list;
        if (coins > 0) list.push_back(std::make_shared<Currency>(CurrencyNo(0), coins));
        if (diamonds > 0) list.push_back(std::make_shared<Currency>(CurrencyNo(1), diamonds));
        return list;
    }

    // The accessors dereference what the controller returns, so they rely on the screens built in
    // the constructor.
    static PurchasePanel& Prompt() { return *PurchaseController::GetPurchasePanel(); }
    static PurchasePanelRewarded& AdPrompt() { return *PurchaseController::GetPurchasePanelRewarded(); }
    static PurchaseAppliedUI& Reveal() { return *PurchaseController::GetPurchaseAppliedUI(); }
    std::vector<TextAlert*> Alerts() { return Scene().FindComponents<TextAlert>(); }
    // Gives the "obj" value of each "Buy" event in the order logged. The value must hold a string,
    // otherwise std::get throws.
    std::vector<std::string> BuyEvents() const {
        std::vector<std::string> out;
        for (const auto& e : log->Events)
            if (e.Name == "Buy")
                for (const auto& [key, value] : e.Params)
                    if (key == "obj") out.push_back(std::get<std::string>(value));
        return out;
    }
    // Adding a half rounds to the nearest frame at 60 a second: 2.4 s is 144 frames even if the
    // float product falls slightly below that.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    ScriptedProvider* provider = nullptr;
    AdsInit* ads = nullptr;
};

}  // namespace economy_test
