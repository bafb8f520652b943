/*
 * Moves a group of pets each frame: a pet without a dig target trails its slot behind the target
 * node, and one with a dig target travels there and hits it until it breaks or leaves.
 * InitializePositions lays out the slots, and AddPet runs it again for the whole group.
 * SendPetToMine picks a pet and SetMineTarget subscribes it to the mine object's events, whose
 * handlers drop the target so that Frame brings the pet back. Frame proposes a position, which
 * OnGround corrects for ground pets before it reaches the node.
 */
#include "pets/PlayerPet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "pets/PetData.h"
#include "pets/PetInventorySystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

using platform::Quat;
using platform::Vec3;

namespace {
constexpr float TravelSpeed = 15;  // metres per second of a pet going to or from a dig target
constexpr float RelinkDistance = 2;

// A near-zero direction gives the identity, as it cannot be normalized. One almost straight up or
// down takes Forward as its up vector, because an up parallel to the view leaves the roll
// undefined.
Quat LookAlong(const Vec3& direction) {
    if (platform::Math::Length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 dir = platform::Math::Normalize(direction);
    const Vec3 up = std::fabs(platform::Math::Dot(dir, platform::Math::Up)) > 0.9999f
                        ? platform::Math::Forward
                        : platform::Math::Up;
    return platform::Math::LookRotation(dir, up);
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float length = platform::Math::Length(d);
    if (length <= maxStep || length < 1e-6f) return to;
    return from + d / length * maxStep;
}
}  // namespace

PlayerPet::PlayerPet() : PlayerPet(PlayerPetDef{}) {}

PlayerPet::PlayerPet(PlayerPetDef def)
    : _offsetSettings(def.OffsetSettings),
      _movementSmooth(def.MovementSmooth),
      _rotationSmooth(def.RotationSmooth),
      _tiltFactor(def.TiltFactor),
      _tiltSpeed(def.TiltSpeed),
      _groundOffset(def.GroundOffset),
      _stepHeight(def.StepHeight),
      _radius(def.Radius),
      _groundLayers(def.GroundLayers) {
    // The test is for being inside the range, so a NaN, which fails both comparisons, is replaced
    // too.
    auto inRange = [](const char* name, float& value, float low, float high, float fallback) {
        if (value >= low && value <= high) return;
        platform::Log::Warning("PlayerPet: {} {} is outside {}..{}; using {}", name, value, low, high,
                               fallback);
        value = fallback;
    };
    inRange("GroundOffset", _groundOffset, 0, 5, 0.3f);
    inRange("StepHeight", _stepHeight, 0, 3, 0.6f);
    inRange("Radius", _radius, 0.05f, 3, 0.3f);
    inRange("LaneHalfWidth", _offsetSettings.LaneHalfWidth, 0, 10, 0);
}

void PlayerPet::PetReference::ResetDelay() {
    HitDelay = petData ? petData->HitInterval() : 0;
}

PlayerPet* PlayerPet::Initialize(platform::SceneNode& target) {
    if (!platform::Engine::HasCurrent()) return nullptr;
    platform::Scene& scene = platform::Engine::Current().ActiveScene();
    const std::string& origin = PetInventorySystem::GetPetOrigin();
    platform::SceneObject* object = nullptr;
    if (!origin.empty() && platform::Templates::Has(origin))
        object = platform::Templates::Instantiate(scene, origin);
    if (!object) object = &scene.CreateObject("PlayerPets");
    PlayerPet* group = object->GetComponent<PlayerPet>();
    if (!group) group = &object->AddComponent<PlayerPet>();
    group->_targetCharacterT = &target;
    group->Publish(*group);  // bots' groups are never published
    if (LocationDependencies* dependencies = LocationDependencies::Get()) dependencies->SetPlayerPets(group);
    return group;
}

int PlayerPet::AddPet(const PetData& petModel) {
    return AddPet(petModel, petModel.GetPetType());
}

// Returns the new pet's index, which holds until an earlier pet is removed. The model passed in is
// only copied from; the group keeps the PetData of the instance.
int PlayerPet::AddPet(const PetData& petModel, PetType type) {
    platform::SceneObject* instance = nullptr;
    if (!petModel.Template().empty())
        instance = platform::Templates::Instantiate(Object().GetScene(), petModel.Template(), &Object());
    if (!instance) instance = &Object().GetScene().CreateObject("Pet", &Object());
    PetData* data = instance->GetComponent<PetData>();
    if (!data) data = &instance->AddComponent<PetData>();
    data->CopyFrom(petModel);

    PetReference pet;
    pet.petData = data;
    pet.petType = type;
    pet.TiltSlidedTime = platform::Random::Range(0.0f, 2.0f);
    _pets.push_back(std::move(pet));
    InitializePositions();

    const float scale = _offsetSettings.UniformScale;
    // Placed straight at its slot in world space, so a new pet, linked by default, does not slide
    // in from wherever the instance was created.
    if (_targetCharacterT)
        instance->Node().SetPosition(_targetCharacterT->Position() +
                                     _targetCharacterT->Rotation() * _pets.back().Position);
    instance->Node().SetLocalScale(Vec3(scale));
    // The balance tables may still be on their way; the follower's damage syncs when they are.
    data->Sync();
    return static_cast<int>(_pets.size()) - 1;
}

// An id outside the list does nothing, which also covers RemoveLast on an empty group, where the
// id is -1. Later pets move down one index, but slots stay as they are until the next
// InitializePositions.
void PlayerPet::RemovePet(int id) {
    if (id < 0 || id >= static_cast<int>(_pets.size())) return;
    PetReference& pet = _pets[static_cast<std::size_t>(id)];
    Unlisten(pet);
    if (pet.petData) Object().GetScene().Destroy(pet.petData->Object());
    _pets.erase(_pets.begin() + id);
}

void PlayerPet::RemoveLast() {
    RemovePet(static_cast<int>(_pets.size()) - 1);
}

void PlayerPet::RemoveAll() {
    for (PetReference& pet : _pets) {
        Unlisten(pet);
        if (pet.petData) Object().GetScene().Destroy(pet.petData->Object());
    }
    _pets.clear();
}

void PlayerPet::InitializePositions() {
    const int c = _offsetSettings.GetColumnsCount();
    const int n = static_cast<int>(_pets.size());
    const Vec3 offset = _offsetSettings.OffsetOfTarget;
    const platform::Vec2 spacing = _offsetSettings.Spacing;
    for (int i = 0; i < n; ++i) {
        const int row = i / c;
        const int col = i - c * row;
        // Pets in this row; a short last row is centred on its own count. Five pets in three
        // columns at spacing 1.2 give x of -1.2, 0 and 1.2 in row 0, then -0.6 and 0.6 in row 1,
        // before jitter and offset.
        const int k = std::min(c, n - c * row);
        const float jx = platform::Random::Range(-0.5f, 0.5f);
        const float jz = platform::Random::Range(-0.5f, 0.5f);
        const float jy = platform::Random::Range(-0.2f, 0.2f);
        PetReference& pet = _pets[static_cast<std::size_t>(i)];
        float x = spacing.x * (static_cast<float>(col) + 0.5f) - spacing.x * static_cast<float>(k) * 0.5f;
        // Out of the lane behind the target: each side moves out by the lane, and a middle slot
        // goes to one side, alternating row by row.
        const float lane = _offsetSettings.LaneHalfWidth;
        // With a lane of 1 and spacing 1.2, a first row at -1.2, 0 and 1.2 becomes -2.2, 1.6 and
        // 2.2: the middle slot first steps to 0.6, because at 0 it has no side to be pushed to.
        if (lane > 0) {
            if (std::fabs(x) < 1e-4f) x = (row % 2 == 0 ? 1.0f : -1.0f) * spacing.x * 0.5f;
            x += x > 0 ? lane : -lane;
        }
        pet.Position.x = offset.x + jx + x;
        pet.Position.y = offset.y + jy;
        pet.Position.z = offset.z + jz - spacing.y * static_cast<float>(row);
        pet.Place = row + 1;
    }
}

void PlayerPet::SendPetToMine(MineObject& mineObject) {
    platform::Log::Info("SendPetToMine {}", mineObject.Object().Name());
    const int n = static_cast<int>(_pets.size());
    if (n == 0) return;
    // The search for a free pet starts here and wraps round: with three pets and a last index of 0
    // it tries 1, 2, 0. The modulo also brings the index back into range after pets were removed.
    const int i = (_lastSentPet + 1) % n;
    _lastSentPet = i;
    for (int j = i; j < n; ++j)
        if (!_pets[static_cast<std::size_t>(j)]._mineTarget)
            return SetMineTarget(_pets[static_cast<std::size_t>(j)], mineObject);
    for (int j = 0; j < _lastSentPet; ++j)
        if (!_pets[static_cast<std::size_t>(j)]._mineTarget)
            return SetMineTarget(_pets[static_cast<std::size_t>(j)], mineObject);
    // All busy: the pet that has dug longest goes. The index after the last one sent is that pet
    // only while every send went round in order; a pet freed early and sent again breaks it.
    auto oldest = std::min_element(
        _pets.begin(), _pets.end(),
        [](const PetReference& a, const PetReference& b) { return a.SentOrder < b.SentOrder; });
    _lastSentPet = static_cast<int>(oldest - _pets.begin());
    SetMineTarget(*oldest, mineObject);
}

// Works for a busy pet too: the old target's subscriptions go first, so its breaking later cannot
// clear the new target.
void PlayerPet::SetMineTarget(PetReference& pet, MineObject& target) {
    Unlisten(pet);
    pet.SentOrder = ++_sends;
    PetData* data = pet.petData;
    pet._mineTarget = &target;
    // The handlers capture the PetData and not the PetReference, because the references sit in a
    // vector that moves them when pets are added or erased, while the PetData stays with its scene
    // object.
    pet._targetDestroyed = target.OnDestroy.Subscribe([this, data] { ClearMineTarget(data); });
    pet._targetGone = target.OnGone.Subscribe([this, data] { ClearMineTarget(data); });
    // Unlinked from the start, so that once the target is gone the pet travels back at TravelSpeed
    // instead of closing the gap by a fraction per frame.
    pet.IsLinked = false;
}

void PlayerPet::ClearMineTarget(PetData* data) {
    for (PetReference& pet : _pets)
        if (pet.petData == data) {
            Unlisten(pet);
            return;
        }
}

// Ends the target pointer and its two subscriptions together; a pointer kept without them could
// outlive the mine object.
void PlayerPet::Unlisten(PetReference& pet) {
    pet._targetDestroyed.Reset();
    pet._targetGone.Reset();
    pet._mineTarget = nullptr;
}

// Wall first, then floor: the downward ray must start from the x and z left after sliding, or it
// would measure the ground at a place the pet does not reach.
Vec3 PlayerPet::OnGround(const Vec3& from, const Vec3& to, float dt) const {
    Vec3 next = to;
    Vec3 move(to.x - from.x, 0, to.z - from.z);
    const float length = platform::Math::Length(move);
    platform::RaycastHit hit;
    if (length > 1e-4f) {
        // Feet height of where it stands now, plus a step: what this ray meets is a wall.
        const Vec3 knee = from + Vec3(0, _stepHeight - _groundOffset + 0.05f, 0);
        const Vec3 along = move / length;
        if (platform::Physics::Raycast(knee, along, length + _radius, _groundLayers, hit)) {
            // Up to the wall's skin, then the rest of the way along its face.
            Vec3 n(hit.Normal.x, 0, hit.Normal.z);
            const float nl = platform::Math::Length(n);
            n = nl > 1e-4f ? n / nl : -along;
            // With a 0.5 move, radius 0.3 and a hit at 0.4, approach is 0.1 and 0.4 is left over.
            // Only the part of that rest pointing into the wall is removed, so head-on nothing
            // remains, and at a slant the pet glides along.
            const float approach = std::min(std::max(0.0f, hit.Distance - _radius), length);
            const Vec3 rest = move - along * approach;
            const Vec3 slide = rest - n * std::min(0.0f, platform::Math::Dot(rest, n));
            next.x = from.x + along.x * approach + slide.x;
            next.z = from.z + along.z * approach + slide.z;
        }
    }
    // Down onto what is under it, from a step above its feet: a step up is climbed, a drop followed.
    const float feet = from.y - _groundOffset;
    const Vec3 top(next.x, feet + _stepHeight + 0.05f, next.z);
    // Finds ground from about a step above the feet to nearly 8 m below them. With none in reach,
    // the height of the proposed position stands.
    if (platform::Physics::Raycast(top, Vec3(0, -1, 0), _stepHeight + 8, _groundLayers, hit)) {
        const float ground = hit.Point.y + _groundOffset;
        // Quick, not instant: a step reads as a hop, not a jump cut.
        next.y = from.y + (ground - from.y) * platform::Math::Clamp01(dt * 14);
    }
    return next;
}

// With the default settings the pitch is set between 0 and 12 degrees and the roll shifted by up
// to 1.2 either way. The stretch peaks with the tilt: a limit of 0.2 gives at most 1.2, and limits
// above 0.4 count as 0.4.
float PlayerPet::ApplyTilt(Quat& q, float t, float limit) const {
    const float h = std::sin(_tiltSpeed * t);
    const Vec3 e = platform::Math::ToEuler(q);
    q = platform::Math::FromEuler(Vec3(_tiltFactor * std::fabs(h), e.y, e.z + _tiltFactor * h / 10));
    return 1 + std::min(limit, 0.4f) * std::fabs(h);
}

void PlayerPet::FirstFrame() {
    InitializePositions();
    for (PetReference& pet : _pets)
        if (pet.petData) pet.petData->Node().SetPosition(pet.Position);
}

void PlayerPet::Frame() {
    if (!_targetCharacterT) return;
    const float dt = platform::Time::DeltaTime();
    const float T = platform::Time::TimeSinceLevelLoad();
    const Vec3 P = _targetCharacterT->Position();
    const Quat R = _targetCharacterT->Rotation();
    const float step = TravelSpeed * dt;
    const float scale = _offsetSettings.UniformScale;
    float b = 0;
    // Indexed: a hit may break the target, whose handlers clear targets (never add or remove pets).
    for (std::size_t i = 0; i < _pets.size(); ++i) {
        PetReference& pet = _pets[i];
        if (!pet.petData) continue;
        platform::SceneNode& node = pet.petData->Node();
        const Vec3 p = node.Position();
        Vec3 position = p;
        Quat rotation = node.Rotation();
        if (MineObject* m = pet._mineTarget) {
            const Vec3 d = m->Node().Position() - p;
            if (m->DigRadius() > platform::Math::Length(d)) {
                // The delay runs down at double speed and each hit deals half, so the damage over
                // time stays about one full hit per HitInterval: an interval of 1 s gives a half
                // hit every 0.5 s.
                pet.HitDelay -= 2 * dt;
                if (pet.HitDelay <= 0) {
                    pet.HitDelay = pet.petData->HitInterval();
                    // This can clear the pet's target through the handlers, so m must not be used
                    // after it in this pass.
                    m->TakeDamage(pet.petData->ScaledDamage() / 2);
                }
            } else {
                rotation = LookAlong(d);
                position = MoveTowards(p, p + d, step);
            }
            node.SetLocalScale(Vec3(ApplyTilt(rotation, T, 0.4f) * scale));
        } else {
            const Vec3 s = P + R * pet.Position;
            if (pet.IsLinked) {
                rotation = platform::Math::Slerp(rotation, R, _rotationSmooth);
                position = p + (s - p) * platform::Math::Clamp01(_movementSmooth);
                const float moved = platform::Math::Length(position - p);
                // A bigger move hops higher: 0.05 m gives a stretch limit of 0.2, and from 0.1 m
                // on ApplyTilt caps it at 0.4. At 0.03 m or less the pet counts as resting and
                // bobs instead.
                if (moved > 0.03f) {
                    node.SetLocalScale(Vec3(ApplyTilt(rotation, T + pet.TiltSlidedTime, moved * 4) * scale));
                } else {
                    b = std::sin((T + pet.TiltSlidedTime) * 4) / 50;
                    node.SetLocalScale(Vec3(scale));
                }
            } else {
                const float away = platform::Math::Length(s - p);
                rotation = LookAlong(s - p);
                position = MoveTowards(p, s, step);
                node.SetLocalScale(Vec3(ApplyTilt(rotation, T + pet.TiltSlidedTime, 0.4f) * scale));
                if (away < RelinkDistance) pet.IsLinked = true;
            }
            // The bob is not reset between pets: a moving pet after a resting one takes its value.
            position += platform::Math::Up * b * 0.25f;
        }
        // Flying pets keep to the air; the others walk the ground, around what they cannot climb.
        if (pet.petType == PetType::onGround) position = OnGround(p, position, dt);
        node.SetPositionAndRotation(position, rotation);
    }
}

void PlayerPet::Destroyed() {
    // The handlers hold a pointer to this group, so they must be gone before it is.
    for (PetReference& pet : _pets) Unlisten(pet);
    // Cleared only if it still names this group, so that a group registered in the meantime stays
    // in place.
    if (LocationDependencies* dependencies = LocationDependencies::Get())
        if (dependencies->PlayerPets() == this) dependencies->SetPlayerPets(nullptr);
}

void PlayerPet::Describe(platform::Description& d) const {
    d.Set("pets", static_cast<int>(_pets.size()));
    d.Set("lastSentPet", _lastSentPet);
    for (std::size_t i = 0; i < _pets.size(); ++i) {
        const PetReference& pet = _pets[i];
        const std::string key = "pet" + std::to_string(i);
        d.Set(key + ".target", pet._mineTarget ? pet._mineTarget->Object().Path() : std::string());
        d.Set(key + ".linked", pet.IsLinked);
        d.Set(key + ".slot", pet.Position);
        if (pet.petData) d.Set(key + ".position", pet.petData->Node().Position());
    }
}
