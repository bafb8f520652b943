// Egg stands and the hatching: the tier draw, empty eggs, the guaranteed rarest kind, free eggs,
// the interstitial every few eggs, the lock looks, and the hatching scene itself.
#include <memory>
#include <string>
#include <vector>

#include "PetFixture.h"
#include "pets/EggOpener.h"
#include "pets/EggPainter.h"
#include "pets/EggStand.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneNode.h"
#include "platform/render/MeshRenderer.h"
#include "values/CurrencyScriptable.h"

using namespace pets_test;

namespace {

// Drives egg stands from the request for an egg to the pet that hatches, with purchase,
// interstitial and report callbacks that only count or record their calls. Stand() builds the
// inventory, the opener and the stand, a test then asks the stand for eggs, and the opener plays
// the hatching while the test runs frames. What was gained is read back from the inventory. Where
// the draw matters, a test looks for a seed whose first value suits it and sets that seed again
// just before the request, because the stand draws from the same global generator.
constexpr const char* EggTemplate = "EggTestEgg";
constexpr const char* PetTemplate = "EggTestPet";

class EggTest : public PetFixture {
protected:
    // The stand and the pet models name their templates by string, so both names are registered
    // before a test builds anything.
    EggTest() {
        platform::Templates::Register(
            EggTemplate, [](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
                auto& egg = scene.CreateObject("Egg", parent);
                egg.AddComponent<platform::MeshRenderer>("sphere");
                return egg;
            });
        platform::Templates::Register(
            PetTemplate, [](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
                return scene.CreateObject("HatchedPet", parent);
            });
    }

    // The inventory, the opener and a stand whose tiers 0..3 hatch "common" and tier 4 "rarest".
    EggStand& Stand(CurrencyList price = {}, bool locked = false) {
        std::vector<Kind> kinds = {{"common", 3, 0}, {"rarest", 40, 4}};
        // MakeKind sets no template, so each model is rebuilt with one before the component is
        // created. Only the damage is copied into the new model and its other settings stay at
        // their defaults, while the item keeps its name, object name and type.
        inventory = &Inventory(kinds, nullptr, [](PetInventorySystemDef& def) {
            for (auto& group : def.PetGroups)
                for (auto& kind : group.DataArray) {
                    PetDataDef pet;
                    pet.Damage = kind->Model().Damage.Value;
                    pet.Template = PetTemplate;
                    auto model = std::make_shared<PetData>(pet);
                    kind = std::make_shared<PetItemData>(kind->Name(), model, kind->ObjectName(),
                                                         kind->GetItemType());
                }
        });
        auto& openerObject = Scene().CreateObject("EggOpener");
        auto& hatchScene = Scene().CreateObject("Scene", &openerObject);
        auto& center = Scene().CreateObject("Center", &hatchScene);
        center.Node().SetPosition({0, -300, 0});
        // The callbacks capture the fixture. AskForPurchase counts the prompt and pays nothing, so
        // a priced egg stays closed until the test calls Purchase itself.
        opener = &openerObject.AddComponent<EggOpener>(EggOpenerDef{
            .EggCenter = &center.Node(),
            .OpenerObject = &hatchScene,
            .AskForPurchase = [this](EggOpener&, const CurrencyList&) { ++prompts; },
            .ShowInterstitial = [this] { ++interstitials; },
            .ReportBuy = [this](const std::string& id) { reports.push_back(id); },
        });
        auto& standObject = Scene().CreateObject("Stand");
        platform::SceneObject* egg = platform::Templates::Instantiate(Scene(), EggTemplate, &standObject);
        EggStand::Def def;
        def.PriceSyncId = "egg.test";
        def.Price = std::move(price);
        def.Egg = egg;
        def.EggTemplate = EggTemplate;
        def.IsLocked = locked;
        // The drops are listed in tier order, one for each tier. They point at catalogue entries
        // of the inventory, which therefore has to be built first.
        for (int tier = 0; tier < EggStand::Tiers; ++tier)
            def.DropsToRender.push_back(
                {nullptr, nullptr, &Kind_(*inventory, tier == 4 ? "rarest" : "common")});
        EggStand& stand = standObject.AddComponent<EggStand>(std::move(def));
        Frames(2);
        return stand;
    }
    void Frames(int n) { rt.RunFrames(n, Step); }
    // Adding 0.5 before the cast rounds to the nearest frame, so a quotient that lands just under
    // a whole number does not lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / Step + 0.5f)); }
    int Count(const char* id) { return inventory->GetItemCount(Kind_(*inventory, id)); }
    // Draws land on the common tiers unless a guarantee applies.
    void Own(const char* id, int n) {
        // A zero or negative n adds nothing, so a caller may pass the difference between the
        // wanted and the present count.
        for (int i = 0; i < n; ++i) inventory->AddPet(id);
    }

    // Null until Stand() has run; Count and Own dereference it, so they come after that call.
    PetInventorySystem* inventory = nullptr;
    EggOpener* opener = nullptr;
    int prompts = 0, interstitials = 0;
    std::vector<std::string> reports;
    // Raised before each use, so the first seed tried is 101 and a later egg never repeats an
    // earlier seed. The fixture is new for each test, which makes the sequence the same whatever
    // ran before.
    int seed = 100;
};

TEST_F(EggTest, TheDrawFallsIntoItsTierAtTheThresholds) {
    struct Case {
        float v;
        int tier;
    };
    // Each threshold belongs to the rarer tier: 0.01 is still tier 4 and 0.0101 is tier 3. The
    // bounds 0.01, 0.06, 0.16 and 0.41 leave tier 0 everything above 0.41, and both ends of the
    // range, 0 and 1, have a tier.
    for (const Case c : {Case{0, 4}, Case{0.01f, 4}, Case{0.0101f, 3}, Case{0.06f, 3}, Case{0.16f, 2},
                         Case{0.161f, 1}, Case{0.41f, 1}, Case{0.4101f, 0}, Case{0.9f, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(EggStand::TierOf(c.v), c.tier);
    }
}

// With the rarest tier drawn once in a hundred eggs, a run of draws mostly gives the common kind;
// seeding makes the rare tier absent from these few draws.
TEST_F(EggTest, FiveOwnedUnitsOfTheDrawnKindGiveAnEmptyEggAndFourHatch) {
    platform::Random::InitState(7);
    EggStand& stand = Stand();
    struct Case {
        int owned;
        int after;
        bool hatched;
    };
    for (const Case c : {Case{4, 5, true}, Case{5, 5, false}}) {
        SCOPED_TRACE(c.owned);
        // The first case adds four units and its egg hatches the fifth. The second case then needs
        // 5 - 5 = 0 more, so it relies on the first having run.
        Own("common", c.owned - Count("common"));
        float v = 0;
        do {  // a draw of the common tiers, from the same generator the stand uses
            platform::Random::InitState(static_cast<std::uint64_t>(++seed));
            v = platform::Random::Value();
            // Reading the value moved the generator on; setting the seed again makes the stand
            // draw the very value just checked.
            platform::Random::InitState(static_cast<std::uint64_t>(seed));
        } while (EggStand::TierOf(v) == 4);
        stand.RequestEgg();
        EXPECT_EQ(prompts, 0) << "a free egg skips the prompt";
        EXPECT_EQ(Count("common"), c.after);
        EXPECT_EQ(opener->LastHatched() != nullptr, c.hatched);
        EXPECT_EQ(opener->CurrentDrop() != nullptr, c.hatched) << "an empty egg shows no pet";
        // Lets the hatching run to its end, so that the opener is free for the next egg.
        Seconds(8);
    }
    // The empty egg is reported too, hence two entries for one hatched pet.
    EXPECT_EQ(reports, (std::vector<std::string>{"egg.test", "egg.test"}));
}

TEST_F(EggTest, TheSixthEggEverHatchesTheRarestKindAndTheSeventhFollowsTheDraw) {
    EggStand& stand = Stand();
    Own("common", 5);
    // Four eggs count as opened already, so the loop opens the fifth, sixth and seventh. With five
    // common units owned, a common draw gives an empty egg, and the guarantee is the only way to a
    // rarest pet here.
    inventory->SetOpenedEggs(4);
    for (int egg = 5; egg <= 7; ++egg) {
        SCOPED_TRACE(egg);
        do {
            platform::Random::InitState(static_cast<std::uint64_t>(++seed));
            const float v = platform::Random::Value();
            platform::Random::InitState(static_cast<std::uint64_t>(seed));
            if (EggStand::TierOf(v) != 4) break;
        } while (true);
        stand.RequestEgg();
        EXPECT_EQ(inventory->GetOpenedEggs(), egg);
        // The count stays at 1 for the seventh egg, which shows that the guarantee does not repeat
        // on the next one.
        EXPECT_EQ(Count("rarest"), egg >= 6 ? 1 : 0) << "only the sixth turns the empty egg into the rarest";
        EXPECT_EQ(Count("common"), 5);
        Seconds(8);
    }
}

TEST_F(EggTest, APricedEggGoesThroughThePromptAndALockedStandOnlyReportsTheAttempt) {
    auto coins = std::make_shared<CurrencyScriptable>();
    EggStand& stand = Stand({std::make_shared<Currency>(coins, 100)});
    stand.RequestEgg();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(inventory->GetOpenedEggs(), 0) << "nothing opens until the prompt is paid";
    opener->Purchase(false);
    EXPECT_EQ(inventory->GetOpenedEggs(), 1);

    int attempts = 0;
    stand.OnTryUnlock.Add([&] { ++attempts; });
    // The lock is checked before the price: the request raises OnTryUnlock and the prompt count
    // stays at 1.
    stand.SetLock();
    stand.RequestEgg();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(prompts, 1);
}

TEST_F(EggTest, AfterThreeEggsWithAnIntervalOfThreeOneInterstitialIsShownAndTheCounterRestarts) {
    EggStand& stand = Stand();
    ASSERT_EQ(opener->AdsInterval(), 3);
    for (int egg = 1; egg <= 3; ++egg) {
        stand.RequestEgg();
        EXPECT_TRUE(opener->Busy());
        Seconds(8);
        EXPECT_FALSE(opener->Busy());
        EXPECT_EQ(interstitials, egg == 3 ? 1 : 0);
    }
    // The third egg shows the interstitial and sets the counter to 0, so the fourth egg brings it
    // to 1 and shows nothing.
    EXPECT_EQ(opener->AdsDelayCounter(), 0);
    stand.RequestEgg();
    Seconds(8);
    EXPECT_EQ(opener->AdsDelayCounter(), 1);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(EggTest, TheHatchingShowsTheEggOnTheDisplayLayerThenThePetAndHidesItselfAfterwards) {
    EggStand& stand = Stand();
    // No seed is needed: nothing is owned yet, so whichever kind is drawn has fewer than five
    // units and the egg cannot be empty.
    stand.RequestEgg();
    ASSERT_NE(opener->CurrentEgg(), nullptr);
    EXPECT_EQ(opener->CurrentEgg()->Layer(), EggOpener::DisplayLayer);
    EXPECT_TRUE(opener->Object().GetScene().Find("EggOpener/Scene")->ActiveSelf());
    EXPECT_FALSE(opener->CurrentDrop()->ActiveSelf()) << "the pet waits inside the egg";
    // At 3.5 s the egg has given way to the pet; the further 4 s, 7.5 s in total, take the scene
    // past its end.
    Seconds(3.5f);
    EXPECT_FALSE(opener->CurrentEgg()->ActiveSelf()) << "the egg has burst";
    EXPECT_TRUE(opener->CurrentDrop()->ActiveSelf());
    Seconds(4);
    EXPECT_FALSE(opener->Object().GetScene().Find("EggOpener/Scene")->ActiveSelf());
}

TEST_F(EggTest, LockUnlockAndReadyTintTheEggAndTheUnlockAnimationEndsUnlocked) {
    EggStand& stand = Stand({}, true);
    const EggMaterial& material = stand.Material();
    EXPECT_EQ(material.GetColor("_MultColor"), (platform::Color{0, 0, 0, 1}));
    stand.SetUnlock();
    EXPECT_FALSE(stand.IsLocked());
    EXPECT_EQ(material.GetColor("_MultColor"), (platform::Color{1, 1, 1, 1}));
    stand.SetReady({0.5f, 0.5f, 0.5f, 1}, {0.2f, 0, 0, 1});
    EXPECT_EQ(material.GetColor("_AddColor"), (platform::Color{0.2f, 0, 0, 1}));
    stand.SetLock();
    stand.UnlockAnimation();
    // The checks at 0.7 s and 0.9 s enclose the moment of unlocking, so neither depends on the
    // exact frame. By 3.4 s the animation has also returned both colours to their unlocked values.
    Seconds(0.7f);
    EXPECT_TRUE(stand.IsLocked());
    Seconds(0.2f);
    EXPECT_FALSE(stand.IsLocked()) << "unlocked 800 ms in";
    Seconds(2.5f);
    EXPECT_EQ(material.GetColor("_AddColor"), (platform::Color{0, 0, 0, 1}));
    EXPECT_EQ(material.GetColor("_MultColor"), (platform::Color{1, 1, 1, 1}));

    // The painter is given the stand's own material model, so its changes can be read through the
    // same reference.
    auto& painter = stand.Object().AddComponent<EggPainter>(EggPainterDef{.Material = material.Model()});
    painter.BlinkAdditiveColor({1, 0, 0, 1}, 0.2f, 0.3f);
    // The colour is read at 0.3 s, while the blink holds it red, and at 0.8 s, when it has
    // returned to the black it started from. The tolerance allows for rounding on the way back.
    Seconds(0.3f);
    EXPECT_EQ(material.GetColor("_AddColor"), (platform::Color{1, 0, 0, 1}));
    Seconds(0.5f);
    const platform::Color back = material.GetColor("_AddColor");
    EXPECT_NEAR(back.R, 0, 1e-5f) << "back to the colour before";
    EXPECT_NEAR(back.A, 1, 1e-5f);
}

}  // namespace
