/*
 * Builds the pet models out of simple shapes, holds the catalogue of kinds, and puts together a
 * scene's pet system. The list from PetKinds drives both halves: RegisterPetTemplates makes a
 * "Pet:" + id model template of each kind, and BuildPetSystem makes data entries, grouped by
 * rarity, that refer to those templates by the same text. The entries are shared between the
 * inventory and the damage writer, as is the one damage scale, so a value written in one place is
 * seen in the other. StarterPet then tops up an empty inventory.
 */
#include "pets/Pets.h"

#include <memory>
#include <utility>

#include "character/CameraFader.h"
#include "character/Character.h"
#include "common/Shapes.h"
#include "pets/Eggs.h"
#include "pets/ObjectRenderer.h"
#include "pets/PetData.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetItemData.h"
#include "pets/PetScreen.h"
#include "pets/PetSystemSettings.h"
#include "pets/PetsDataWriter.h"
#include "pets/PlayerPet.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "values/FloatVariable.h"

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

// Used both to register the follower group and as the inventory's PetOrigin, so the two ends can't
// drift apart.
constexpr const char* PetOriginTemplate = "PetOrigin";
// Fixed colours that ignore a kind's own palette. Besides the eyes, Eye colours the beetle's legs
// and the panda's eye patches, and White the bellies of the penguin and the panda.
const Color Eye{0.05f, 0.05f, 0.07f, 1};
const Color White{0.97f, 0.97f, 0.95f, 1};

// Every part is a direct child of the model, so the preview capture layer reaches all of them.
void Part(platform::Scene& scene, SceneObject& model, const char* mesh, Color color, Vec3 position,
          Vec3 scale, Vec3 euler = {0, 0, 0}, float glow = 0) {
    // The glow is the part's own colour scaled, so the default 0 gives black, which adds no light.
    // The beetle's accent {0.2, 0.8, 0.6} at glow 0.3 emits {0.06, 0.24, 0.18}.
    platform::Material material;
    material.BaseColor = color;
    material.Emission = {color.R * glow, color.G * glow, color.B * glow, 1};
    material.Smoothness = 0.45f;
    AddShapeWithMaterial(scene, model, "Part", mesh, material, position, scale, euler, true);
}

// A round body with a head in front (+Z), two eyes, and the kind's features.
void BuildPetModel(platform::Scene& scene, SceneObject& m, const PetKind& k) {
    const Color b = k.body, a = k.accent;
    // Upright kinds get a tall trunk with the head almost straight above it; the others get a
    // long, low trunk with the head pushed forward. A new shape that should stand has to be added
    // to this list.
    const bool upright = k.shape == PetShape::Penguin || k.shape == PetShape::Owl ||
                         k.shape == PetShape::Golem || k.shape == PetShape::Chick ||
                         k.shape == PetShape::Panda;
    // Eyes, ears, beaks and crests are placed relative to these two values, so a change here
    // carries them along. Wings, tails, feet and bellies mostly use fixed positions and would have
    // to be moved by hand.
    const float headY = upright ? 0.78f : 0.55f, headZ = upright ? 0.05f : 0.3f;
    Part(scene, m, "sphere", b, {0, 0.32f, 0}, upright ? Vec3(0.62f, 0.7f, 0.58f) : Vec3(0.6f, 0.5f, 0.75f));
    Part(scene, m, "sphere", b, {0, headY, headZ}, Vec3(0.48f));
    // Multiplying the x position and the turn by side mirrors a pair: a part at x 0.3 turned by 20
    // gets a twin at -0.3 turned by -20. The pairs in the cases below work the same way.
    for (float side : {-1.0f, 1.0f}) {
        // The panda's outer eye takes the same dark colour as the pupil, so the two spheres read
        // as one dark patch on its white face.
        Part(scene, m, "sphere", k.shape == PetShape::Panda ? Eye : White,
             {side * 0.11f, headY + 0.05f, headZ + 0.2f}, Vec3(0.13f, 0.13f, 0.08f));
        // The pupil sits 0.04 further forward than the white; at the same depth it would be buried
        // inside the larger sphere.
        Part(scene, m, "sphere", Eye, {side * 0.11f, headY + 0.05f, headZ + 0.24f},
             Vec3(0.07f, 0.07f, 0.04f));
    }
    // There is no default case: a shape without one here still gets a trunk, a head and eyes, but
    // none of its own features.
    switch (k.shape) {
        case PetShape::Mole:
            Part(scene, m, "sphere", a, {0, headY - 0.05f, headZ + 0.24f}, Vec3(0.14f));
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", a, {side * 0.3f, 0.12f, 0.25f}, Vec3(0.18f, 0.06f, 0.14f),
                     {0, side * 20, 0});
            break;
        case PetShape::Bunny:
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "capsule", b, {side * 0.1f, headY + 0.38f, headZ - 0.05f},
                     Vec3(0.1f, 0.2f, 0.06f), {-10, 0, side * 10});
            Part(scene, m, "sphere", a, {0, 0.38f, -0.38f}, Vec3(0.18f));
            break;
        case PetShape::Chick:
            // The box is as wide as it is deep, so turning it 45 degrees about Y points an edge
            // forward and makes a beak.
            Part(scene, m, "box", a, {0, headY - 0.04f, headZ + 0.26f}, Vec3(0.12f, 0.06f, 0.12f),
                 {0, 45, 0});
            Part(scene, m, "sphere", b, {0, headY + 0.28f, headZ}, Vec3(0.1f, 0.14f, 0.1f));
            break;
        case PetShape::Piglet:
            // The quarter turn about X brings the cylinder's short Y axis onto Z, so the flat disc
            // of the snout faces forward.
            Part(scene, m, "cylinder", a, {0, headY - 0.04f, headZ + 0.25f}, Vec3(0.16f, 0.04f, 0.16f),
                 {90, 0, 0});
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", a, {side * 0.15f, headY + 0.22f, headZ}, Vec3(0.1f, 0.1f, 0.04f),
                     {0, 0, side * 30});
            break;
        case PetShape::Fox:
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", b, {side * 0.14f, headY + 0.26f, headZ}, Vec3(0.1f, 0.18f, 0.05f),
                     {0, 0, side * 15});
            Part(scene, m, "sphere", a, {0, headY - 0.08f, headZ + 0.22f}, Vec3(0.16f, 0.12f, 0.18f));
            Part(scene, m, "capsule", b, {0, 0.42f, -0.5f}, Vec3(0.16f, 0.22f, 0.16f), {-50, 0, 0});
            // The tail's tip: higher and further back than the middle of the leaning capsule
            // above, so it has to move with that capsule's position and angle.
            Part(scene, m, "sphere", a, {0, 0.58f, -0.68f}, Vec3(0.16f));
            break;
        case PetShape::Frog:
            for (float side : {-1.0f, 1.0f}) {
                Part(scene, m, "sphere", b, {side * 0.14f, headY + 0.2f, headZ + 0.05f}, Vec3(0.18f));
                Part(scene, m, "sphere", a, {side * 0.3f, 0.1f, 0.1f}, Vec3(0.2f, 0.1f, 0.3f));
            }
            break;
        case PetShape::Penguin:
            Part(scene, m, "sphere", White, {0, 0.34f, 0.12f}, Vec3(0.45f, 0.55f, 0.4f));
            Part(scene, m, "box", a, {0, headY - 0.05f, headZ + 0.26f}, Vec3(0.1f, 0.06f, 0.14f));
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", b, {side * 0.32f, 0.38f, 0}, Vec3(0.06f, 0.35f, 0.18f),
                     {0, 0, side * 20});
            break;
        case PetShape::Cat:
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", b, {side * 0.14f, headY + 0.24f, headZ}, Vec3(0.12f, 0.14f, 0.05f),
                     {0, 0, side * 40}, 0.3f);
            Part(scene, m, "capsule", b, {0, 0.5f, -0.45f}, Vec3(0.07f, 0.25f, 0.07f), {-30, 0, 0}, 0.3f);
            // A thin glowing square through the head. It is 0.5 wide but about 0.71 from corner to
            // corner, against 0.48 for the head, so the corners stick out all round.
            Part(scene, m, "box", a, {0, headY + 0.1f, headZ - 0.02f}, Vec3(0.5f, 0.04f, 0.5f), {0, 45, 0},
                 0.6f);
            break;
        case PetShape::Owl:
            for (float side : {-1.0f, 1.0f}) {
                Part(scene, m, "sphere", a, {side * 0.36f, 0.45f, 0}, Vec3(0.12f, 0.45f, 0.35f),
                     {0, 0, side * 25});
                Part(scene, m, "box", b, {side * 0.14f, headY + 0.26f, headZ}, Vec3(0.06f, 0.12f, 0.05f),
                     {0, 0, side * 20});
            }
            Part(scene, m, "box", Color{1, 0.7f, 0.2f, 1}, {0, headY - 0.06f, headZ + 0.25f},
                 Vec3(0.07f, 0.1f, 0.07f));
            break;
        case PetShape::Beetle:
            Part(scene, m, "sphere", a, {0, 0.4f, -0.05f}, Vec3(0.66f, 0.4f, 0.8f), {0, 0, 0}, 0.3f);
            Part(scene, m, "box", a, {0, headY + 0.18f, headZ + 0.15f}, Vec3(0.06f, 0.3f, 0.06f), {35, 0, 0},
                 0.3f);
            // Two sides times three depths give the six legs.
            for (float side : {-1.0f, 1.0f})
                for (float z : {-0.2f, 0.05f, 0.3f})
                    Part(scene, m, "box", Eye, {side * 0.34f, 0.1f, z}, Vec3(0.18f, 0.04f, 0.04f),
                         {0, 0, side * 30});
            break;
        case PetShape::Panda:
            // Set 0.1 forward of the trunk, so the white comes through at the belly while the
            // trunk keeps its own colour behind.
            Part(scene, m, "sphere", White, {0, 0.36f, 0.1f}, Vec3(0.5f, 0.5f, 0.45f));
            Part(scene, m, "sphere", White, {0, headY, headZ + 0.04f}, Vec3(0.44f));
            for (float side : {-1.0f, 1.0f}) {
                Part(scene, m, "sphere", a, {side * 0.17f, headY + 0.2f, headZ}, Vec3(0.14f));
                Part(scene, m, "sphere", a, {side * 0.3f, 0.3f, 0.15f}, Vec3(0.18f, 0.3f, 0.18f));
            }
            break;
        case PetShape::Bat:
            for (float side : {-1.0f, 1.0f}) {
                Part(scene, m, "box", a, {side * 0.48f, 0.5f, -0.05f}, Vec3(0.55f, 0.04f, 0.35f),
                     {0, 0, side * 25});
                Part(scene, m, "box", b, {side * 0.13f, headY + 0.25f, headZ}, Vec3(0.08f, 0.16f, 0.04f),
                     {0, 0, side * 15});
            }
            break;
        case PetShape::Golem:
            Part(scene, m, "box", b, {0, 0.35f, 0}, Vec3(0.6f, 0.6f, 0.5f), {0, 10, 0});
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", b, {side * 0.4f, 0.3f, 0.05f}, Vec3(0.2f, 0.45f, 0.2f),
                     {0, 0, side * 10});
            // Two crystals follow the head, which puts the first at 0.78 + 0.28 = 1.06; the third
            // has a fixed place low on the back. They share one tilt and one glow.
            for (const Vec3& p : {Vec3{0, headY + 0.28f, headZ}, Vec3{0.18f, headY + 0.22f, headZ - 0.1f},
                                  Vec3{-0.16f, 0.62f, -0.2f}})
                Part(scene, m, "box", a, p, Vec3(0.1f, 0.26f, 0.1f), {10, 45, 15}, 0.7f);
            break;
        case PetShape::Dragon:
            for (float side : {-1.0f, 1.0f}) {
                Part(scene, m, "box", a, {side * 0.5f, 0.6f, -0.1f}, Vec3(0.6f, 0.04f, 0.4f),
                     {0, side * 15, side * 30}, 0.2f);
                Part(scene, m, "box", a, {side * 0.12f, headY + 0.26f, headZ - 0.08f},
                     Vec3(0.05f, 0.2f, 0.05f), {-30, 0, side * 10}, 0.4f);
            }
            Part(scene, m, "capsule", b, {0, 0.3f, -0.55f}, Vec3(0.12f, 0.3f, 0.12f), {-70, 0, 0});
            Part(scene, m, "sphere", b, {0, headY - 0.08f, headZ + 0.25f}, Vec3(0.24f, 0.18f, 0.24f));
            break;
        case PetShape::Phoenix:
            for (float side : {-1.0f, 1.0f})
                Part(scene, m, "box", a, {side * 0.5f, 0.62f, -0.05f}, Vec3(0.6f, 0.05f, 0.32f),
                     {0, side * 20, side * 35}, 0.9f);
            // The middle value 0 gives an upright centre feather without offset or roll, and the
            // outer two lean 20 degrees to either side.
            for (float side : {-1.0f, 0.0f, 1.0f})
                Part(scene, m, "box", a, {side * 0.12f, headY + 0.3f, headZ - 0.05f},
                     Vec3(0.05f, 0.26f, 0.05f), {-20, 0, side * 20}, 0.9f);
            Part(scene, m, "box", a, {0, 0.35f, -0.6f}, Vec3(0.3f, 0.05f, 0.5f), {-20, 0, 0}, 0.9f);
            Part(scene, m, "box", Color{1, 0.8f, 0.2f, 1}, {0, headY - 0.06f, headZ + 0.26f},
                 Vec3(0.07f, 0.08f, 0.1f));
            break;
    }
}

// Columns follow PetKind's field order: id, name, rarity, damage, flies, shape, body, accent. An
// id must be unique, because it names both the model template and the balance row. A rarity must
// be a valid PetItemData::ItemType, because BuildPetSystem uses it as an index. The first row
// doubles as the starter pet.
std::vector<PetKind> MakeKinds() {
    using S = PetShape;
    return {
        {"1", "Mole", 0, 2, false, S::Mole, {0.42f, 0.33f, 0.3f, 1}, {0.95f, 0.6f, 0.65f, 1}},
        {"2", "Bunny", 0, 3, false, S::Bunny, {0.95f, 0.93f, 0.9f, 1}, {1, 1, 1, 1}},
        {"3", "Chick", 0, 3, false, S::Chick, {1.0f, 0.88f, 0.3f, 1}, {1.0f, 0.55f, 0.15f, 1}},
        {"4", "Piglet", 0, 4, false, S::Piglet, {1.0f, 0.7f, 0.75f, 1}, {0.9f, 0.5f, 0.58f, 1}},
        {"5", "Fox", 1, 7, false, S::Fox, {0.95f, 0.5f, 0.18f, 1}, {0.98f, 0.96f, 0.92f, 1}},
        {"6", "Frog", 1, 8, false, S::Frog, {0.4f, 0.8f, 0.3f, 1}, {0.3f, 0.65f, 0.22f, 1}},
        {"7", "Penguin", 1, 9, false, S::Penguin, {0.15f, 0.17f, 0.22f, 1}, {1.0f, 0.65f, 0.15f, 1}},
        {"8", "Golden Cat", 2, 15, false, S::Cat, {1.0f, 0.78f, 0.22f, 1}, {1.0f, 0.92f, 0.4f, 1}},
        {"9", "Owl", 2, 17, true, S::Owl, {0.6f, 0.45f, 0.3f, 1}, {0.45f, 0.32f, 0.2f, 1}},
        {"10", "Jewel Beetle", 2, 18, false, S::Beetle, {0.15f, 0.3f, 0.25f, 1}, {0.2f, 0.8f, 0.6f, 1}},
        {"11", "Panda", 3, 30, false, S::Panda, {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.1f, 0.12f, 1}},
        {"12", "Night Bat", 3, 34, true, S::Bat, {0.35f, 0.25f, 0.45f, 1}, {0.22f, 0.15f, 0.3f, 1}},
        {"13", "Crystal Golem", 3, 38, false, S::Golem, {0.5f, 0.5f, 0.56f, 1}, {0.5f, 0.85f, 1.0f, 1}},
        {"14", "Dragon", 4, 70, true, S::Dragon, {0.85f, 0.18f, 0.2f, 1}, {1.0f, 0.6f, 0.2f, 1}},
        {"15", "Phoenix", 4, 90, true, S::Phoenix, {1.0f, 0.45f, 0.1f, 1}, {1.0f, 0.85f, 0.25f, 1}},
    };
}

// Gives the first kind to a player who owns no pet; runs after the player's pets are loaded.
class StarterPet : public platform::Component {
public:
    // Waits for the first frame because an inventory checked before loading would look empty for a
    // returning player too, who would then be given another Mole. Without an inventory, or with an
    // empty catalogue, it does nothing.
    void FirstFrame() override {
        PetInventorySystem* inventory = PetInventorySystem::Instance();
        if (inventory && inventory->TotalPets() == 0 && !PetKinds().empty())
            inventory->AddPet(PetKinds().front().id);
    }
};

}  // namespace

// The list is built on the first call and stays unchanged for the rest of the run, so callers may
// keep references to its elements.
const std::vector<PetKind>& PetKinds() {
    static const std::vector<PetKind> kinds = MakeKinds();
    return kinds;
}

// The Dragon, id "14", gives "pet.damage.14", the row that replaces its built-in 70.
std::string PetDamageKey(const std::string& id) {
    return "pet.damage." + id;
}

// Rarities 0 to 4 pick from the table, so 2 gives the gold of the Golden Cat; anything else, such
// as -1 or 5, gives white. The bound 5 must grow with the table.
Color RarityColor(int rarity) {
    static const Color colors[] = {{0.8f, 0.8f, 0.8f, 1},
                                   {0.3f, 0.6f, 1.0f, 1},
                                   {1.0f, 0.8f, 0.15f, 1},
                                   {0.75f, 0.35f, 1.0f, 1},
                                   {1.0f, 0.3f, 0.25f, 1}};
    return rarity >= 0 && rarity < 5 ? colors[rarity] : Color{1, 1, 1, 1};
}

void RegisterPetTemplates() {
    RegisterPetScreenTemplates();
    RegisterEggTemplates();
    for (const PetKind& kind : PetKinds()) {
        // The builder holds its own copy of the kind, since it runs later, when a model is
        // created, and not during this loop.
        platform::Templates::Register("Pet:" + kind.id,
                                      [kind](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                                          auto& model = scene.CreateObject("Pet:" + kind.name, parent);
                                          model.AddComponent<PetData>();
                                          BuildPetModel(scene, model, kind);
                                          model.AddComponent<CameraFader>();
                                          return model;
                                      });
    }
    platform::Templates::Register(PetOriginTemplate,
                                  [](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                                      auto& group = scene.CreateObject("PlayerPets", parent);
                                      // The height offset of -0.7 puts a slot 0.95 - 0.7 = 0.25 m
                                      // above the ground, so a 0.2 m drop from the jitter still
                                      // leaves 0.05 m.
                                      PlayerPetDef pets;
                                      // The character's node rests 0.95 m above the ground and every slot
                                      // draws up to 0.2 m of height jitter: raised by that much, no pet
                                      // sinks into the ground behind it.
                                      // Two abreast, beside and behind, clear of the chase
                                      // camera's line to the miner.
                                      pets.OffsetSettings.OffsetOfTarget = {0, -0.7f, -1.1f};
                                      pets.OffsetSettings.Spacing = {1.0f, 1.2f};
                                      pets.OffsetSettings.ColumnsCount = 2;
                                      pets.OffsetSettings.LaneHalfWidth = 0.75f;
                                      pets.OffsetSettings.UniformScale = 0.9f;
                                      group.AddComponent<PlayerPet>(pets);
                                      return group;
                                  });
}

// Fills the inventory's and the writer's definitions first and adds the components last, because
// each definition is moved into its component. The returned inventory belongs to the scene object
// made here, so the reference is good for as long as that object lives.
PetInventorySystem& BuildPetSystem(platform::Scene& scene, Character& character,
                                   std::shared_ptr<FloatVariable> damageScale, const PetScreenParts* screen) {
    // Holds back the Created hooks until the whole system stands, so a component's hook can find
    // the ones added after it.
    platform::SceneBatch batch(scene);
    auto& object = scene.CreateObject("PetInventorySystem");
    PetInventorySystemDef inventoryDef;
    inventoryDef.PetOrigin = PetOriginTemplate;
    // One group per rarity, sized before the loops below index into it; a rarity without pets
    // keeps an empty group.
    inventoryDef.PetGroups.resize(PetItemData::ItemTypeCount);
    PetsDataWriterDef writer;
    // One scale on every pet's damage: the power stat's value where the scene has stats, else the
    // balance table's.
    const bool fromStat = damageScale != nullptr;
    // The move leaves damageScale null, which is why fromStat is worked out beforehand. Without a
    // stat the scale starts at 1, so the pets deal their plain damage until a balance value
    // replaces it.
    writer.DamageScale = fromStat ? std::move(damageScale) : std::make_shared<FloatVariable>(1.0f);
    // Left unset when a stat supplies the scale; otherwise the balance row would compete with the
    // stat for the same variable.
    if (!fromStat) writer.DamageScaleSyncId = PetDamageScaleKey;
    for (int r = 0; r < PetItemData::ItemTypeCount; ++r)
        inventoryDef.PetGroups[static_cast<std::size_t>(r)].Color = RarityColor(r);
    for (const PetKind& kind : PetKinds()) {
        // The model's scale pointer is the writer's own variable, so one change rescales the whole
        // catalogue. The Mole, for example, gets damage 2, the key "pet.damage.1" and the template
        // "Pet:1".
        auto model = std::make_shared<PetData>(
            PetDataDef{.Type = kind.flies ? PlayerPet::PetType::onAir : PlayerPet::PetType::onGround,
                       .DamageSyncId = PetDamageKey(kind.id),
                       .DamageIndex = 0,
                       .Damage = kind.damage,
                       .DamageScale = writer.DamageScale,
                       .HitInterval = 1,
                       .Template = "Pet:" + kind.id});
        // The same object goes to the writer here and into the inventory's item below, so synced
        // damage reaches the item without being copied over.
        writer.Pets.push_back(model);
        inventoryDef.PetGroups[static_cast<std::size_t>(kind.rarity)].DataArray.push_back(
            std::make_shared<PetItemData>(kind.id, model, kind.name,
                                          static_cast<PetItemData::ItemType>(kind.rarity)));
        // Kept in step with the items added to the groups; it ends at 15 for the present
        // catalogue.
        ++inventoryDef.PetItemDataCount;
    }

    // The preview studio, far below the world where no other camera looks.
    auto& studio = scene.CreateObject("ObjectRenderer");
    studio.Node().SetPosition({0, -200, 0});
    auto& cameraObject = scene.CreateObject("PreviewCamera", &studio);
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.SetFieldOfView(35);
    // Zero alpha, so the picture has nothing behind the pet and can lie on a slot of whatever
    // colour.
    camera.SetBackgroundColor({0, 0, 0, 0});
    auto& lightObject = scene.CreateObject("PreviewLight", &studio);
    lightObject.Node().SetEulerAngles({40, 200, 0});
    auto& light = lightObject.AddComponent<platform::Light>();
    // A model is built facing +Z, away from a camera at the studio's origin; the yaw of 200 turns
    // it back towards the camera, 20 degrees off face-on.
    inventoryDef.ObjectRenderer =
        &studio.AddComponent<ObjectRenderer>(ObjectRendererDef{.ModelOffset = {0, -0.45f, 2.6f},
                                                               .ModelRotation = {0, 200, 0},
                                                               .DirectionalLight = &light,
                                                               .ScreenshotCamera = &camera});

    // The screen is used in two steps: its parts must be in the definition before that is moved
    // into the component, while the buttons need the finished inventory to act on. Without a
    // screen both steps are skipped.
    if (screen) UsePetScreen(inventoryDef, *screen);
    auto& inventory = object.AddComponent<PetInventorySystem>(std::move(inventoryDef));
    if (screen) WirePetScreen(inventory, *screen);
    object.AddComponent<PetsDataWriter>(std::move(writer));
    // The rigidbody is looked up right here, so the character needs its body before this function
    // is called.
    object.AddComponent<PetSystemSettings>(PetSystemSettingsDef{
        .Player = character.Object().GetComponent<platform::Rigidbody>(), .ToDisableOnOpenEgg = {}});
    object.AddComponent<StarterPet>();
    return inventory;
}

}  // namespace content
