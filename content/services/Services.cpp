/*
 * Sets up the run's adverts and analytics, and gives scripts two commands to drive them.
 * BuildServices creates one object with the house adverts, the analytics sender and the AdsInit
 * façade, and hangs the advert card beneath it. The script commands reach the same components
 * through their static instances, so they report an error and fail when the services have not been
 * built.
 */
#include "services/Services.h"

#include <cmath>
#include <string>

#include "common/UiPlace.h"
#include "platform/app/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"
#include "presentation/LocalizedTextExt.h"
#include "services/AdsInit.h"
#include "services/AnalyticsSender.h"
#include "services/CollectorClient.h"
#include "services/HouseAds.h"
#include "values/DataUpdater.h"

using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

constexpr Vec2 ReferenceResolution{1920, 1080};
constexpr Color BackdropColor{0.02f, 0.03f, 0.06f, 0.94f};
constexpr Color TextColor{1, 1, 1, 1};
constexpr Color CloseColor{0.1f, 0.1f, 0.14f, 0.9f};
// Over the game's screens and prompts: an advert covers everything while it runs.
constexpr int CardSortOrder = 100;

// Per-thousand prices of a house impression, for the revenue reports; the parameters sheet's
// rows "ads.cpm.interstitial" and "ads.cpm.rewarded" (0 to 1000 US dollars) replace them.
constexpr double DefaultInterstitialCpm = 1.5;
// Must lie within the 0 to 1000 that Cpm accepts from the sheet, as it is returned without a
// check.
constexpr double DefaultRewardedCpm = 4.0;

// Gives the price for a format: the sheet's value if usable, else the built-in one. A rewarded row
// of 2500 logs one warning and yields 4.0; a row of 0 is valid and yields 0.
double Cpm(AdFormat format) {
    const bool rewarded = format == AdFormat::Rewarded;
    const char* key = rewarded ? "ads.cpm.rewarded" : "ads.cpm.interstitial";
    const double fallback = rewarded ? DefaultRewardedCpm : DefaultInterstitialCpm;
    const float value = DataUpdater::GetValue(key);
    // A missing row is normal and falls back silently, so this test comes before the range check,
    // which warns.
    if (value == DataUpdater::NoValue) return fallback;
    // The finite check is needed for NaN, which compares false with both bounds and would
    // otherwise pass.
    if (!std::isfinite(value) || value < 0 || value > 1000) {
        static bool logged[2] = {false, false};  // per run of the process: one line, not one per advert
        // The bool serves as the index, 0 for interstitial and 1 for rewarded, so a bad row of one
        // format doesn't silence the warning about the other.
        if (!logged[rewarded])
            platform::Log::Warning("Balance: {} = {} lies outside 0 to 1000; using {}", key, value, fallback);
        logged[rewarded] = true;
        return fallback;
    }
    return value;
}

platform::Image& Panel(SceneObject& o, Color color, bool catchesTaps) {
    auto& image = o.AddComponent<platform::Image>();
    image.SpriteSheet = "roundedRect";
    image.Sprite = 0;
    image.Color = color;
    image.RaycastTarget = catchesTaps;
    return image;
}

platform::Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& name, Vec2 anchor,
                      Vec2 position, Vec2 size, float fontSize, platform::TextAlignX align) {
    auto& o = scene.CreateObject(name, &parent);
    Place(o, anchor, position, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.SetWrap(true);
    label.Color = TextColor;
    // Text lets touches through; otherwise the label on the close button would take the tap meant
    // for the button under it.
    label.RaycastTarget = false;
    return label;
}

// Builds the card's objects under parent and returns pointers to the pieces that change with each
// advert. The scene objects own those pieces, so the card is valid only while they exist.
HouseAdCard BuildCard(platform::Scene& scene, SceneObject& parent) {
    HouseAdCard card;
    auto& root = scene.CreateObject("AdCard", &parent);
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = CardSortOrder;
    root.AddComponent<platform::UiRaycaster>();
    card.Root = &root;

    // The backdrop takes every touch, so nothing under the advert is pressed through it.
    auto& backdrop = scene.CreateObject("Backdrop", &root);
    backdrop.AddComponent<RectTransform>().StretchToParent();
    auto& dim = backdrop.AddComponent<platform::Image>();
    dim.Color = BackdropColor;
    dim.RaycastTarget = true;

    auto& panel = scene.CreateObject("Panel", &root);
    Place(panel, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    card.Panel = &Panel(panel, {0.2f, 0.3f, 0.6f, 1}, true);

    auto& tag = Text(scene, panel, "Tag", {0.5f, 1}, {0, -55}, {400, 44}, 28, platform::TextAlignX::Center);
    // The tag is the same for each advert, so it gets its text key here; the other labels are
    // handed over in the card to be filled in later.
    tag.Object().AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = "Ad.Tag"});
    card.Title =
        &Text(scene, panel, "Title", {0.5f, 1}, {0, -175}, {1160, 120}, 64, platform::TextAlignX::Center);
    card.Body =
        &Text(scene, panel, "Body", {0.5f, 0.5f}, {0, -50}, {1060, 200}, 44, platform::TextAlignX::Center);
    card.Countdown =
        &Text(scene, panel, "Countdown", {0.5f, 0}, {0, 90}, {1000, 80}, 40, platform::TextAlignX::Center);

    // A child of the root and not of the panel, so the {1, 1} anchor means the corner of the
    // screen, not that of the panel.
    auto& close = scene.CreateObject("Close", &root);
    Place(close, {1, 1}, {-190, -90}, {300, 100});
    Panel(close, CloseColor, true);
    card.Close = &close.AddComponent<platform::Button>();
    card.CloseText =
        &Text(scene, close, "Label", {0.5f, 0.5f}, {0, 0}, {280, 90}, 40, platform::TextAlignX::Center);
    return card;
}

bool AdCommand(std::span<const std::string> words, std::span<const float>) {
    AdsInit* ads = AdsInit::Instance();
    // The cast of a null pointer gives null, so a run without AdsInit and one with another
    // provider end in the same error. Past that check, ads is known to be set.
    HouseAds* house = dynamic_cast<HouseAds*>(ads ? ads->Provider() : nullptr);
    if (!house) {
        platform::Log::Error("ad: the run has no house adverts");
        return false;
    }
    const std::string& what = words[0];
    // A request as a seller makes it: a rewarded one grants nothing, as no action waits for it.
    if (what == "rewarded" || what == "interstitial") {
        if (what == "rewarded")
            ads->ShowRewarded();
        else
            ads->ShowInterstitial();
        // True means the request was made, not that an advert came up.
        return true;
    }
    // These three act on the advert that is showing; without one they return false, and so the
    // command fails.
    bool done = false;
    if (what == "complete")
        done = house->Complete();
    else if (what == "close")
        done = house->CloseAdvert();
    else if (what == "fail")
        done = house->Fail();
    else {
        platform::Log::Error("ad: '{}' is not rewarded, interstitial, complete, close or fail", what);
        return false;
    }
    if (!done) platform::Log::Error("ad {}: no advert is on screen", what);
    return done;
}

// Sends one event: the first word names the type and the next two are passed on as they are.
bool AnalyticsCommand(std::span<const std::string> words, std::span<const float>) {
    if (!AnalyticsSender::Instance()) {
        platform::Log::Error("analytics: the run has no analytics sender");
        return false;
    }
    // A script's events do not race the collector's readiness check: it has answered first.
    if (auto* client = dynamic_cast<CollectorClient*>(AnalyticsSender::Instance()->Collector()))
        client->WaitForCheck(5);
    // Walks the enum by number from 0 to Progress, so the values must run without gaps and
    // Progress must stay last; a type added after it would not be found. The name must match
    // exactly, so "buy" is refused where "Buy" is sent.
    for (int t = 0; t <= static_cast<int>(AnalyticsEventType::Progress); ++t) {
        const auto type = static_cast<AnalyticsEventType>(t);
        if (EventName(type) == words[0]) {
            AnalyticsSender::SendEvent(type, words[1], words[2]);
            return true;
        }
    }
    platform::Log::Error("analytics: '{}' is not one of Tutorial, Buy, Skill, Gift, Progress", words[0]);
    return false;
}

}  // namespace

void BuildServices(platform::Scene& scene) {
    // The façades live for the whole run: a reload of the game scene (a death) finds them there.
    if (AdsInit::Instance()) return;
    // The hooks of the components wait until the batch ends, by which time the card has been set.
    platform::SceneBatch batch(scene);
    auto& o = scene.CreateObject("Services");
    // Cpm is passed as a function, so a price is looked up when it is needed and can follow a
    // balance table that loads later.
    auto& house = o.AddComponent<HouseAds>(HouseAdsDef{
        .Cpm = Cpm,
        .Promos =
            {
                HouseAdPromo{"Ad.Obby.Title", "Ad.Obby.Body", {0.85f, 0.33f, 0.1f, 1}},
                HouseAdPromo{"Ad.Pets.Title", "Ad.Pets.Body", {0.16f, 0.55f, 0.35f, 1}},
                HouseAdPromo{"Ad.Skins.Title", "Ad.Skins.Body", {0.45f, 0.2f, 0.65f, 1}},
            },
    });
    o.AddComponent<AnalyticsSender>();
    o.AddComponent<AdsInit>();
    // The card hangs on the services object, so it lasts as long as the adverts that use it.
    house.SetCard(BuildCard(scene, o));
}

void RegisterServicesScriptCommands() {
    // The first number matches the words a handler reads without checking: one for ad, three for
    // analytics. Lowering it would let a handler read past the end.
    platform::ScriptCommands::Register({"ad", 1, 0, AdCommand});
    platform::ScriptCommands::Register({"analytics", 3, 0, AnalyticsCommand});
}

}  // namespace content
