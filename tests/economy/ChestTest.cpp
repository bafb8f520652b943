// The reward catalogue and the chests: drop tables read from the balance rows, the weighted draw
// among what can be granted, the open-and-close cycle around a sale, and the drop list's cells.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "character/TriggerSceneEvent.h"
#include "economy/Chest.h"
#include "economy/ChestButton.h"
#include "economy/ChestModel.h"
#include "economy/Chests.h"
#include "economy/DropListPanel.h"
#include "economy/RewardCurrency.h"
#include "economy/RewardsManager.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/BalanceSheets.h"

namespace economy_test {
namespace {

using Parameter = RewardsManager::Parameter;

// A reward that records its grants and can be told it cannot grant.
class TestReward : public RewardsManager::AbstractReward {
public:
    using AbstractReward::AbstractReward;
    std::optional<Demo3d> GetDemoObject(Parameter) const override { return std::nullopt; }
    SpriteRef GetDemoSprite(Parameter) const override { return {.Sheet = "circle", .Index = 0}; }
    // An empty string means the parameter is accepted; other text is the reason that ends up in
    // the chest's log line. A missing parameter passes, and so does 0: only a negative value is
    // turned down.
    std::string CheckParameter(Parameter p) const override {
        return p && *p < 0 ? "a negative parameter" : "";
    }
    bool CanGrant(Parameter) const override { return Grantable; }
    // The call is recorded before the outcome is reported, so Grants also counts attempts made
    // while Grantable is false. A missing parameter is stored as 0 and cannot be told from a real
    // 0.
    bool GetReward(Parameter p) override {
        Grants.push_back(p.value_or(0));
        return Grantable;
    }
    std::string Kind() const override { return "TestReward"; }

    // Read again on each CanGrant call, so a test can take an entry out of a chest's draw, or put
    // it back, after the table was read.
    bool Grantable = true;
    std::vector<float> Grants;
};

// Adds a reward catalogue to the economy world: the real coins reward under id "1" and recording
// rewards under "2", "3", "4" and "1.10". Tests write balance rows with Sheets and build a chest
// with MakeChest; the order of those two calls decides whether the chest finds its table at once
// or has to wait for it.
class ChestTest : public EconomyFixture {
protected:
    // The recording rewards come from their member initialisers and so exist before this body
    // runs; the coins reward is made here. The closing frame passes before a test first asks the
    // static catalogue for a reward.
    ChestTest() {
        coins = std::make_shared<RewardCurrency>(RewardCurrencyDef{.Id = "1", .Currency = CurrencyNo(0)});
        RewardsManagerDef def;
        def.Rewards = {coins, first, second, third, fractional};
        Scene().CreateObject("RewardsManager").AddComponent<RewardsManager>(std::move(def));
        Frame();
    }

    // The sheets with the chest's price (10 coins) and these parameter rows, read at once.
    void Sheets(const std::string& rows) {
        // A row is its key followed by the reward number, the chance and the parameter, so
        // "chest.test.3,1,5,100" is reward 1 with chance 5 and parameter 100. The price is a
        // separate sheet, keyed by "chest.test" without a row number.
        sheets.ShipOnly("key,coins\nchest.test,10\n", "key,value\n" + rows);
        sheets.Read(Scene());
    }

    // A chest whose lid opens over `openSeconds` of clip (three times as fast when bought).
    Chest& MakeChest(std::function<float()> draw = {}, float openSeconds = 0.3f) {
        // Builds the model, its clips, the price canvas and the trigger zone before the chest,
        // because the chest's definition points at them. The price, model and zone members are
        // overwritten on each call and so describe the newest chest only.
        auto& root = Scene().CreateObject("TestChest");
        auto& modelObject = Scene().CreateObject("Model", &root);
        Scene().CreateObject("Hips", &modelObject);
        Scene().CreateObject("Spine", &Scene().CreateObject("Body", &modelObject));
        modelObject.AddComponent<platform::AnimationPlayer>();
        auto idle = std::make_shared<platform::AnimationClip>("Idle", 1, true);
        idle->Key(platform::HumanBone::Spine, 0, {0, 0, 0}).Key(platform::HumanBone::Spine, 0.5f, {5, 0, 0});
        auto open = std::make_shared<platform::AnimationClip>("Open", openSeconds, false);
        open->Key(platform::HumanBone::Spine, 0, {0, 0, 0})
            .Key(platform::HumanBone::Spine, openSeconds, {100, 0, 0});
        auto& canvas = Scene().CreateObject("Price", &root);
        canvas.AddComponent<platform::Canvas>();
        price = &canvas.AddComponent<platform::CanvasGroup>();
        model = &modelObject.AddComponent<ChestModel>(
            ChestModelDef{.PriceCanvas = price, .Idle = idle, .Open = open, .Player = nullptr});
        zone = &Scene().CreateObject("Zone", &root).AddComponent<TriggerSceneEvent>();
        // The sync id ends in a dot because the row number follows it directly: "chest.test." and
        // 0 give the key "chest.test.0". The price id has no dot and names the single row of the
        // coins sheet.
        Chest& chest = root.AddComponent<Chest>(ChestDef{
            .Purchaser = {.PurchaseNameId = "Skin.knight", .PriceSyncId = "chest.test", .Price = Price(10)},
            .Model = model,
            .Trigger = zone,
            .SyncId = "chest.test.",
            .Draw = std::move(draw),
        });
        Frame();
        return chest;
    }

    static std::vector<std::string> Keys(const Chest& chest) {
        std::vector<std::string> out;
        for (const auto& e : chest.Rewards()) out.push_back(e.Key);
        return out;
    }

    std::shared_ptr<RewardCurrency> coins;
    std::shared_ptr<TestReward> first = std::make_shared<TestReward>("2");
    std::shared_ptr<TestReward> second = std::make_shared<TestReward>("3");
    std::shared_ptr<TestReward> third = std::make_shared<TestReward>("4");
    std::shared_ptr<TestReward> fractional = std::make_shared<TestReward>("1.10");
    tk_test::BalanceSheets sheets;
    // These three point at components that belong to the scene. They are null until MakeChest runs
    // and must not be used once that chest's objects are destroyed.
    ChestModel* model = nullptr;
    platform::CanvasGroup* price = nullptr;
    TriggerSceneEvent* zone = nullptr;
};

TEST(RewardIdTest, ANumberWithAFractionHasTwoDecimalsAndAWholeOneNone) {
    const struct {
        float index;
        const char* id;
    } cases[] = {{1.1f, "1.10"},     {4, "4"},   {2.5f, "2.50"},   {3, "3"},
                 {12.345f, "12.35"}, {-2, "-2"}, {7.004f, "7.004"}};
    for (const auto& c : cases) EXPECT_EQ(RewardsManager::RewardId(c.index), c.id) << c.index;
}

TEST_F(ChestTest, TheCatalogueFindsRewardsByNumberAndKeepsTheFirstListingOfAnId) {
    EXPECT_EQ(RewardsManager::GetReward(1.1f), fractional);
    EXPECT_EQ(RewardsManager::GetReward(4), third);
    // A number that no reward carries gives null, not some default reward, so callers have to
    // check the result.
    EXPECT_EQ(RewardsManager::GetReward(5), nullptr);
    // A second manager, as the next load of the scene makes, lists "2" again and a new "9".
    auto again = std::make_shared<TestReward>("2");
    auto added = std::make_shared<TestReward>("9");
    // The catalogue is static and outlives a single manager: a later manager adds the ids that are
    // new and leaves the known ones alone. Number 2 therefore still gives the first object, and 9
    // gives the added one.
    Scene().CreateObject("Again").AddComponent<RewardsManager>(RewardsManagerDef{.Rewards = {again, added}});
    Frame();
    EXPECT_EQ(RewardsManager::GetReward(2), first);
    EXPECT_EQ(RewardsManager::GetReward(9), added);
}

// Rows are looked up by counting from 0 until a key is absent, so a gap in the numbering cuts off
// what follows it, however many rows there are.
TEST_F(ChestTest, TheTableEndsAtTheFirstMissingRow) {
    Sheets(
        "chest.test.0,2,50,0\nchest.test.1,3,30,0\nchest.test.2,4,20,0\nchest.test.3,1,5,100\n"
        "chest.test.5,2,1,0\nchest.test.6,2,1,0\nchest.test.7,2,1,0\nchest.test.8,2,1,0\n");
    Chest& chest = MakeChest();
    EXPECT_TRUE(chest.IsSynced());
    EXPECT_EQ(Keys(chest),
              (std::vector<std::string>{"chest.test.0", "chest.test.1", "chest.test.2", "chest.test.3"}))
        << "rows 5 to 8 lie beyond the missing row 4";
    // The chances are weights and need not add up to 100: here 50 + 30 + 20 + 5 is 105.
    EXPECT_FLOAT_EQ(chest.DropChancesSum(), 105);
    const auto& last = chest.Rewards()[3];
    EXPECT_EQ(last.Reward, coins);
    EXPECT_FLOAT_EQ(last.RewardIndex, 1);
    EXPECT_FLOAT_EQ(last.Chance, 5);
    EXPECT_FLOAT_EQ(last.Parameter, 100);
}

// A row that can never grant is left out with a line naming it; the rows after it still count.
TEST_F(ChestTest, RowsThatCanNeverGrantAreLeftOutAndNamed) {
    // The capture has to exist before the chest reads its table, since the lines are written
    // during that reading.
    platform::LogCapture logs;
    Sheets(
        "chest.test.0,99,10,0\nchest.test.1,4,20\nchest.test.2,2,-5,0\nchest.test.3,3,30,-1\n"
        "chest.test.4,1,10,0\nchest.test.5,4,20,0\n");
    Chest& chest = MakeChest();
    // The surviving entry keeps the key of its own row instead of being renumbered, and the sum
    // below counts its 20 alone. Its parameter is 0, which reward 2 accepts while the coins reward
    // in row 4 refuses it: the check belongs to the reward, not to the table.
    EXPECT_EQ(Keys(chest), std::vector<std::string>{"chest.test.5"});
    EXPECT_FLOAT_EQ(chest.DropChancesSum(), 20);
    EXPECT_TRUE(logs.Contains("\"chest.test.0\" names reward 99"));
    EXPECT_TRUE(logs.Contains("\"chest.test.1\" has 2 numbers"));
    EXPECT_TRUE(logs.Contains("\"chest.test.2\" has the chance -5"));
    EXPECT_TRUE(logs.Contains("\"chest.test.3\" cannot be granted (a negative parameter)"));
    EXPECT_TRUE(logs.Contains("\"chest.test.4\" cannot be granted (an amount of 0 grants nothing)"));
}

TEST_F(ChestTest, AChestIsNotOfferedUntilItsTableIsRead) {
    SetBalance(100, 0);
    Chest& chest = MakeChest();  // no loader yet: the table waits for the sheets
    EXPECT_FALSE(chest.IsSynced());
    // The balance covers the price of 10, so only the unread table can be what keeps the prompt
    // shut.
    chest.Interact();
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_EQ(Balance(0), 100);

    int synced = 0;
    chest.OnSynced.Add([&] { ++synced; });
    // The chest that already exists picks the rows up when the sheets are read; it need not be
    // built again. The listener was added beforehand and must hear of it exactly once.
    Sheets("chest.test.0,2,1,0\n");
    EXPECT_TRUE(chest.IsSynced());
    EXPECT_EQ(synced, 1);
    chest.Interact();
    EXPECT_TRUE(Prompt().IsOpen());
}

TEST_F(ChestTest, TheDrawWalksTheChancesInOrderAndAWinAtZeroGoesToTheEntryThatReachedIt) {
    Sheets("chest.test.0,2,50,0\nchest.test.1,3,30,0\nchest.test.2,4,20,0\nchest.test.3,1,0,100\n");
    Chest& chest = MakeChest();
    const struct {
        float draw;
        std::size_t entry;
    } cases[] = {{0, 0}, {0.5f, 0}, {std::nextafter(0.5f, 1.0f), 1}, {0.8f, 1}, {0.81f, 2}, {1, 2}};
    for (const auto& c : cases) EXPECT_EQ(chest.DrawEntry(c.draw), c.entry) << c.draw;

    // What cannot be granted is left out: 30 and 20 share the draw.
    first->Grantable = false;
    // Without the first entry the sum is 50: a draw of 0.5 gives 25, inside the second entry's 30,
    // and 0.61 gives 30.5, just past it. The result is still the position in the full table, not
    // among the entries left.
    EXPECT_EQ(chest.DrawEntry(0.5f), 1u);
    EXPECT_EQ(chest.DrawEntry(0.61f), 2u);
    // Only the coins can still be granted, and their weight is 0. An empty result, not entry 0,
    // tells the caller that there is nothing to win.
    second->Grantable = third->Grantable = false;
    EXPECT_EQ(chest.DrawEntry(0.5f), std::nullopt) << "the coins' chance of 0 never drops";
}

// A sale with a fixed draw: paid, the lid opens, the reward of that draw is granted and the chest
// closes ready for the next sale.
TEST_F(ChestTest, ABoughtChestOpensGrantsTheDrawnEntryAndClosesReady) {
    // The two draws lie on either side of the boundary at 50 of 100, so the smallest possible step
    // in the draw changes the winner.
    const struct {
        float draw;
        TestReward* winner;
    } cases[] = {{0.5f, first.get()}, {std::nextafter(0.5f, 1.0f), second.get()}};
    Sheets("chest.test.0,2,50,7\nchest.test.1,3,30,0\nchest.test.2,4,20,0\n");
    for (const auto& c : cases) {
        SetBalance(100, 0);
        // The reward objects are shared by both rounds, so grants left from the first would spoil
        // the counts of the second.
        first->Grants.clear();
        second->Grants.clear();
        Chest& chest = MakeChest([d = c.draw] { return d; });
        int opened = 0;
        chest.OnOpen.Add([&] { ++opened; });
        std::vector<bool> values;
        chest.OnValueChanged().Add([&](bool v) { values.push_back(v); });
        chest.Interact();
        ASSERT_TRUE(Prompt().IsOpen());
        Prompt().Purchase();
        // The price of 10 is taken at the agreement, before the lid has opened and before a reward
        // is granted.
        EXPECT_EQ(Balance(0), 90);
        EXPECT_FALSE(model->IsReady());
        EXPECT_FALSE(chest.CanDeliver()) << "not sold again while it opens";
        Frame();
        EXPECT_LT(price->Alpha, 1) << "the price fades out";
        // Together with the frame above this is nine frames, 0.15 s at 60 a second. The 0.3 s clip
        // at triple speed takes 0.1 s, so the grant has happened while the lid is still on its way
        // back.
        Frames(8);  // 0.1 s of opening
        EXPECT_EQ(c.winner->Grants.size(), 1u) << c.draw;
        // The winner's own count is checked above; this total shows that the other reward was not
        // granted as well.
        EXPECT_EQ(first->Grants.size() + second->Grants.size(), 1u);
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(model->IsReady()) << "closing";
        Frames(30);
        EXPECT_TRUE(model->IsReady());
        // The price canvas is given a further quarter of a second, as its fade is checked apart
        // from the lid's readiness.
        Frames(15);
        EXPECT_FLOAT_EQ(price->Alpha, 1);
        if (c.winner == first.get()) {
            // The 7 in the first row reaches the reward as its parameter.
            EXPECT_EQ(first->Grants, std::vector<float>{7});
        }
        // The interaction put the character inside; leaving the zone with the chest closed is ready.
        zone->OnTriggerExited.Raise();
        // The whole sale raises just two notices, false and then true; the steps of the lid in
        // between must not add more.
        EXPECT_EQ(values, (std::vector<bool>{false, true}));
        // The model, price and zone pointers go stale here, until the next round's MakeChest sets
        // them again.
        Scene().Destroy(chest.Object());
        Frame();
    }
}

// Whether something can be granted is asked before the prompt opens, so a chest with nothing to
// give takes no coins and its lid stays shut. The refusal is not lasting: the same chest sells
// once an entry can be granted again.
TEST_F(ChestTest, AChestWhoseEntriesCannotBeGrantedIsRefusedBeforePayment) {
    Sheets("chest.test.0,2,50,0\nchest.test.1,3,50,0\n");
    SetBalance(100, 0);
    first->Grantable = second->Grantable = false;
    Chest& chest = MakeChest([] { return 0.0f; });
    chest.Interact();
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_EQ(Balance(0), 100);
    EXPECT_TRUE(model->IsReady());

    // One entry left that can: every draw lands on it, whatever its place in the table.
    second->Grantable = true;
    chest.Interact();
    ASSERT_TRUE(Prompt().IsOpen());
    // The draw of 0 would pick the first row if it took part. That row cannot be granted, so the
    // second holds the whole sum and wins.
    Prompt().Purchase();
    Frames(10);
    EXPECT_TRUE(first->Grants.empty());
    EXPECT_EQ(second->Grants.size(), 1u);
}

// 12.5 and 13.5 are exact in binary and so are real ties: they go to the even neighbours 12 and
// 14. A sum of 0 gives "0%" even for a chance of 5, which keeps the division by zero out of the
// text.
TEST(DropNoteTest, ThePercentageRoundsHalvesToEvenAndAnEmptyTableShowsZero) {
    const struct {
        float chance, sum;
        const char* text;
    } cases[] = {{12.5f, 100, "12%"}, {13.5f, 100, "14%"}, {1, 3, "33%"},    {2, 3, "67%"},
                 {0, 0, "0%"},        {5, 0, "0%"},        {50, 50, "100%"}, {0.4f, 100, "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(DropNote::PercentText(c.chance, c.sum), c.text) << c.chance << "/" << c.sum;
}

TEST_F(ChestTest, SixEntriesMakeThreeRowsWithTheirPercentagesAndTheCoinsAmount) {
    // The chances add up to 100, so each percentage is the chance itself after rounding; 12.5 and
    // 13.5 bring the two ties into the list.
    Sheets(
        "chest.test.0,1,25,500\nchest.test.1,2,25,0\nchest.test.2,3,12.5,0\nchest.test.3,4,13.5,0\n"
        "chest.test.4,2,12,0\nchest.test.5,3,12,0\n");
    Chest& chest = MakeChest();
    content::RegisterChestTemplates();
    auto& canvas = Scene().CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& panelObject = Scene().CreateObject("Drops", &canvas);
    panelObject.AddComponent<platform::RectTransform>();
    auto& panel = panelObject.AddComponent<DropListPanel>(DropListPanelDef{
        .DropNoteTemplate = content::DropNoteTemplate, .Chest = &chest, .Offset = 100, .TopOffset = 30});
    Frame();
    ASSERT_EQ(panel.Notes().size(), 6u);
    // Six cells fill only two lines of three, yet the count is 3, because the last row holds n mod
    // 3 cells and that is none here. Three rows 100 apart around zero lie at 100, 0 and -100; the
    // top offset of 30 lowers them to 70, -30 and -130, so the six notes use the first two
    // heights.
    EXPECT_EQ(DropListPanel::Rows(6), 3);
    const platform::Vec2 positions[] = {{-100, 70}, {0, 70}, {100, 70}, {-100, -30}, {0, -30}, {100, -30}};
    const char* percents[] = {"25%", "25%", "12%", "14%", "12%", "12%"};
    for (std::size_t i = 0; i < 6; ++i) {
        auto* rect = panel.Notes()[i]->GetComponent<platform::RectTransform>();
        EXPECT_EQ(rect->AnchoredPosition, positions[i]) << i;
        platform::Description d;
        panel.Notes()[i]->Describe(d);
        EXPECT_EQ(std::get<std::string>(*d.Find("text")), percents[i]) << i;
        // Only the coins entry shows an amount, its parameter of 500; for the other rewards the
        // text is empty.
        EXPECT_EQ(std::get<std::string>(*d.Find("count")), i == 0 ? "500" : "") << i;
    }
    EXPECT_EQ(DropListPanel::CellPosition(6, 7, 100, 30), platform::Vec2(-100, -130))
        << "the last row holds n mod 3";
}

TEST_F(ChestTest, TheButtonRunsItsActionForTheCharacterOnly) {
    Ground();
    const platform::Vec3 button{6, 1, 0};
    auto& zone = Scene().CreateObject("Button");
    zone.Node().SetPosition(button);
    auto& box = zone.AddComponent<platform::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({2, 3, 2});
    int actions = 0;
    zone.AddComponent<ChestButton>().Action.Add([&] { ++actions; });
    Character& miner = SpawnMiner({0, 1, 0});
    auto& stray = Scene().CreateObject("Stray");
    // Starts at z 6, well outside the button's box, which reaches one unit from its centre. Moving
    // it in later is therefore a real entry and not an overlap from the start.
    stray.Node().SetPosition({0, 6, 6});
    stray.AddComponent<platform::Rigidbody>();
    stray.AddComponent<platform::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    Frames(3);
    stray.Node().SetPosition(button);
    Frames(3);
    EXPECT_EQ(actions, 0) << "a collider off the character's layer";
    // The count was still 0 with the stray inside, so the single action that follows comes from
    // the character.
    miner.Warp(button);
    Frames(2);
    EXPECT_EQ(actions, 1);
    miner.Warp({0, 1, 0});
    Frames(2);
    EXPECT_EQ(actions, 1) << "leaving runs nothing";
}

}  // namespace
}  // namespace economy_test
