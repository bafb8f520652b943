/*
 * Provides the game's three stats and the luck multiplier as shared assets, and paints the stats'
 * badge icons. Stats looks each one up by id and makes it from the Tunings table if it is absent,
 * so repeated calls return the same objects; Effects goes through Stats and hands out just the
 * variables. RegisterStatIcons works apart from that: it samples the badge functions for each
 * pixel and registers the result under StatIconSheet, the name the stats' sprites refer to.
 */
#include "values/Stats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Resources.h"
#include "platform/render/SpriteSheets.h"
#include "values/FloatVariable.h"
#include "values/StatBonusFloat.h"
#include "values/SyncVariable.h"

namespace content {
namespace {

// The value a luck multiplier keeps until the balance table has one.
constexpr float DefaultLuckMultiplier = 3;

// A row's position matters: Stats picks rows by number, 0 for power, 1 for speed and 2 for luck.
struct Tuning {
    const char* id;
    const char* name;
    int icon;
    float levelZero;  // the value before the sheet is read
    float bonusScale;
    float bonusAdd;
    float min, max;  // range of a level's value
};

// Luck starts at no chance at all; its bonus adds a flat 10 % so that it is felt at any level.
constexpr Tuning Tunings[] = {
    {"power", "Power", 0, 1, 2, 0, 0.01f, 1000},
    {"speed", "Speed", 1, 1, 1.5f, 0, 0.1f, 10},
    {"luck", "Luck", 2, 0, 2, 0.1f, 0, 1},
};

std::shared_ptr<StatBonusFloat> Find(const char* id) {
    for (auto& stat : platform::Assets::FindAllShared<StatBonusFloat>())
        if (stat->Id == id) return stat;
    return nullptr;
}

// The sync ids are derived from the stat's id. For power they are "power" for the price,
// "powerValue" for the effect and "bonus.power" for the bonus scale, so renaming an id also
// changes which table entries are read.
std::shared_ptr<StatBonusFloat> Make(const Tuning& s) {
    const std::string id = s.id;
    StatBonusFloatDef def;
    def.Stat.Id = id;
    def.Stat.Name = s.name;
    def.Stat.PriceSyncId = id;
    def.Stat.UiSprite = {StatIconSheet, s.icon, {1, 1, 1, 1}};
    def.Stat.DemoModel = "Bonus:" + id;
    def.EffectVariable = std::make_shared<FloatVariable>(s.levelZero);
    def.EffectSyncId = id + "Value";
    def.EffectMin = s.min;
    def.EffectMax = s.max;
    def.BonusScaleSyncId = "bonus." + id;
    def.BonusScale = s.bonusScale;
    def.BonusAdd = s.bonusAdd;
    return platform::Assets::Add(std::make_shared<StatBonusFloat>(std::move(def)));
}

// The factor of a lucky drop, from the parameters sheet once it is read.
struct LuckMultiplierAsset {
    class Reader : public FloatSync {
    public:
        explicit Reader(FloatVariable& target)
            : FloatSync("luck.multiplier", DefaultLuckMultiplier), _target(target) {
            Min = 1;
            Max = 100;
        }
        // The base call comes first, so that the Value passed on is the one just applied.
        void ApplySync() override {
            FloatSync::ApplySync();
            _target.SetValue(Value);
        }

    private:
        FloatVariable& _target;
    };
    // Must stay declared before Synced: members are initialised in this order, and the reader
    // binds to the variable this pointer holds.
    std::shared_ptr<FloatVariable> Value = std::make_shared<FloatVariable>(DefaultLuckMultiplier);
    Reader Synced{*Value};
};

// The loop returns at the first asset found. Only a newly made one is synced, and callers share
// its variable.
std::shared_ptr<FloatVariable> LuckMultiplier() {
    for (auto& asset : platform::Assets::FindAllShared<LuckMultiplierAsset>()) return asset->Value;
    auto asset = platform::Assets::Add(std::make_shared<LuckMultiplierAsset>());
    asset->Synced.Sync();
    return asset->Value;
}

}  // namespace

GameStats Stats() {
    GameStats out{Find("power"), Find("speed"), Find("luck")};
    if (!out.power) out.power = Make(Tunings[0]);
    if (!out.speed) out.speed = Make(Tunings[1]);
    if (!out.luck) out.luck = Make(Tunings[2]);
    return out;
}

// Makes any stat that does not exist yet, so it can be called before Stats.
StatEffects Effects() {
    const GameStats stats = Stats();
    return {stats.power->EffectVariable(), stats.speed->EffectVariable(), stats.luck->EffectVariable(),
            LuckMultiplier()};
}

namespace {
constexpr int Icon = 64;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Each side value tells on which side of an edge the point lies. Mixed signs mean outside; a zero,
// a point on the edge, counts as inside. The corners may be given in either turning direction.
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    const auto side = [](float x1, float y1, float x2, float y2, float x3, float y3) {
        return (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
    };
    const float d1 = side(px, py, ax, ay, bx, by), d2 = side(px, py, bx, by, cx, cy),
                d3 = side(px, py, cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// A round badge of colour `disc` with a white rim; `mark` says where the white sign is.
template <class Mark>
Rgba Badge(float x, float y, Rgba disc, Mark mark) {
    const float dx = x - 32, dy = y - 32, r = std::sqrt(dx * dx + dy * dy);
    if (r > 30) return {};
    if (r > 26.5f) return {1, 1, 1, 1};
    if (mark(x, y)) return {1, 1, 1, 1};
    // Light from the top left: 0.75 at the centre, clamped to 1 near the top left rim and about
    // 0.44 near the bottom right one.
    const float shade = std::clamp(0.75f + (-dx + dy) / 120.0f, 0.0f, 1.0f);
    return {disc.r * shade, disc.g * shade, disc.b * shade, 1};
}

// Power: a fist-like pickaxe: a bar handle and a curved head.
bool PowerMark(float x, float y) {
    // Handle: a thick diagonal from bottom left to the centre.
    const float t = std::clamp(((x - 18) * 1 + (y - 16) * 1) / 2 / 15.0f, 0.0f, 1.0f);
    // The point of the handle nearest to the sample, on the segment from (18, 16) to (33, 31); the
    // handle reaches about 3.5 pixels to each side of it.
    const float hx = 18 + 15 * t, hy = 16 + 15 * t;
    if ((x - hx) * (x - hx) + (y - hy) * (y - hy) < 12) return true;
    // Head: an arc around the top right end.
    const float ax = x - 30, ay = y - 30, ar = std::sqrt(ax * ax + ay * ay);
    // A ring from 10 to 15.5 pixels around (30, 30), of which the last test keeps the part toward
    // the top right.
    return ar > 10 && ar < 15.5f && ax + ay > 4;
}

// Speed: a lightning bolt.
bool SpeedMark(float x, float y) {
    // The triangles overlap between y 30 and 34, which joins them into one zigzag.
    return InTriangle(x, y, 36, 52, 20, 30, 34, 30) || InTriangle(x, y, 30, 34, 44, 34, 28, 12);
}

// Luck: a four-leaf clover.
bool LuckMark(float x, float y) {
    // Leaf centres are 12 apart and the radius is about 6.5, so neighbours just merge.
    const float leaves[4][2] = {{26, 38}, {38, 38}, {26, 26}, {38, 26}};
    for (const auto& l : leaves)
        if ((x - l[0]) * (x - l[0]) + (y - l[1]) * (y - l[1]) < 42) return true;
    // The stem leans right on its way down, from x 37.8 at y 26 to x 42 at y 12.
    return std::fabs(x - 36 - (32 - y) * 0.3f) < 1.8f && y < 26 && y > 12;
}

// The case numbers must match the icon column of Tunings.
Rgba Pixel(int icon, float x, float y) {
    switch (icon) {
        case 0:
            return Badge(x, y, {0.9f, 0.3f, 0.22f, 1}, PowerMark);
        case 1:
            return Badge(x, y, {0.2f, 0.6f, 0.95f, 1}, SpeedMark);
        default:
            return Badge(x, y, {0.25f, 0.72f, 0.3f, 1}, LuckMark);
    }
}
}  // namespace

void RegisterStatIcons() {
    platform::SpriteSheetImage image;
    image.Columns = 3;
    image.Rows = 1;
    image.Width = Icon * image.Columns;
    image.Height = Icon;
    image.Rgba.assign(static_cast<std::size_t>(image.Width) * image.Height * 4, 0);
    for (int py = 0; py < image.Height; ++py)
        for (int px = 0; px < image.Width; ++px) {
            const int icon = px / Icon;
            // Sums 16 samples, each colour weighted by its alpha, so empty samples do not darken
            // an edge. With 4 of 16 samples on the white rim, alpha is 0.25, stored as 64, and the
            // colour is 4 / 4, still full white.
            Rgba sum;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float x =
                        static_cast<float>(px - icon * Icon) + (static_cast<float>(sx) + 0.5f) / 4;
                    const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4;
                    const Rgba c = Pixel(icon, x, y);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const std::size_t at = (static_cast<std::size_t>(py) * image.Width + px) * 4;
            const float a = sum.a / 16;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            // An uncovered pixel keeps its zero colour, which also avoids dividing by zero.
            if (a > 0) {
                image.Rgba[at] = byte(sum.r / sum.a);
                image.Rgba[at + 1] = byte(sum.g / sum.a);
                image.Rgba[at + 2] = byte(sum.b / sum.a);
            }
            image.Rgba[at + 3] = byte(a);
        }
    platform::SpriteSheets::Register(StatIconSheet, std::move(image));
}

}  // namespace content
