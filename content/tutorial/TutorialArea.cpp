/*
 * Builds the pieces the player meets in the first minutes and wires them to one TutorialProcess.
 * Small helpers each make one piece and return it; BuildTutorialArea calls them, hangs most of the
 * world pieces under the Tutorial object and collects pointers to them in a TutorialProcessDef.
 * The process is added last, once the pieces it points to exist, and the skip button is connected
 * to it after that. Many pieces are left inactive here, and nothing in this code turns them on
 * again. The canvas and the upgrade spot are scene objects of their own, not children of Tutorial.
 */
#include "tutorial/TutorialArea.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "arena/Box.h"
#include "character/Character.h"
#include "character/JoystickCamera.h"
#include "common/Shapes.h"
#include "common/UiPlace.h"
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "pets/PetInventorySystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalizedTextExt.h"
#include "presentation/PathDraw.h"
#include "tutorial/Guide.h"
#include "tutorial/TutorialExplainPanel.h"
#include "tutorial/TutorialExplainProgress.h"
#include "tutorial/TutorialGid.h"
#include "tutorial/TutorialHelpCanvas.h"
#include "tutorial/TutorialProcess.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"
#include "values/Synchronizer.h"

using platform::Color;
using platform::RectTransform;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

// The area: from the spawn west over the ledge, north to the meadow egg stand, south to the first
// row of the quarry. The guide stands north-west of the spawn, off the ledge; the upgrade spot
// lies outside, north-east before the climbing wall, in sight of the eggs.
constexpr float West = -14, East = 4, South = -5, North = 6;
// Boxes are placed by their centre, so fence and wall are lifted by half of this to stand on the
// ground.
constexpr float FenceHeight = 3;
constexpr Vec3 GuideGround{-5.5f, 0, 3.8f};
constexpr Vec3 PetVein{-7.5f, 0, 4.5f};
constexpr Vec3 UpgradeSpot{2.8f, 0, 7.3f};
constexpr Vec3 EggGoal{-6, 0, 6.6f};  // beside the meadow stand, once the wall is down
// The x range of the gap in the north fence. BuildEdges ends its two northern pieces here and
// BuildEggsWall fills the space between, so both must keep using the same pair.
constexpr float EggWallFrom = -9.5f, EggWallTo = -4.5f;
constexpr Color Fence{0.55f, 0.4f, 0.25f, 0.55f};
constexpr Color WallColor{0.45f, 0.3f, 0.18f, 1};
constexpr Color PanelColor{0.07f, 0.09f, 0.14f, 0.86f};
constexpr Color TextColor{1, 1, 1, 1};
constexpr Color GoldColor{1.0f, 0.8f, 0.2f, 1};
constexpr Vec2 ReferenceResolution{1920, 1080};

// The gold of the first minutes: rocks of their own rows, so the first loop is tuned apart from
// the quarry. The vein is what the guide's pet chips at.
const DigableKind& Nugget() {
    // A function-local static: made on the first call, and the returned reference stays valid
    // afterwards.
    static const DigableKind kind{"nugget", "Gold Nugget",           170,      {330, 0}, DigableLook::Vein,
                                  1.1f,     {0.45f, 0.4f, 0.35f, 1}, GoldColor};
    return kind;
}
const DigableKind& GuideVein() {
    static const DigableKind kind{
        "guidevein", "Gold Vein", 600, {150, 0}, DigableLook::Vein, 1.6f, {0.4f, 0.36f, 0.32f, 1}, GoldColor};
    return kind;
}

// Returns the object it was given, so a call can be wrapped around a builder and the result still
// used.
SceneObject& Under(SceneObject& object, SceneObject& parent) {
    object.Node().SetParent(&parent.Node(), true);
    return object;
}

// A null sheet leaves the image without a sprite, as the dimmer and the gold bar want. Raycasts
// are turned off here, so a control that must take clicks has to turn them on again, as BuildSkip
// does.
platform::Image& Fill(SceneObject& o, Color color, const char* sheet = "roundedRect") {
    auto& image = o.AddComponent<platform::Image>();
    if (sheet) {
        image.SpriteSheet = sheet;
        image.Sprite = 0;
    }
    image.Color = color;
    image.RaycastTarget = false;
    return image;
}

// The label is placed by its offset from the parent's centre. A null key adds no localized text,
// for a label that is handed to another component, as the count on the gold bar is.
platform::Label& Text(Scene& scene, SceneObject& parent, const char* key, float size, Vec2 at, Vec2 box,
                      Color color = TextColor) {
    auto& o = scene.CreateObject("Text", &parent);
    Place(o, {0.5f, 0.5f}, at, box);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(size);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.SetWrap(true);
    label.Color = color;
    label.OutlineWidth = 0.15f;
    label.RaycastTarget = false;
    if (key) o.AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = key});
    return label;
}

// A hint panel at the top of the screen that pops in whenever it is shown.
SceneObject& HintPanel(Scene& scene, SceneObject& canvas, const char* name, const char* key, bool shown) {
    auto& panel = scene.CreateObject(name, &canvas);
    Place(panel, {0.5f, 1}, {0, -250}, {1100, 150});  // below the gold bar
    Fill(panel, PanelColor);
    Text(scene, panel, key, 46, {0, 0}, {1040, 140});
    panel.AddComponent<TutorialExplainPanel>();
    panel.SetActive(shown);
    return panel;
}

// The path line: glowing dots on the ground from the player to the path's end node, drifting
// toward the end.
class PathDots : public platform::Component {
public:
    // Holds references to the character and the end node, so both must outlive this component; the
    // dot list is moved in.
    PathDots(Character& from, platform::SceneNode& end, std::vector<platform::SceneNode*> dots)
        : _from(from), _end(end), _dots(std::move(dots)) {}
    void Frame() override {
        // The phase is the part of one spacing the dots have moved. At 1.5 per second and 1.2
        // units of spacing they drift 1.8 units a second. When it wraps from 1 to 0, each dot
        // drops back to where the dot behind it was headed, so the row seems to flow on without a
        // jump.
        _phase += platform::Time::DeltaTime() * 1.5f;
        if (_phase >= 1) _phase -= 1;
        const Vec3 a = _from.Node().Position(), b = _end.Position();
        // Measured on the ground plane alone: the end node rides above the ground, and that height
        // must not lengthen the line.
        const float length = platform::Math::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
        const float spacing = 1.2f;
        for (std::size_t i = 0; i < _dots.size(); ++i) {
            const float along = (static_cast<float>(i) + 1 + _phase) * spacing;
            // Dots stop half a unit short of the end. With a length of 10 and phase 0 the dots lie
            // at 1.2, 2.4 and so on; 8.4 is below 9.5 and 9.6 is not, so seven are shown.
            const bool shown = along < length - 0.5f;
            // Guards the division when the character stands exactly on the end; no dot is shown
            // then, since the first one is at least 1.2 along.
            const float t = length > 0 ? along / length : 0;
            Vec3 p = a + (b - a) * t;
            // Replaces the interpolated height, so the dots lie flat just above the ground
            // whatever the heights of the two ends.
            p.y = 0.08f;
            _dots[i]->SetPosition(p);
            // A dot that is not needed is scaled to zero and stays active, so the same set is
            // reused as the distance changes.
            _dots[i]->SetLocalScale(shown ? Vec3(0.32f, 0.06f, 0.32f) : Vec3(0));
        }
    }

    void Describe(platform::Description& d) const override {
        d.Set("from", _from.Object().Path());
        d.Set("to", _end.Position());
    }

private:
    Character& _from;
    platform::SceneNode& _end;
    std::vector<platform::SceneNode*> _dots;
    float _phase = 0;
};

// Hands the PathDraw back through path, which is what the tutorial process is given; the line
// object itself is returned inactive.
SceneObject& BuildPathLine(Scene& scene, SceneObject& root, Character& character, PathDraw*& path) {
    auto& line = scene.CreateObject("PathLine", &root);
    auto& end = scene.CreateObject("PathEnd", &line);
    std::vector<platform::SceneNode*> dots;
    // 24 dots at 1.2 units cover 28.8 units at phase 0; on a longer path the dots end before the
    // goal.
    for (int i = 0; i < 24; ++i)
        dots.push_back(&AddShape(scene, line, "Dot", "cylinder", {0.35f, 0.9f, 1.0f, 1}, {0, 0, 0},
                                 {0.32f, 0.06f, 0.32f})
                            .Node());
    // Destinations are the guide and its waypoints, GuideNodeHeight above the ground.
    AddShape(scene, end, "Ring", "cylinder", {0.35f, 0.9f, 1.0f, 1}, {0, 0.05f - GuideNodeHeight, 0},
             {1.4f, 0.04f, 1.4f});
    // PathDraw and PathDots are given the same end node. PathDots reads its position anew each
    // frame, so the dots follow wherever the node is put.
    path = &line.AddComponent<PathDraw>(PathDrawDef{.Destination = &end.Node()});
    line.AddComponent<PathDots>(character, end.Node(), std::move(dots));
    line.SetActive(false);
    return line;
}

// Meant for runs along x or z. The added 0.3 gives the flat axis its thickness and carries the
// long axis 0.15 past both ends, so corners overlap. EdgeSouth runs from x -14 to 4 at z -5: its
// centre is (-5, 1.5, -5) and its size 18.3 by 3 by 0.3. A diagonal run would become a wide block,
// because the box is never turned.
void FenceSide(Scene& scene, SceneObject& parent, const char* name, Vec3 from, Vec3 to) {
    const Vec3 center = (from + to) * 0.5f + Vec3(0, FenceHeight / 2, 0);
    const Vec3 span = to - from;
    const Vec3 size{std::abs(span.x) + 0.3f, FenceHeight, std::abs(span.z) + 0.3f};
    Under(BuildBox(scene, name, center, size, {0, 0, 0}, Fence), parent);
}

SceneObject& BuildEdges(Scene& scene, SceneObject& root) {
    auto& edges = scene.CreateObject("Edges", &root);
    FenceSide(scene, edges, "EdgeSouth", {West, 0, South}, {East, 0, South});
    FenceSide(scene, edges, "EdgeWest", {West, 0, South}, {West, 0, North});
    FenceSide(scene, edges, "EdgeEast", {East, 0, South}, {East, 0, North});
    // North, with the gap the eggs wall fills.
    FenceSide(scene, edges, "EdgeNorthWest", {West, 0, North}, {EggWallFrom, 0, North});
    FenceSide(scene, edges, "EdgeNorthEast", {EggWallTo, 0, North}, {East, 0, North});
    // The fence starts switched off as a whole, unlike the eggs wall, which is active from the
    // start.
    edges.SetActive(false);
    return edges;
}

SceneObject& BuildEggsWall(Scene& scene, SceneObject& root) {
    // With the gap from -9.5 to -4.5 the wall is 5 wide around x -7. The fence pieces reach 0.15
    // into the gap, so no slit is left at its ends.
    auto& wall = Under(BuildBox(scene, "EggsWall", {(EggWallFrom + EggWallTo) / 2, FenceHeight / 2, North},
                                {EggWallTo - EggWallFrom, FenceHeight, 0.5f}, {0, 0, 0}, WallColor),
                       root);
    // On the negative z side, which faces the area where the player is kept.
    AddShape(scene, wall, "Lock", "sphere", GoldColor, {0, 0.1f, -0.3f}, Vec3(0.18f));
    return wall;
}

// Kept with the world, not the tutorial: the spot stays for every later run.
SceneObject& BuildUpgradeSpot(Scene& scene, platform::SceneNode*& pointer) {
    auto& spot = scene.CreateObject("UpgradeSpot");
    spot.Node().SetPosition(UpgradeSpot);
    AddShape(scene, spot, "Pad", "cylinder", {0.3f, 0.55f, 0.95f, 1}, {0, 0.05f, 0}, {3, 0.1f, 3});
    AddShape(scene, spot, "Arrow", "box", {0.4f, 0.85f, 1.0f, 1}, {0, 1.2f, 0}, {0.35f, 1.2f, 0.35f});
    AddShape(scene, spot, "ArrowHead", "box", {0.4f, 0.85f, 1.0f, 1}, {0, 2.0f, 0}, {0.7f, 0.3f, 0.7f},
             {0, 45, 0});
    auto& point = scene.CreateObject("UpgradePointer", &spot);
    point.Node().SetLocalPosition({0, GuideNodeHeight, 0});  // as high as the guide's waypoints
    pointer = &point.Node();
    return spot;
}

SceneObject& BuildCanvas(Scene& scene) {
    auto& root = scene.CreateObject("TutorialCanvas");
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    // Width and height count equally when the canvas is scaled from its reference resolution.
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 30;  // over the HUD, under the pause menu
    root.AddComponent<RectTransform>();
    return root;
}

TutorialHelpCanvas& BuildHelp(Scene& scene, SceneObject& canvas) {
    auto& help = scene.CreateObject("TutorialHelp", &canvas);
    help.AddComponent<RectTransform>().StretchToParent();
    auto& group = help.AddComponent<platform::CanvasGroup>();
    // Help begins invisible through its group's alpha, while the object itself stays active.
    group.Alpha = 0;
    auto& box = scene.CreateObject("Box", &help);
    Place(box, {0.5f, 0.5f}, {0, 40}, {1000, 420});
    Fill(box, PanelColor);
    Text(scene, box, "Tutorial.Controls.Title", 56, {0, 140}, {940, 80}, GoldColor);
    Text(scene, box, "Tutorial.Controls.Move", 40, {0, 45}, {940, 70});
    Text(scene, box, "Tutorial.Controls.Camera", 40, {0, -30}, {940, 70});
    Text(scene, box, "Tutorial.Controls.Hit", 40, {0, -105}, {940, 70});
    // The camera pointer is null if the scene has no JoystickCamera at this moment, so the
    // character's controls should be built first.
    return help.AddComponent<TutorialHelpCanvas>(TutorialHelpCanvasDef{
        .JoystickCamera = scene.FindComponent<JoystickCamera>(true), .MainUIButtons = {}});
}

SceneObject& BuildGoldPanel(Scene& scene, SceneObject& canvas) {
    auto& panel = scene.CreateObject("GidGoldPart2", &canvas);
    Place(panel, {0.5f, 1}, {0, -110}, {760, 130});
    Fill(panel, PanelColor);
    Text(scene, panel, "Tutorial.Gold", 38, {0, 30}, {720, 60});
    auto& back = scene.CreateObject("BarBack", &panel);
    Place(back, {0.5f, 0.5f}, {0, -30}, {640, 40});
    Fill(back, {0.2f, 0.2f, 0.25f, 1});
    auto& bar = scene.CreateObject("Bar", &back);
    // Inset by 4 on each side, so the dark back shows as a border around the gold.
    bar.AddComponent<RectTransform>().StretchToParent(4, 4, 4, 4);
    auto& fill = Fill(bar, GoldColor, nullptr);
    fill.FillMethod = platform::ImageFillMethod::Horizontal;
    fill.FillAmount = 0;
    // Created after the bar as its sibling, to lie over the fill. It has no key because
    // TutorialExplainProgress is handed the label along with the fill and the coin amount.
    auto& text = Text(scene, back, nullptr, 30, {0, 0}, {640, 40});
    panel.AddComponent<TutorialExplainProgress>(
        TutorialExplainProgressDef{.Gold = Currencies().coins->Amount, .Fill = &fill, .Text = &text});
    panel.SetActive(false);
    return panel;
}

SceneObject& BuildSkip(Scene& scene, SceneObject& canvas) {
    auto& skip = scene.CreateObject("TutorialSkip", &canvas);
    Place(skip, {1, 1}, {-260, -80}, {220, 80});
    auto& image = Fill(skip, {0.06f, 0.08f, 0.12f, 0.62f});
    // Fill turned this off; the button needs its image to receive the pointer.
    image.RaycastTarget = true;
    Text(scene, skip, "Tutorial.Skip", 34, {0, 0}, {210, 70});
    // The click is connected at the end of BuildTutorialArea, because the process that handles it
    // does not exist yet.
    skip.AddComponent<platform::Button>();
    skip.SetActive(false);
    return skip;
}

// A small arrow over the meadow egg stand, shown with the walk to the eggs.
SceneObject& BuildEggPointer(Scene& scene, SceneObject& parent) {
    auto& pointer = scene.CreateObject("EggPointer", &parent);
    pointer.SetActive(false);
    // At x -7, the middle of the gap in the north fence, and beyond the wall at z 6.
    pointer.Node().SetPosition({-7, 3.2f, 8});
    AddShape(scene, pointer, "Stem", "box", GoldColor, {0, 0.4f, 0}, {0.2f, 0.7f, 0.2f});
    AddShape(scene, pointer, "Head", "box", GoldColor, {0, 0, 0}, {0.45f, 0.45f, 0.45f}, {45, 0, 45});
    return pointer;
}

}  // namespace

// The character is kept by reference in the path dots and passed to the guide, so it must stay
// alive as long as the tutorial does.
TutorialProcess& BuildTutorialArea(Scene& scene, Character& character) {
    // Lives to the end of the function, so everything built below belongs to one batch.
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject("Tutorial");

    // A yaw of 125 points along about (0.82, -0.57) in x and z. From (-5.5, 3.8) that runs almost
    // exactly through the world origin.
    GuideParts guide =
        BuildGuide(scene, GuideLayout{.Ground = GuideGround, .Yaw = 125, .Player = &character});
    Under(guide.Object, root);
    // The circle is not a child of the guide, so it needs its own move under the root, and
    // switching the guide off does not touch it.
    Under(guide.ZoneCircle, root);
    // BuildGuide returns the guide active, so it has to be switched off here.
    guide.Object.SetActive(false);

    auto& synchronizer = root.AddComponent<Synchronizer>();
    // The vein goes directly under the root and not under the nuggets' parent, so it is not hidden
    // together with them below.
    MineObject& vein = BuildDiggable(scene, GuideVein(), PetVein, 30);
    Under(vein.Object(), root);
    synchronizer.Add(&vein.Object());
    auto& gold = scene.CreateObject("MultyGoldHero", &root);
    const std::array<Vec3, 4> nuggets{Vec3{-3.5f, 0, 1.5f}, Vec3{2.5f, 0, 2.5f}, Vec3{-1.5f, 0, 4.5f},
                                      Vec3{-5, 0, -1}};
    float yaw = 0;
    for (std::size_t i = 0; i < nuggets.size(); ++i) {
        // The yaw grows before use, so the four rocks are turned by 80, 160, 240 and 320 degrees
        // and do not look like copies.
        SceneObject& rock = Under(BuildDiggable(scene, Nugget(), nuggets[i], yaw += 80).Object(), gold);
        // All four come from the same kind, so the later ones get #2, #3 and #4 to tell them
        // apart; the first keeps its name.
        if (i > 0) rock.SetName(rock.Name() + "#" + std::to_string(i + 1));
        synchronizer.Add(&rock);
    }
    // One switch for all the nuggets: the process is given this parent, not the single rocks.
    gold.SetActive(false);

    SceneObject& edges = BuildEdges(scene, root);
    SceneObject& wall = BuildEggsWall(scene, root);
    // Filled in by BuildPathLine through its reference parameter.
    PathDraw* path = nullptr;
    BuildPathLine(scene, root, character, path);
    platform::SceneNode* upgradePointer = nullptr;
    BuildUpgradeSpot(scene, upgradePointer);

    SceneObject& canvas = BuildCanvas(scene);
    // Made before the panels, so that they come after it among the canvas's children. It only
    // darkens: Fill leaves raycasts off, so clicks are not caught by it.
    auto& dimmer = scene.CreateObject("ClosePanelBlack", &canvas);
    dimmer.AddComponent<RectTransform>().StretchToParent();
    Fill(dimmer, {0, 0, 0, 0.35f}, nullptr);
    TutorialHelpCanvas& help = BuildHelp(scene, canvas);
    SceneObject& goldPanel = BuildGoldPanel(scene, canvas);
    SceneObject& skip = BuildSkip(scene, canvas);

    TutorialProcessDef def;
    def.Coins = Currencies().coins->Amount;
    def.HelpCanvas = &help;
    // The inventory is optional; without one BadPet keeps its default.
    if (PetInventorySystem* inventory = scene.FindComponent<PetInventorySystem>(true))
        def.BadPet = inventory->GetPet("1");
    def.Gid = &guide.Gid;
    def.GidPet = &guide.PetObject;
    def.PetMineTarget = &vein;
    // The first point lies south of the wall at z 6 and the goal behind it at z 6.6, both at x -6
    // within the gap, so this walk needs the wall gone.
    def.GidEggPath = BuildGuidePath(scene, "GidEggPath", std::vector<Vec3>{{-6, 0, 5}, EggGoal});
    // Both points lie north of the fence line at z 6, so the walk from the eggs passes along its
    // outer side.
    def.GidUpgradePath = BuildGuidePath(scene, "GidUpgradePath", std::vector<Vec3>{{-1, 0, 7}, UpgradeSpot});
    // BuildGuidePath returns only the nodes, so the objects that hold them are found again by
    // name. The names must match those passed above.
    for (const char* name : {"GidEggPath", "GidUpgradePath"})
        if (SceneObject* p = scene.Find(name)) Under(*p, root);
    def.UpgradePointer = upgradePointer;
    def.ChatacterPath = path;
    def.Edges = &edges;
    def.EggsWall = &wall;
    def.MultyGoldHero = &gold;
    def.GidGoldPart2 = &goldPanel;
    // The one hint that is shown from the start; the other panels wait for the process.
    def.GoToGuideExplain = &HintPanel(scene, canvas, "GoToGuideExplain", "Tutorial.GoToGuide", true);
    def.ClosePanelBlack = &dimmer;
    def.GidPetsBuy = &HintPanel(scene, canvas, "GidPetsBuy", "Tutorial.FollowToEggs", false);
    def.PetPurchaseWait = &HintPanel(scene, canvas, "PetPurchaseWait", "Tutorial.BuyPet", false);
    def.EggPointer = &BuildEggPointer(scene, root);
    def.GidUpgradeRun = &HintPanel(scene, canvas, "GidUpgradeRun", "Tutorial.FollowToUpgrades", false);
    def.GidUpgradeDesc = &HintPanel(scene, canvas, "GidUpgradeDesc", "Tutorial.UpgradeHere", false);
    def.SkipControl = &skip;
    // Takes over the def, which must not be used after this line.
    auto& process = root.AddComponent<TutorialProcess>(std::move(def));
    // The subscription ends with the process, so a later click cannot call a destroyed object. The
    // button is certain to be there, as BuildSkip adds it.
    process.SubscribeUntilDestroyed(skip.GetComponent<platform::Button>()->OnClick, &process,
                                    &TutorialProcess::SkipTutorial);
    return process;
}

}  // namespace content
