/*
 * Builds the currency drops from named templates: a coin or gem that hops in the world, an icon
 * that flies to the wallet, and the HUD layer the icons cross. RegisterDrops ties builder
 * functions to names, and the names are what gets passed around: MakeDrop puts a piece's name into
 * a drop entry, and each piece carries the name of its icon. The templates therefore have to be
 * registered before a drop is spawned. BuildDrops sets up the layer with its pool and arrival
 * sound, then a debug object whose Spawn also serves the script command.
 */
#include "mining/Drops.h"

#include <span>
#include <string>
#include <vector>

#include "common/Shapes.h"
#include "mining/DebugDrop.h"
#include "mining/DropAppliedAudio.h"
#include "mining/DropAudio.h"
#include "mining/DropCurrency.h"
#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/DropUICanvas.h"
#include "mining/SplittedCurrency.h"
#include "platform/app/Script.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"

using platform::AnimationCurve;
using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr const char* CoinIconTemplate = "DropCoinIcon";
constexpr const char* DiamondIconTemplate = "DropDiamondIcon";
constexpr Color CoinGold{1.0f, 0.8f, 0.18f, 1};
constexpr Color DiamondCyan{0.35f, 0.88f, 1.0f, 1};
constexpr float IconSize = 84;  // canvas units

// Up fast, down, and one small bounce before it settles, over the first second.
AnimationCurve HopCurve() {
    // Each key is time, height, slope in and slope out. At 0.68 the slope jumps from -5.5 to 2.4,
    // so the piece strikes the ground and rebounds sharply; keeping -5.5 on both sides would carry
    // the curve below zero. The rebound peaks at 0.83 with 0.18 of the first height.
    return AnimationCurve(
        {{0, 0, 0, 5.5f}, {0.33f, 1, 0, 0}, {0.68f, 0, -5.5f, 2.4f}, {0.83f, 0.18f, 0, 0}, {1, 0, -2.2f, 0}},
        AnimationCurve::Interpolation::Smooth);
}

// The icon's path rises early and comes down onto the counter.
AnimationCurve BowCurve() {
    return AnimationCurve({{0, 0, 0, 3.2f}, {0.4f, 1, 0, 0}, {1, 0, -2.6f, 0}},
                          AnimationCurve::Interpolation::Smooth);
}

// A pop as it leaves the world, then shrinking into the counter.
AnimationCurve IconScaleCurve() {
    return AnimationCurve({{0, 0.8f, 0, 0}, {0.18f, 1.25f, 0, 0}, {1, 0.6f, 0, 0}},
                          AnimationCurve::Interpolation::Smooth);
}

// Edits the material in place through the renderer's reference, so the shape must already have a
// MeshRenderer. Glow scales the colour channels and leaves alpha at 1: CoinGold at 0.3 gives an
// emission of about 0.3, 0.24, 0.054.
void Shine(SceneObject& shape, Color color, float glow) {
    auto& material = shape.GetComponent<platform::MeshRenderer>()->GetMaterial();
    material.Emission = {color.R * glow, color.G * glow, color.B * glow, 1};
    material.Smoothness = 0.85f;
    material.Specular = 0.9f;
}

// Puts the shape under a separate Model child and hands that node to DropCoin, while the
// components and the sound source stay on the root. Moving Model thus leaves the root, and the
// place the sound comes from, where they are.
SceneObject& Piece(Scene& scene, SceneObject* parent, const char* name, const char* iconTemplate,
                   bool diamond) {
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject(name, parent);
    auto& model = scene.CreateObject("Model", &root);
    if (diamond) {
        // Two stacked pyramids read as a gem at this size; a box on its corner does the job.
        Shine(AddShape(scene, model, "Gem", "box", DiamondCyan, {0, 0.3f, 0}, {0.32f, 0.32f, 0.32f},
                       {45, 0, 45}),
              DiamondCyan, 0.45f);
    } else {
        // Stood on its edge so the spin shows both faces.
        Shine(AddShape(scene, model, "Coin", "cylinder", CoinGold, {0, 0.3f, 0}, {0.5f, 0.04f, 0.5f},
                       {90, 0, 0}),
              CoinGold, 0.3f);
    }
    // The hop curve goes in as Gravity, so that field holds a height over time here, not a force.
    // DropTemplate is just a name, resolved against the registered templates.
    root.AddComponent<DropCoin>(
        DropCurrencyDef{.Model = &model.Node(), .Gravity = HopCurve(), .DropTemplate = iconTemplate});

    auto& source = root.AddComponent<platform::AudioSource>();
    source.Channel = platform::AudioChannel::Effects;
    source.SpatialBlend = 1;
    source.MinDistance = 12;
    source.MaxDistance = 45;
    source.Volume = 0.55f;
    root.AddComponent<DropAudio>(DropAudioDef{
        .Source = &source, .Clips = {platform::Audio::Clip(diamond ? "gem_pickup" : "coin_pickup")}});
    return root;
}

// The wallet's own icon of the currency, so the eye follows it into its counter.
SceneObject& Icon(Scene& scene, SceneObject* parent, const char* name, int sprite) {
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject(name, parent);
    auto& rect = root.AddComponent<platform::RectTransform>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0.5f, 0.5f};
    rect.SizeDelta = {IconSize, IconSize};
    auto& image = root.AddComponent<platform::Image>();
    image.SpriteSheet = CurrencyIconSheet;
    image.Sprite = sprite;
    // An icon in flight crosses the HUD, so it must not catch taps meant for the buttons under it.
    image.RaycastTarget = false;

    root.AddComponent<DropToUI>(DropToUIDef{.OffsetY = BowCurve(), .Scale = IconScaleCurve()});
    return root;
}

// drop coins|diamonds AMOUNT: the same drop the debug keys make, of any amount.
bool DropCommand(std::span<const std::string> words, std::span<const float> numbers) {
    const float amount = numbers[0];
    // The negated comparison refuses NaN too: amount < 0 would be false for NaN and let it
    // through. Zero passes.
    if (!(amount >= 0)) {
        platform::Log::Error("drop: the amount must be 0 or more, not {}", amount);
        return false;
    }
    auto* debug = platform::Engine::Current().FindComponent<DebugDrop>();
    if (!debug) {
        platform::Log::Error("drop: this scene has no debug drop");
        return false;
    }
    if (debug->Spawn(words[0], amount) < 0) {
        platform::Log::Error("drop: no currency named '{}' (coins, diamonds)", words[0]);
        return false;
    }
    return true;
}

}  // namespace

SplittedCurrency MakeDrop(const std::shared_ptr<CurrencyScriptable>& currency, float amount) {
    // Compares pointers, so a currency counts as diamonds only if it is the very object
    // Currencies() holds. A null currency gets the coin piece.
    const bool diamond = currency && currency == Currencies().diamonds;
    return SplittedCurrency(currency, amount, diamond ? DiamondPieceTemplate : CoinPieceTemplate);
}

DropParts BuildDrops(Scene& scene, SceneObject& hudCanvas, platform::SceneNode* walletTarget) {
    DropParts parts;
    platform::SceneBatch batch(scene);
    auto& layer = scene.CreateObject("DropCanvas", &hudCanvas);
    layer.AddComponent<platform::RectTransform>().StretchToParent();
    parts.canvas = &layer.AddComponent<DropUICanvas>(DropUICanvasDef{walletTarget});
    // Landed pieces and icons wait here for the next drops.
    layer.AddComponent<DropPool>();
    auto& source = layer.AddComponent<platform::AudioSource>();
    source.Channel = platform::AudioChannel::Interface;
    source.Volume = 0.5f;
    layer.AddComponent<DropAppliedAudio>(
        DropAppliedAudioDef{.Source = &source, .Clip = platform::Audio::Clip("wallet_pulse")});

    const GameCurrencies currencies = Currencies();
    // Entries and keys are paired by position: 100 coins with F2, 10 diamonds with F3. Reordering
    // one list without the other would swap the keys.
    auto& debugObject = scene.CreateObject("DebugDrop");
    parts.debug = &debugObject.AddComponent<DebugDrop>(
        DebugDropDef{.Drops = {MakeDrop(currencies.coins, 100), MakeDrop(currencies.diamonds, 10)},
                     .Keys = {"f2", "f3"},
                     .DropUICanvas = parts.canvas});
    return parts;
}

// The constant used as the key is also passed on as the object's name, so a spawned object is
// named after its template. The last argument of Icon picks the sprite in the wallet's icon sheet:
// 0 for coins, 1 for diamonds.
void RegisterDrops() {
    platform::Templates::Register(CoinPieceTemplate, [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return Piece(scene, parent, CoinPieceTemplate, CoinIconTemplate, false);
    });
    platform::Templates::Register(
        DiamondPieceTemplate, [](Scene& scene, SceneObject* parent) -> SceneObject& {
            return Piece(scene, parent, DiamondPieceTemplate, DiamondIconTemplate, true);
        });
    platform::Templates::Register(CoinIconTemplate, [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return Icon(scene, parent, CoinIconTemplate, 0);
    });
    platform::Templates::Register(DiamondIconTemplate, [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return Icon(scene, parent, DiamondIconTemplate, 1);
    });
    platform::ScriptCommands::Register({"drop", 1, 1, DropCommand});
}

}  // namespace content
