/*
 * Sets up timed stat bonuses for a scene and for scripts. RegisterBonusContent supplies the icons,
 * the orb and badge templates and two commands; BuildBonuses creates the controller from the stat
 * list, the random drop for the given character, and a badge row that is given its badge template
 * by name. The commands work through BonusController::Instance(), so they fail with a logged error
 * until a scene has a controller. Templates have to be registered before the first badge or orb is
 * wanted.
 */
#include "economy/BonusContent.h"

#include <cmath>
#include <span>
#include <string>

#include "common/Shapes.h"
#include "common/UiPlace.h"
#include "economy/BonusController.h"
#include "economy/BonusIndicator.h"
#include "economy/Bonuses.h"
#include "economy/BonusesIndicatorPanel.h"
#include "economy/RandomBonusDrop.h"
#include "platform/app/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "values/StatBonusFloat.h"
#include "values/Stats.h"

using platform::RectTransform;
using platform::SceneObject;

namespace content {
namespace {

// A dark disc with the stat's icon and the seconds left beneath it.
SceneObject& Badge(platform::Scene& scene, SceneObject* parent) {
    auto& badge = scene.CreateObject(BonusBadgeTemplate, parent);
    Place(badge, {0.5f, 0.5f}, {0, 0}, {92, 92});
    auto& disc = badge.AddComponent<platform::Image>();
    disc.SpriteSheet = "circle";
    disc.Sprite = 0;
    disc.Color = {0.06f, 0.08f, 0.12f, 0.7f};
    disc.RaycastTarget = false;
    auto& iconObject = scene.CreateObject("Icon", &badge);
    Place(iconObject, {0.5f, 0.5f}, {0, 0}, {78, 78});
    auto& icon = iconObject.AddComponent<platform::Image>();
    icon.RaycastTarget = false;
    auto& timerObject = scene.CreateObject("Timer", &badge);
    // Hangs from the disc's bottom edge: a 44-unit box centred 24 below it starts 2 units under
    // the disc.
    Place(timerObject, {0.5f, 0}, {0, -24}, {120, 44});
    auto& timer = timerObject.AddComponent<platform::Label>();
    timer.SetFontSize(34);
    timer.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    timer.Color = {1, 1, 1, 0.95f};
    timer.RaycastTarget = false;
    // The indicator receives raw pointers to the two children, so they have to stay as long as the
    // badge does.
    badge.AddComponent<BonusIndicator>(BonusIndicatorDef{.ActivityTimer = &timer, .Image = &icon});
    return badge;
}

bool BonusCommand(std::span<const std::string> words, std::span<const float> numbers) {
    if (!BonusController::Instance()) {
        platform::Log::Error("bonus: there is no bonus controller in the scene");
        return false;
    }
    const float seconds = numbers[0];
    // Written as a negated range so that NaN, which fails both comparisons, is rejected as well. 1
    // passes, 2.5 fails on trunc and 0 fails the range, so the cast to int further down drops
    // nothing.
    if (!(seconds >= 1 && seconds <= StatBonusFloat::MaxTimer) || std::trunc(seconds) != seconds) {
        platform::Log::Error("bonus: {} is no whole number of seconds from 1 to {}", seconds,
                             StatBonusFloat::MaxTimer);
        return false;
    }
    // Checked first, so that a misspelt stat ends in an error that names it rather than reaching
    // AddBonus.
    if (!BonusController::Instance()->Find(words[0])) {
        platform::Log::Error("bonus: no stat '{}' (power, speed, luck)", words[0]);
        return false;
    }
    BonusController::AddBonus(words[0], static_cast<int>(seconds));
    return true;
}

// As a lucky dig hit grants one: BonusDuration seconds, its badge pops, no reveal.
bool DigBonusCommand(std::span<const std::string> words, std::span<const float>) {
    if (!BonusController::Instance()) {
        platform::Log::Error("dig-bonus: there is no bonus controller in the scene");
        return false;
    }
    if (!BonusController::Instance()->Find(words[0])) {
        platform::Log::Error("dig-bonus: no stat '{}' (power, speed, luck)", words[0]);
        return false;
    }
    BonusController::AddBonus(words[0], BonusDuration, BonusReveal::Badge);
    return true;
}

}  // namespace

BonusParts BuildBonuses(platform::Scene& scene, Character* character, SceneObject& hudCanvas) {
    BonusParts parts;
    // Holds the new objects' hooks back until this function is left, when controller, drop and
    // badge row all exist.
    platform::SceneBatch batch(scene);
    const GameStats stats = Stats();

    auto& object = scene.CreateObject("BonusController");
    BonusControllerDef controller;
    // Pairs the id with the stat pointer; the badge row below gets the same pointers, so both look
    // at the same stat objects.
    for (const auto& stat : stats.All()) controller.StatsList.push_back({stat->Id, stat});
    parts.controller = &object.AddComponent<BonusController>(std::move(controller));
    parts.drop = &object.AddComponent<RandomBonusDrop>(RandomBonusDropDef{
        .Character = character,
        .AvailableBonuses = {std::string(BonusName(Bonuses::power)), std::string(BonusName(Bonuses::speed)),
                             std::string(BonusName(Bonuses::luck))}});

    // Top middle, under the screen's edge; the newest badge sits here, older ones to its left.
    auto& row = scene.CreateObject("BonusBadges", &hudCanvas);
    // Two badges end up centred on the screen: the newest at 60 and, with HorizontalOffset 120,
    // the next at 60 - 120 = -60.
    Place(row, {0.5f, 1}, {60, -90}, {92, 92});
    BonusesIndicatorPanelDef badges;
    for (const auto& stat : stats.All()) badges.Bonuses.push_back(stat);
    badges.StartPoint = &row;
    badges.HorizontalOffset = 120;
    badges.BonusTemplate = BonusBadgeTemplate;
    parts.badges = &row.AddComponent<BonusesIndicatorPanel>(std::move(badges));
    return parts;
}

void RegisterBonusContent() {
    RegisterStatIcons();
    // The models the reveal shows when a bonus starts: a glowing orb in the stat's colour.
    struct Orb {
        const char* id;
        platform::Color color;
    };
    // These ids must match BonusName for the three bonuses, because the chest rewards look the
    // orbs up as "Bonus:" plus that name.
    static constexpr Orb orbs[] = {{"power", {0.95f, 0.35f, 0.25f, 1}},
                                   {"speed", {0.3f, 0.65f, 1, 1}},
                                   {"luck", {0.35f, 0.85f, 0.35f, 1}}};
    for (const Orb& orb : orbs)
        platform::Templates::Register(
            std::string("Bonus:") + orb.id,
            [color = orb.color](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                auto& root = scene.CreateObject("BonusModel", parent);
                AddShape(scene, root, "Orb", "sphere", color, {0, 0.4f, 0}, {0.7f, 0.7f, 0.7f});
                AddShape(scene, root, "Ring", "cylinder", {1, 1, 1, 1}, {0, 0.4f, 0}, {0.95f, 0.03f, 0.95f});
                return root;
            });
    platform::Templates::Register(
        BonusBadgeTemplate,
        [](platform::Scene& scene, SceneObject* parent) -> SceneObject& { return Badge(scene, parent); });
    // The counts are the words and numbers a command takes, in that order; the handlers index
    // words[0] and numbers[0] on the strength of them.
    platform::ScriptCommands::Register({"bonus", 1, 1, BonusCommand});
    platform::ScriptCommands::Register({"dig-bonus", 1, 0, DigBonusCommand});
}

}  // namespace content
