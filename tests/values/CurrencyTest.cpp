/*
 * Checks how prices are paid, how balances reach the settings file and how amounts are written as
 * text. A balance lives in the Amount of a shared currency asset and a price only points at that
 * asset, so a payment through one price is seen by others on the same asset. The store tests run
 * two game sessions over one file, the payment tests use bare assets with no runtime, and the text
 * tests compare exact strings. The decimal separator is a global setting, so tests that compare
 * amounts pin it first and reset it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/store/TempDir.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "platform/ui/Label.h"
#include "values/Currency.h"
#include "values/CurrencyScriptable.h"
#include "values/ICurrencies.h"
#include "economy/PurchaseController.h"
#include "values/PurchaseCurrencyDisplay.h"

namespace {

// The index decides the save id (c_0 for 0), so two assets made with the same index share one
// stored balance. The restart test relies on this when it builds fresh assets for its second
// session.
std::shared_ptr<CurrencyScriptable> MakeCurrency(int index, platform::Color color = {1, 1, 1, 1},
                                                 int sprite = 0) {
    auto c = std::make_shared<CurrencyScriptable>();
    c->Name = "currency" + std::to_string(index);
    c->CurrencyIndex = index;
    c->SpriteIndex = sprite;
    c->Color = color;
    return c;
}

// Configured before its creation hook runs, as a scene load does it.
platform::SceneObject& AddController(platform::Runtime& runtime,
                                     std::vector<std::shared_ptr<CurrencyScriptable>> currencies,
                                     const std::string& name = "PurchaseController") {
    auto& scene = runtime.GetEngine().ActiveScene();
    // Holds the creation hook back until the return, when the list is already in place. Callers
    // get a controller whose hook has run and can check Instance at once.
    platform::SceneBatch batch(scene);
    auto& o = scene.CreateObject(name);
    o.AddComponent<PurchaseController>().PlayerCurrencies = std::move(currencies);
    return o;
}

// The destructor body runs before the member dir is destroyed, so the store is closed while its
// temporary folder is still there.
class CurrencyStoreTest : public ::testing::Test {
protected:
    CurrencyStoreTest() { platform::Log::SetQuiet(true); }
    ~CurrencyStoreTest() override { platform::Settings::Close(); }
    std::filesystem::path File() const { return dir.Path() / "settings.db"; }
    tk_test::TempDir dir;
};

// The purchase controller restores every balance at its creation; a restart of the game (a new
// store session and fresh assets) finds the balances written at the moment they changed.
TEST_F(CurrencyStoreTest, BalancesSurviveARestartAndUnsavedCurrenciesStartAtZero) {
    {
        // The inner block is the first session. Its runtime ends at the closing brace, which also
        // clears PurchaseController::Instance before a second runtime opens the same file.
        platform::RuntimeDef def;
        def.SettingsFile = File();
        platform::Runtime runtime(def);
        auto coins = MakeCurrency(0), diamonds = MakeCurrency(1);
        auto& o = AddController(runtime, {coins, diamonds});
        ASSERT_EQ(PurchaseController::Instance(), o.GetComponent<PurchaseController>());
        EXPECT_EQ(coins->SaveId(), "c_0");
        Currency(coins, 120).Farm();
        Currency(coins, 20).Pay();
        Currency(diamonds, 3).Farm();
        // 120 farmed less 20 paid leaves 100. It is read while the first runtime is still alive,
        // so a balance written only at shutdown would fail here.
        EXPECT_FLOAT_EQ(platform::Settings::GetFloat("c_0"), 100);
    }
    EXPECT_EQ(PurchaseController::Instance(), nullptr);
    platform::RuntimeDef def;
    def.SettingsFile = File();
    platform::Runtime runtime(def);
    auto coins = MakeCurrency(0), diamonds = MakeCurrency(1), gems = MakeCurrency(7);
    coins->Amount->SetValue(999);  // authored value, replaced by the stored one
    AddController(runtime, {coins, diamonds, gems});
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 100);
    EXPECT_FLOAT_EQ(diamonds->Amount->Value(), 3);
    EXPECT_FLOAT_EQ(gems->Amount->Value(), 0);
    // Accepts both a missing key and a stored zero; only a non-zero balance under c_7 fails.
    EXPECT_FALSE(platform::Settings::HasKey("c_7") && platform::Settings::GetFloat("c_7") != 0);
}

TEST_F(CurrencyStoreTest, SecondControllerDestroysItselfAndInitialisesNothing) {
    platform::Runtime runtime;
    auto& scene = runtime.GetEngine().ActiveScene();
    auto coins = MakeCurrency(0);
    auto& first = AddController(runtime, {coins});
    auto other = MakeCurrency(5);
    AddController(runtime, {other}, "Second");
    // The second object is looked up only after a frame has run, which gives its destruction time
    // to take effect.
    runtime.RunFrames(1);
    EXPECT_EQ(PurchaseController::Instance(), first.GetComponent<PurchaseController>());
    EXPECT_EQ(scene.Find("Second"), nullptr);
    EXPECT_FALSE(other->IsInitialized());
    EXPECT_EQ(PurchaseController::Instance()->CurrencyAt(0), coins);
    EXPECT_EQ(PurchaseController::Instance()->CurrencyAt(1), nullptr);
}

TEST(CurrencyTest, PayAtExactlyTheBalanceAndAboveIt) {
    auto coins = MakeCurrency(0);
    coins->Amount->SetValue(150);
    std::vector<float> changes;
    // Added after the balance is set to 150, so the list holds only what the payments cause:
    // nothing for a refused one, one entry with the new balance for an accepted one.
    coins->Amount->OnValueChanged.Add([&](float v) { changes.push_back(v); });

    Currency above(coins, 150.5f);
    EXPECT_FALSE(above.IsPurchasable());
    EXPECT_FALSE(above.Pay());
    EXPECT_TRUE(changes.empty());

    Currency exact(coins, 150);
    EXPECT_TRUE(exact.IsPurchasable());
    EXPECT_FLOAT_EQ(exact.RatioClamped(), 1);
    EXPECT_TRUE(exact.Pay());
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 0);
    EXPECT_EQ(changes, std::vector<float>{0});
    // The same price again, now against a balance of 0: it is refused and the balance does not go
    // below zero.
    EXPECT_FALSE(exact.Pay());
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 0);
}

TEST(CurrencyTest, RatioClampedAndEntriesWithoutACurrency) {
    auto coins = MakeCurrency(0);
    Currency price(coins, 200);
    EXPECT_FLOAT_EQ(price.RatioClamped(), 0);
    coins->Amount->SetValue(50);
    // 50 / 200 = 0.25, while 5000 / 200 = 25 is cut to 1. The price is not rebuilt in between; it
    // reads the current balance of the asset.
    EXPECT_FLOAT_EQ(price.RatioClamped(), 0.25f);
    coins->Amount->SetValue(5000);
    EXPECT_FLOAT_EQ(price.RatioClamped(), 1);

    Currency nothing(nullptr, 10);
    EXPECT_FALSE(nothing.IsPurchasable());
    EXPECT_FALSE(nothing.Pay());
    nothing.Farm();  // no currency to credit: nothing happens
}

// The expected strings are written with a point, so the separator must not depend on the machine
// that runs the tests.
class AmountTextTest : public ::testing::Test {
protected:
    AmountTextTest() { platform::NumberFormat::SetDecimalSeparator("."); }
    ~AmountTextTest() override { platform::NumberFormat::SetDecimalSeparator(""); }
};

TEST_F(AmountTextTest, YellowOneHundredFifty) {
    Currency c(MakeCurrency(0, {1, 1, 0, 1}, 2), 150);
    // The channels become two hex digits each in the order red, green, blue, alpha, so {1, 1, 0,
    // 1} gives FFFF00FF. The plain and the colourless form end in a line break, the one-line form
    // does not.
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrencyToString(c), "<color=#FFFF00FF>150 <sprite=2>\n");
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrencyToStringOneLine(c), "<color=#FFFF00FF>150 <sprite=2>");
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrencyToStringNoColor(c), "150 <sprite=2>\n");
    EXPECT_EQ(PurchaseCurrencyDisplay::GetCurrencyStringIco(c), "<sprite=2>");
}

TEST_F(AmountTextTest, ListsOnOneLineAndOnePerLine) {
    // The half channels of the second colour show that the conversion cuts off: 0.5 * 255 = 127.5
    // becomes 127, written 7F, not 80.
    CurrencyList list{std::make_shared<Currency>(MakeCurrency(0, {1, 1, 0, 1}, 0), 150),
                      std::make_shared<Currency>(MakeCurrency(1, {0, 0.5f, 1, 0.5f}, 1), 2.5f)};
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrenciesToStringOneLine(list),
              "<color=#FFFF00FF>150 <sprite=0>, <color=#007FFF7F>2.5 <sprite=1>");
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrenciesToString(list),
              "<color=#FFFF00FF>150 <sprite=0>\n<color=#007FFF7F>2.5 <sprite=1>\n");
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrenciesToStringNoColor(list), "150 <sprite=0>\n2.5 <sprite=1>\n");
    // An array of plain Currency values is accepted as well as a list of shared pointers. A single
    // entry gets no comma.
    const Currency plain[] = {Currency(MakeCurrency(0), 1)};
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrenciesToStringOneLine(plain), "<color=#FFFFFFFF>1 <sprite=0>");
}

TEST_F(AmountTextTest, FloatDefaultText) {
    struct Case {
        float value;
        const char* text;
    };
    // At most seven significant digits are kept, so 12345678 rounds to 1.234568E+07. Plain
    // notation ends between 9999999 and 10000000 at the top and between 0.0001 and 0.00001 at the
    // bottom. Negative zero loses its sign.
    const Case cases[] = {
        {0, "0"},
        {-0.0f, "0"},
        {150, "150"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {1234567, "1234567"},
        {9999999, "9999999"},
        {10000000, "1E+07"},
        {12345678, "1.234568E+07"},
        {3.5e9f, "3.5E+09"},
        {1.0f / 3.0f, "0.3333333"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-42.75f, "-42.75"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::NumberFormat::FloatText(c.value), c.text) << c.value;
}

TEST_F(AmountTextTest, DeviceDecimalSeparator) {
    platform::NumberFormat::SetDecimalSeparator(",");
    EXPECT_EQ(platform::NumberFormat::FloatText(2.5f), "2,5");
    EXPECT_EQ(platform::NumberFormat::FloatText(12345678), "1,234568E+07");
    Currency c(MakeCurrency(0, {1, 1, 0, 1}, 2), 0.75f);
    EXPECT_EQ(PurchaseCurrencyDisplay::CurrencyToStringOneLine(c), "<color=#FFFF00FF>0,75 <sprite=2>");
}

// A purchaser whose list changes, as egg stands and purchase points do when their prices sync.
class PriceList : public platform::Component, public ICurrencies {
public:
    const CurrencyList& Currencies() const override { return list; }
    platform::Event<>& OnCurrenciesUpdated() override { return updated; }
    // The list is replaced before the event is raised, so a listener that calls Currencies() from
    // its handler sees the new prices.
    void Set(CurrencyList l) {
        list = std::move(l);
        updated.Raise();
    }
    CurrencyList list;
    platform::Event<> updated;
};

TEST(PurchaseCurrencyDisplayTest, EmptyListHidesTheLabelUntilTheListFills) {
    platform::Log::SetQuiet(true);
    platform::NumberFormat::SetDecimalSeparator(".");
    platform::Runtime runtime;
    auto& scene = runtime.GetEngine().ActiveScene();
    auto& purchaser = scene.CreateObject("Stand");
    auto& prices = purchaser.AddComponent<PriceList>();
    auto& labelObject = scene.CreateObject("Price");
    auto& label = labelObject.AddComponent<platform::Label>();
    auto& withTextObject = scene.CreateObject("Offer");
    auto& offerLabel = withTextObject.AddComponent<platform::Label>();
    scene.BeginBatch();
    labelObject.AddComponent<PurchaseCurrencyDisplay>(
        PurchaseCurrencyDisplayDef{.TextField = &label, .Purchaser = &purchaser});
    withTextObject.AddComponent<PurchaseCurrencyDisplayWithText>(PurchaseCurrencyDisplayWithTextDef{
        .Display = {.TextField = &offerLabel, .Purchaser = &purchaser},
        .TextId = "",
        .Text = "Buy for {0}!",
    });
    scene.EndBatch();
    EXPECT_FALSE(label.IsEnabled());
    EXPECT_FALSE(offerLabel.IsEnabled());

    auto gold = MakeCurrency(0, {1, 1, 0, 1}, 2);
    // Both entries use the same asset and still appear as two prices; amounts of one currency are
    // not added up. The plain display writes one per line, the one with text puts the one-line
    // form in place of {0}.
    prices.Set({std::make_shared<Currency>(gold, 150), std::make_shared<Currency>(gold, 3)});
    EXPECT_TRUE(label.IsEnabled());
    EXPECT_EQ(label.Text(), "<color=#FFFF00FF>150 <sprite=2>\n<color=#FFFF00FF>3 <sprite=2>\n");
    EXPECT_EQ(offerLabel.Text(), "Buy for <color=#FFFF00FF>150 <sprite=2>, <color=#FFFF00FF>3 <sprite=2>!");

    labelObject.SetActive(false);
    prices.Set({});
    EXPECT_TRUE(label.IsEnabled()) << "a disabled display no longer follows the list";
    // No event is raised here: switching the object on again makes the display read the list
    // afresh, and it finds it empty.
    labelObject.SetActive(true);
    EXPECT_FALSE(label.IsEnabled());
    platform::NumberFormat::SetDecimalSeparator("");
}

}  // namespace
